// Where the objects' own operations put things: goods in a store slot and their far-view quad,
// fixtures in a store, the technology bonus, an atrium's blocked cells and decorations, and an
// entrance turning to its wall, opening it and closing it again, and the outdoor scenery's four
// sides.
#include "objects_fixture.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/store_object.h"

#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "engine/render/vertex_buffer.h"
#include "world/texture_cache.h"
#include "world/tile.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

class PlacementTest : public cObjectsTest {
  protected:
    void SetUp() override { ASSERT_EQ(load_catalogues(), nullptr); }
    static void box(cMallObject* o, Vector3* mn, Vector3* mx) {
        o->model->root->update_transforms(&o->transform);
        *mn = Vector3(1e7f, 1e7f, 1e7f);
        *mx = Vector3(-1e7f, -1e7f, -1e7f);
        o->model->root->extend_bounds(mn, mx);
    }
};

struct Tech {
    i32 year;
    bool researched;
};
std::map<i32, Tech> g_techs;
bool fake_find_tech(i32 id, i32* year, bool* researched) {
    auto it = g_techs.find(id);
    if (it == g_techs.end()) return false;
    *year = it->second.year;
    *researched = it->second.researched;
    return true;
}
void fake_date(i32* m, i32* d, i32* y) {
    *m = 6;
    *d = 1;
    *y = 1965;
}

} // namespace

TEST_F(PlacementTest, GoodsFillTheirSlot) {
    for (i32 orientation : {0, 1, 2, 3}) {
        SCOPED_TRACE(orientation);
        cCommod c(cCommod::find_template(201));
        c.place_in_slot(3, 2, static_cast<f32>(orientation));
        Vector3 mn, mx;
        box(&c, &mn, &mx);
        EXPECT_NEAR(mn.x, 12.0f, 1e-3f);
        EXPECT_NEAR(mn.z, 8.0f, 1e-3f);
        EXPECT_NEAR(mn.y, 0.0f, 1e-3f);
        // 12 across x at orientations 0 and 2; 4 across z at 1 and 3, which the turn lays along x.
        EXPECT_NEAR(mx.x - mn.x, (orientation & 1) ? 4.0f : 12.0f, 1e-3f);
    }
}

TEST_F(PlacementTest, TheFarViewQuadLiesFlatAboveTheSlot) {
    cCommod c(cCommod::find_template(101));
    c.place_in_slot(0, 0, 0);
    c.build_icon_quad(c.icon, 0, 0, 0);
    ASSERT_NE(c.icon_quad, nullptr);
    ASSERT_EQ(c.icon_quad->get_vertex_count(), 4u);
    Vector3 p;
    c.icon_quad->get_position(&p, 0);
    EXPECT_FLOAT_EQ(p.x, 8.0f);
    EXPECT_FLOAT_EQ(p.y, 3.5f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    c.icon_quad->get_position(&p, 3);
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_FLOAT_EQ(p.z, 4.0f);
    cVertexBuffer* first = c.icon_quad;
    c.orientation = 1;
    c.build_icon_quad(c.icon, 8, 4, 1); // moved, not made again
    EXPECT_EQ(c.icon_quad, first);
    c.icon_quad->get_position(&p, 0);
    EXPECT_NEAR(p.x, 10.0f - 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f - 2.0f, 1e-4f);
}

TEST_F(PlacementTest, TheTechnologyBonus) {
    g_world_services.find_tech = fake_find_tech;
    g_world_services.current_date = fake_date;
    g_techs = {{7, {0, true}}, {8, {1960, false}}, {9, {1970, true}}, {10, {1965, false}}};
    struct Case {
        std::vector<i32> techs;
        i32 bonus;
    } cases[] = {{{7, -1, 12}, 1}, {{8}, -1},       {{9}, 1},     {{10}, 0},
                 {{7, 8, 9}, 1},   {{99, 7, 9}, 0}, {{7, 99}, 0}, {{-1, 7}, 0}};
    for (const Case& c : cases) {
        cCommod g;
        for (size_t i = 0; i < c.techs.size(); ++i) g.tech[i] = c.techs[i];
        EXPECT_EQ(g.tech_bonus(), c.bonus) << testing::PrintToString(c.techs);
    }
}

TEST_F(PlacementTest, FixturesStandInTheirStoresFrame) {
    cStoreObject* large = nullptr;
    for (cListNode* n = g_store_object_catalogue; n; n = n->next)
        if (static_cast<cStoreObject*>(n)->size == 2) large = static_cast<cStoreObject*>(n);
    ASSERT_NE(large, nullptr);
    std::unique_ptr<cStoreObject> c(large->clone());
    EXPECT_EQ(c->id, large->id);
    EXPECT_EQ(c->size, 2);
    EXPECT_NE(c->model->root, large->model->root);
    c->place_in_store(Vector3(2, 1, 0));
    Vector3 mn, mx;
    box(c.get(), &mn, &mx);
    EXPECT_NEAR(mx.x - mn.x, 8.0f, 1e-3f);
    EXPECT_NEAR(mn.x, 8.0f, 1e-3f);
    EXPECT_NEAR(mn.y, 0.0f, 1e-3f);
    EXPECT_NEAR(mn.z, 4.0f, 1e-3f);
    c->place_in_store(Vector3(0, 0, 1));
    box(c.get(), &mn, &mx);
    EXPECT_NEAR(mx.x - mn.x, 8.0f, 1e-3f); // its depth, 8 units, now lies along x
    EXPECT_EQ(find_store_object_template(777), nullptr);
}

TEST_F(PlacementTest, AtriumsBlockTheirCornersAndTheDiamondUnderADecoration) {
    picture("@floor 1 5 5\n##########\n##########\n##########\n##########\n##########\n"
            "##########\n##########\n##########\n##########\n##########\n");
    std::unique_ptr<cAtrium> a(find_atrium_template(1)->clone());
    a->set_position(5, 5, 1);
    auto blocked = [&] {
        i32 n = 0;
        for (i32 x = 5; x < 15; ++x)
            for (i32 z = 5; z < 15; ++z) n += map->tile(x, z, 1)->full_block ? 1 : 0;
        return n;
    };
    a->mark_blocked_cells(map, 1, false);
    EXPECT_EQ(blocked(), 16);
    a->restore_centrepiece(map);
    ASSERT_NE(a->decoration, nullptr);
    EXPECT_GE(a->centrepiece_id, 50);
    EXPECT_LE(a->centrepiece_id, 52);
    EXPECT_EQ(blocked(), 56);
    EXPECT_EQ(a->decoration->grid_x, 8);
    const i32 chosen = a->centrepiece_id;
    a->set_event_decoration(map, 73);
    ASSERT_NE(a->decoration, nullptr);
    EXPECT_EQ(a->decoration->id, 73);
    EXPECT_EQ(a->decoration->grid_x, 6);
    EXPECT_EQ(blocked(), 56);
    a->set_event_decoration(map, 999); // none such: unchanged
    EXPECT_EQ(a->decoration->id, 73);
    a->restore_centrepiece(map);
    EXPECT_EQ(a->centrepiece_id, chosen); // chosen once and kept
    a->mark_blocked_cells(map, 0, false);
    EXPECT_EQ(blocked(), 0);
}

TEST_F(PlacementTest, AnEntranceTurnsToItsWallAndOpensAndClosesIt) {
    picture("@floor 1 20 20\n###\n###\n###\n"
            "@wall 21 21 2 tiles/wall_07.tex\n@wall 22 21 2 tiles/wall_08.tex\n"
            "@wall 20 20 2\n@wall 20 20 3\n");
    std::unique_ptr<cEntrance> e(find_entrance_template(1)->clone());
    g_entrance_rotated = 0;
    e->set_position(21, 21, 1);
    EXPECT_EQ(e->valid_spot, 1);
    EXPECT_EQ(e->rotation, 0);  // wall on side 2: rotation 0
    e->set_position(20, 20, 1); // a corner: two walls, the turn is kept
    EXPECT_EQ(e->valid_spot, 1);
    EXPECT_EQ(e->rotation, 0);
    e->set_position(21, 22, 1); // no wall
    EXPECT_EQ(e->valid_spot, 0);
    e->set_position(21, 21, 2); // not floor 1
    EXPECT_EQ(e->valid_spot, 0);
    e->set_position(-5, 21, 1); // outside: nothing changes
    EXPECT_EQ(e->grid_x, 21);

    e->set_position(21, 21, 1);
    cTile* t = map->tile(21, 21, 1);
    cTile* across = map->tile(21, 20, 1);
    ASSERT_TRUE(t->flags & TILE_WALL_2);
    e->open_wall(map, t);
    EXPECT_FALSE(t->flags & TILE_WALL_2);
    if (across) {
        EXPECT_FALSE(across->flags & TILE_WALL_0);
    }
    e->close_wall(map, t);
    EXPECT_TRUE(t->flags & TILE_WALL_2);
    EXPECT_EQ(t->wall_textures[2], get_texture("tiles/wall_08.tex", 1)); // from (x + 1, y) first

    // After the rotate buttons it never turns by itself.
    g_entrance_rotated = 1;
    e->rotate(true);
    e->set_position(21, 21, 1);
    EXPECT_EQ(e->rotation, 1);
    g_entrance_rotated = 0;
}

TEST_F(PlacementTest, ClosingAtTheEndOfAWallTakesTheMallsWallTexture) {
    picture("@floor 1 30 30\n#\n@wall 30 30 2\n");
    mall->wall_texture = get_texture("tiles/wall_09.tex", 1);
    std::unique_ptr<cEntrance> e(find_entrance_template(2)->clone());
    e->set_position(30, 30, 1);
    cTile* t = map->tile(30, 30, 1);
    e->open_wall(map, t);
    e->close_wall(map, t);
    EXPECT_EQ(t->wall_textures[2], mall->wall_texture);
    EXPECT_EQ(find_entrance_at(nullptr, 30, 30, 1), nullptr);
    cListNode* list = nullptr;
    e->append_to(&list);
    EXPECT_EQ(find_entrance_at(list, 30, 30, 1), e.get());
    EXPECT_EQ(find_entrance_at(list, 30, 30, 2), nullptr);
}

TEST_F(PlacementTest, PlacedLiftsAtriumsAndEntrancesAddTheirAgedCostToTheMallsValue) {
    const i32 bare = mall->compute_value();
    cLift* lift = find_lift_template(1)->clone();
    lift->age = 14.0f; // 2000 / (14 / 7)
    lift->cost = 2000;
    lift->append_to(&mall->lifts);
    cEntrance* door = find_entrance_template(1)->clone();
    door->cost = 1500;
    door->age = 3.0f; // younger than a week: full cost
    door->append_to(&mall->entrances);
    EXPECT_EQ(mall->compute_value() - bare, 1000 + 1500);
}

TEST_F(PlacementTest, StoresAddTheirAgedBuildCostToTheMallsValue) {
    // A store counts like a lift: its build cost over a seventh of its age, never more than the
    // cost; the upper part of a department store is a store of its own.
    struct Case {
        u8 type;
        f32 age;
        i32 added;
    } cases[] = {
        {STORE_DEPARTMENT, 0.0f, 1000}, {STORE_DEPARTMENT, 7.0f, 1000}, {STORE_DEPARTMENT, 14.0f, 500},
        {STORE_DEPARTMENT, 70.0f, 100}, {STORE_BOUTIQUE, 0.0f, 100},    {STORE_BOUTIQUE, 21.0f, 33},
        {STORE_3X6, 1000.0f, 3},
    };
    const i32 bare = mall->compute_value();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " age " << c.age);
        cStore* s = new cStore;
        s->type = c.type;
        s->cost = std::array<i16, 4>{100, 250, 500, 1000}[c.type];
        s->timer = c.age;
        s->append_to(&mall->stores);
        EXPECT_EQ(mall->compute_value() - bare, c.added);
        EXPECT_EQ(mall->value, bare + c.added);
        s->unlink_from(&mall->stores);
        delete s;
    }
}

TEST_F(PlacementTest, SpecialsMarkTheirCellsAndCountTheirGoods) {
    g_world_services.find_tech = fake_find_tech;
    g_world_services.current_date = fake_date;
    g_techs = {{7, {0, true}}, {8, {1960, false}}};
    cSpecial s;
    s.tech_ids[0] = 7;
    s.tech_ids[1] = -1;
    s.tech_ids[2] = 12; // after the end: not looked at
    EXPECT_EQ(s.count_live_goods(), 1);
    s.tech_ids[0] = 8;
    EXPECT_EQ(s.count_live_goods(), -1);
    s.tech_ids[1] = 99; // unknown: the answer is 0 whatever came before
    EXPECT_EQ(s.count_live_goods(), 0);

    picture("@floor 1 10 10\n####\n####\n####\n");
    s.size_x = 2;
    s.size_y = 3;
    s.rotation = 1; // turned: 3 rows by 2 columns
    s.set_position(10, 10, 1);
    s.mark_tiles(map, 13, 10); // the anchor beside the footprint
    EXPECT_EQ(map->tile(13, 10, 1)->kind, TILE_KIND_DOOR);
    EXPECT_EQ(map->tile(13, 10, 1)->owner_special, &s);
    for (i32 x = 10; x < 13; ++x)
        for (i32 z = 10; z < 12; ++z) EXPECT_EQ(map->tile(x, z, 1)->kind, TILE_KIND_SPECIAL);
    EXPECT_EQ(map->tile(10, 12, 1)->kind, TILE_KIND_WALKWAY);
    s.mark_tiles(map, 10, 10); // an anchor inside the footprint ends as footprint
    EXPECT_EQ(map->tile(10, 10, 1)->kind, TILE_KIND_SPECIAL);
    EXPECT_EQ(find_special(nullptr, s.id), nullptr);
}

// The four clones of each scenery spot, one on each side of the lot, differ only in place and
// turn: the same scale and the same height. The catalogue's lamps and trees are far narrower
// along z than along x, so a scale taken after the turn shows here.
TEST_F(PlacementTest, TheFourSidesOfOutdoorSceneryHaveOneSize) {
    ASSERT_NE(map, nullptr);
    map->place_outdoor_scenery();
    std::vector<cMapObject*> sides[4];
    for (i32 side = 0; side < 4; ++side)
        for (cListNode* n = map->outdoor_scenery[side]; n; n = n->next)
            sides[side].push_back(static_cast<cMapObject*>(n));
    ASSERT_FALSE(sides[0].empty());
    for (i32 side = 1; side < 4; ++side) ASSERT_EQ(sides[side].size(), sides[0].size());
    auto scale = [](const cMapObject* o) {
        const Transform& t = o->transform;
        return std::sqrt(t.m[0][0] * t.m[0][0] + t.m[0][1] * t.m[0][1] + t.m[0][2] * t.m[0][2]);
    };
    for (size_t i = 0; i < sides[0].size(); ++i) {
        Vector3 mn0, mx0;
        box(sides[0][i], &mn0, &mx0);
        for (i32 side = 1; side < 4; ++side) {
            SCOPED_TRACE(testing::Message() << "spot " << i << ", side " << side);
            cMapObject* o = sides[side][i];
            EXPECT_EQ(o->id, sides[0][i]->id);
            EXPECT_NEAR(scale(o), scale(sides[0][i]), 1e-4f);
            Vector3 mn, mx;
            box(o, &mn, &mx);
            EXPECT_NEAR(mx.y - mn.y, mx0.y - mn0.y, 1e-3f);
        }
    }
}
