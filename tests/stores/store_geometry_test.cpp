// Store geometry: the types, the world transform and door cell at every rotation, turning the
// held store, the fitted shell and wall parts, and the storefronts of every style and size.
#include "stores/stores_fixture.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/map.h"

#include <cmath>
#include <set>

namespace {

using StoreGeometryTest = cStoresTest;

// Checks stores in three settings: built loose for their sizes, shells and fronts, placed on the
// map for transforms, doors and tile ownership, and drawn through a recording display to see what
// appears at which distance. A grid cell is 4 units wide and floors are 4 units apart, with floor
// 1 at height 0, so many expected numbers are cells times 4. This helper updates the model's
// transforms before measuring, and starts from an inverted box so that the first bounds added set
// both corners.
void box_of(cModel* m, const Transform* t, Vector3* mn, Vector3* mx) {
    m->root->update_transforms(t);
    *mn = Vector3(1e7f, 1e7f, 1e7f);
    *mx = Vector3(-1e7f, -1e7f, -1e7f);
    m->root->extend_bounds(mn, mx);
}

TEST_F(StoreGeometryTest, TypesGiveTheirExtentsSlotsCostRentAndShare) {
    struct {
        u8 type;
        i8 w, d, slots;
        i16 cost;
        u32 rent;
        f32 share;
        i32 level;
    } table[] = {
        {STORE_BOUTIQUE, 3, 3, 1, 100, 10, 0.2f, 0},
        {STORE_6X3, 6, 3, 2, 250, 20, 0.1f, 1},
        {STORE_3X6, 3, 6, 2, 500, 20, 0.1f, 1},
        {STORE_DEPARTMENT, 6, 6, 4, 1000, 40, 0.05f, 2},
    };
    for (auto& c : table) {
        cStore s;
        s.set_type(c.type);
        // set_type leaves the rent alone, so it needs this separate call after the type is known.
        s.set_rent_by_type();
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.depth, c.d);
        EXPECT_EQ(s.slots, c.slots);
        EXPECT_EQ(s.cost, c.cost);
        EXPECT_EQ(s.rent, c.rent);
        EXPECT_FLOAT_EQ(s.share, c.share);
        EXPECT_EQ(s.level(), c.level);
        EXPECT_NE(s.shell, nullptr) << int(c.type);
        // Slot 0 stays empty; the parts are 1 right, 2 back and 3 left.
        EXPECT_EQ(s.walls[0], nullptr);
        for (int i = 1; i < 4; ++i) EXPECT_NE(s.walls[i], nullptr);
    }
}

TEST_F(StoreGeometryTest, NewStoresCountIdsFrom100AndAnInvalidTypeFallsBackToTheKiosk) {
    cStore a, b;
    EXPECT_EQ(a.id, 100);
    EXPECT_STREQ(a.name, "Store #100");
    EXPECT_EQ(b.id, 101);
    EXPECT_EQ(a.rent, 0u); // nothing until the maker sets the rent by type
    cStore k;
    // An invalid type ends up as type 1 with 3 by 4 cells and no shell, whereas a store given type
    // 1 directly does get a shell. The number alone does not tell the two apart.
    k.set_type(5);
    EXPECT_EQ(k.type, 1);
    EXPECT_EQ(k.width, 3);
    EXPECT_EQ(k.depth, 4);
    EXPECT_EQ(k.slots, 1);
    EXPECT_EQ(k.cost, 250);
    EXPECT_EQ(k.shell, nullptr);
    EXPECT_EQ(k.paths[0][0], -1);

    cStore fixed("Corner Shop", STORE_FLAG_FIXED);
    // STORE_FLAG_FIXED makes set_name keep the name given to the constructor.
    fixed.set_name("Other");
    EXPECT_STREQ(fixed.name, "Corner Shop");
    // Without that flag a null name is accepted and clears the name.
    a.set_name(nullptr);
    EXPECT_EQ(a.name, nullptr);
    EXPECT_EQ(find_store(0), nullptr);
}

TEST_F(StoreGeometryTest, TransformsAndDoorCellsFollowThePositionAndRotation) {
    // The origin moves to a different corner of the footprint with each turn. For the 6x3 store at
    // 10, 20 on floor 2, rotation 0 gives 10 * 4 = 40, (2 - 1) * 4 = 4 and 20 * 4 = 80. Rotation 1
    // makes it 6 cells deep, and z becomes (20 + 6) * 4 = 104.
    struct {
        u8 type;
        i32 x, z;
        u8 floor, rotation;
        f32 tx, ty, tz;
        i32 door_x, door_z;
    } table[] = {
        {STORE_6X3, 10, 20, 2, 0, 40, 4, 80, 13, 23},
        {STORE_6X3, 10, 20, 2, 1, 40, 4, 104, 13, 22},
        {STORE_BOUTIQUE, 5, 5, 1, 2, 32, 0, 32, 6, 4},
        {STORE_BOUTIQUE, 5, 5, 1, 3, 32, 0, 20, 4, 6},
    };
    for (auto& c : table) {
        cStore* s = place(c.type, c.x, c.z, c.floor, c.rotation);
        EXPECT_VEC_NEAR(s->transform.t, c.tx, c.ty, c.tz);
        EXPECT_EQ(s->door_x, c.door_x) << int(c.type) << " " << int(c.rotation);
        EXPECT_EQ(s->door_z, c.door_z) << int(c.type) << " " << int(c.rotation);
    }
}

// For every type and rotation: the store's own frame (front along x, the door side at +z) lands
// on its grid rectangle, and the middle of its door side faces the door cell.
TEST_F(StoreGeometryTest, EveryTypeAndRotationMapsItsFrameOntoItsFootprintAndDoor) {
    for (u8 type = 0; type < STORE_TYPES; ++type)
        for (u8 r = 0; r < 4; ++r) {
            cStore* s = place(type, 8, 8, 1, r);
            // A placed store's width and depth are already swapped at odd rotations, so this swaps
            // them back to the store's own frame. The 6x3 type at rotation 1 has width 3 and depth
            // 6 on the grid, but w is 6 and d is 3.
            const i32 w = (r & 1) ? s->depth : s->width, d = (r & 1) ? s->width : s->depth;
            Vector3 mn(1e7f, 1e7f, 1e7f), mx(-1e7f, -1e7f, -1e7f);
            for (Vector3 corner : {Vector3(0, 0, 0), Vector3(4.0f * w, 0, 0), Vector3(0, 0, 4.0f * d),
                                   Vector3(4.0f * w, 0, 4.0f * d)}) {
                Vector3 p;
                transform_point(&p, &s->transform, &corner);
                mn = Vector3(std::min(mn.x, p.x), 0, std::min(mn.z, p.z));
                mx = Vector3(std::max(mx.x, p.x), 0, std::max(mx.z, p.z));
            }
            EXPECT_NEAR(mn.x, 4.0f * s->x, 1e-3f);
            EXPECT_NEAR(mn.z, 4.0f * s->z, 1e-3f);
            EXPECT_NEAR(mx.x, 4.0f * (s->x + s->width), 1e-3f);
            EXPECT_NEAR(mx.z, 4.0f * (s->z + s->depth), 1e-3f);
            // This is the centre of the cell just outside the middle of the door side. With w 6
            // and d 3 it is (3 + 0.5) * 4 = 14 along the front and 12 + 2 = 14 outward.
            const Vector3 front((w / 2 + 0.5f) * 4.0f, 0, 4.0f * d + 2.0f);
            Vector3 p;
            transform_point(&p, &s->transform, &front);
            // Truncating and shifting right by 2 divides by 4, turning world units into a cell: 54
            // becomes cell 13.
            EXPECT_EQ(static_cast<i32>(p.x) >> 2, s->door_x) << int(type) << " " << int(r);
            EXPECT_EQ(static_cast<i32>(p.z) >> 2, s->door_z) << int(type) << " " << int(r);
            // The claim made the footprint store cells and the door a door, all owned.
            EXPECT_EQ(map->tile(s->door_x, s->door_z, 1)->kind, TILE_KIND_DOOR);
            EXPECT_EQ(map->tile(s->door_x, s->door_z, 1)->owner_store, s);
            for (i32 i = 0; i < s->width; ++i)
                for (i32 j = 0; j < s->depth; ++j)
                    EXPECT_EQ(map->tile(s->x + i, s->z + j, 1)->owner_store, s);
            // The same site serves the next one.
            s->unlink_from(&mall->stores);
            // The store is off the mall's list by now, so the list is not left pointing at freed
            // memory.
            delete s;
            for (i32 i = 0; i < 8; ++i)
                for (i32 j = 0; j < 8; ++j) {
                    // Cells 7 to 14 cover the largest footprint, 8 to 13, and the ring around it
                    // where the door can fall. Each goes back to an unowned walkway, so the next
                    // store starts from the same site.
                    cTile* t = map->tile(7 + i, 7 + j, 1);
                    t->kind = TILE_KIND_WALKWAY;
                    t->owner_store = nullptr;
                }
        }
}

TEST_F(StoreGeometryTest, TheMapFindsAStoreOnItsTurnedFootprint) {
    cStore* s = place(STORE_6X3, 10, 20, 2, 1); // 3 x 6 on the grid
    map->current_floor = 2;
    // The turned footprint covers x 10 to 12 and z 20 to 25, so this is its far corner and the
    // next check its near one.
    EXPECT_EQ(map->store_at(12, 25), s);
    EXPECT_EQ(map->store_at(10, 20), s);
    EXPECT_EQ(map->store_at(13, 22), nullptr); // the door cell
    EXPECT_EQ(map->store_at(15, 20), nullptr);
    // store_at looks only at the current floor, so the same cell finds nothing one floor down.
    map->current_floor = 1;
    EXPECT_EQ(map->store_at(12, 25), nullptr);
}

TEST_F(StoreGeometryTest, TurningTheHeldStoreSwapsItsExtents) {
    // With no store held there is nothing to turn, and both calls return false.
    EXPECT_FALSE(rotate_held_store_left());
    EXPECT_FALSE(rotate_held_store_right());
    cStore* s = new cStore();
    s->set_type(STORE_6X3);
    s->x = 10;
    s->z = 20;
    s->floor = 2;
    map->held_store = s;
    // A left turn from rotation 0 wraps round to 3, and each quarter turn swaps width and depth.
    EXPECT_TRUE(rotate_held_store_left());
    EXPECT_EQ(s->rotation, 3);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->depth, 6);
    // Two right turns go from 3 through 0 to 1. The transform and door then match those of a store
    // placed at rotation 1.
    EXPECT_TRUE(rotate_held_store_right());
    EXPECT_TRUE(rotate_held_store_right());
    EXPECT_EQ(s->rotation, 1);
    EXPECT_VEC_NEAR(s->transform.t, 40, 4, 104);
    EXPECT_EQ(s->door_x, 13);
    EXPECT_EQ(s->door_z, 22);
    // Three more turns go 2, 3, 0, and the odd number of swaps brings back 6 by 3.
    for (int i = 0; i < 3; ++i) rotate_held_store_right();
    EXPECT_EQ(s->rotation, 0);
    EXPECT_EQ(s->width, 6);
    // The map must let go of the store before it is deleted, since the test owns it.
    map->held_store = nullptr;
    delete s;
}

TEST_F(StoreGeometryTest, ShellsAreFittedToTheFootprintAndWallPartsStandOnTheirSides) {
    for (u8 type = 0; type < STORE_TYPES; ++type) {
        cStore s;
        s.set_type(type);
        ASSERT_NE(s.shell, nullptr);
        const f32 W = 4.0f * s.width, D = 4.0f * s.depth;
        Vector3 mn, mx;
        box_of(s.shell, nullptr, &mn, &mx);
        // With no transform the box is in the store's own frame, so it must start at the origin.
        // The height of 3.95 stays just under the 4 units between floors.
        EXPECT_VEC_NEAR(mn, 0, 0, 0);
        EXPECT_VEC_NEAR(mx, W, 3.95f, D);
        box_of(s.walls[1], nullptr, &mn, &mx); // right: beyond the width
        EXPECT_NEAR(mn.x, W, 1e-3f);
        EXPECT_NEAR(mx.z, D, 1e-3f);
        box_of(s.walls[2], nullptr, &mn, &mx); // back: along x at z = 0
        EXPECT_VEC_NEAR(mn, 0, 0, 0);
        EXPECT_NEAR(mx.x, W, 1e-3f);
        EXPECT_LT(mx.z, 1.0f);
        box_of(s.walls[3], nullptr, &mn, &mx); // left: along z at x = 0
        EXPECT_VEC_NEAR(mn, 0, 0, 0);
        EXPECT_LT(mx.x, 1.0f);
        EXPECT_NEAR(mx.z, D, 1e-3f);
    }
}

TEST_F(StoreGeometryTest, EveryStyleHasAFrontInEverySizeWithFourDisplayParts) {
    for (i32 style : {-1, 0, 1, 2, 3})
        for (u8 type = 0; type < STORE_TYPES; ++type)
            for (u8 r = 0; r < 2; ++r) {
                cStore s;
                s.set_type(type);
                s.rotation = r;
                // Rotation is set by hand here, so the extents have to be swapped by hand to match
                // what a turned store holds.
                if (r) std::swap(s.width, s.depth);
                ASSERT_NE(s.set_storefront(style), nullptr) << style << " " << int(type) << " " << int(r);
                EXPECT_EQ(s.front_style, style);
                for (SubMesh* slot : s.front_slots) EXPECT_NE(slot, nullptr);
                // Along the last row of the store's frame: w' x 4 wide, 3.5 high, 4 deep.
                const i32 w = r ? s.depth : s.width, d = r ? s.width : s.depth;
                Vector3 mn, mx;
                box_of(s.front, nullptr, &mn, &mx);
                EXPECT_VEC_NEAR(mn, 0, 0, (d - 1) * 4.0f);
                EXPECT_VEC_NEAR(mx, w * 4.0f, 3.5f, d * 4.0f);
            }
    cStore s;
    s.set_type(STORE_BOUTIQUE);
    EXPECT_EQ(s.set_storefront(9), nullptr); // no such style: no front
    EXPECT_EQ(s.front, nullptr);
    // The requested style is kept even though no front was made, so front_style does not prove
    // that a front exists.
    EXPECT_EQ(s.front_style, 9);
}

} // namespace

namespace {

using StoreDrawTest = cStoresTest;

TEST_F(StoreDrawTest, GoodsSwitchToIconsFarAwayAndFixturesDropAt125) {
    cStore* s = place(STORE_BOUTIQUE, 5, 5);
    s->add_commod(cCommod::find_template(101), true, false);
    cCommod* c = static_cast<cCommod*>(s->goods);
    ASSERT_NE(c->icon_quad, nullptr);
    ASSERT_NE(s->fixtures[0], nullptr);
    // Marks the three cells of the footprint's first row as in view. Goods are drawn only for a
    // store in view, as the later checks with these cells cleared show.
    for (i32 k = 0; k < 3; ++k) map->tile(5 + k, 5, 1)->drawn = 1;
    // The log is emptied before each draw, and the draws are returned by value, so the next call
    // does not disturb an earlier result.
    auto draws_at = [&](f32 d) {
        map->camera_distance = d;
        display().reset_log();
        s->draw();
        return display().draws;
    };
    auto has = [](const std::vector<cRecordingDisplay::Draw3d>& v, cVertexBuffer* b) {
        for (auto& d : v)
            if (d.buffer == b) return true;
        return false;
    };
    const auto near = draws_at(124), at = draws_at(125), far = draws_at(126);
    EXPECT_GT(near.size(), at.size()); // the fixtures go at 125
    EXPECT_GT(at.size(), far.size());  // the goods model becomes its icon beyond
    EXPECT_FALSE(has(at, c->icon_quad));
    EXPECT_TRUE(has(far, c->icon_quad));
    // Out of view, no goods at all; not shown, nothing; the preview draws all the same.
    for (i32 k = 0; k < 3; ++k) map->tile(5 + k, 5, 1)->drawn = 0;
    EXPECT_FALSE(has(draws_at(126), c->icon_quad));
    s->shown = 0;
    EXPECT_TRUE(draws_at(50).empty());
    // The store is still not shown at this point, which is what makes the preview's draws
    // meaningful.
    display().reset_log();
    s->draw_preview(map->camera);
    EXPECT_FALSE(display().draws.empty());
    // Hidden wall parts are not drawn.
    s->shown = 1;
    // Both counts are taken at 126, so the three flags are the only difference between them.
    const size_t all = draws_at(126).size();
    s->flags |= 2 | 4 | 8;
    EXPECT_LT(draws_at(126).size(), all);
}

TEST_F(StoreDrawTest, TheShellTakesTheStoresTextureOrItsOwn) {
    cStore* s = place(STORE_6X3, 5, 5);
    cTexture* wall = get_texture("tiles/wall_04.tex", 1);
    auto textures_drawn = [&] {
        display().reset_log();
        s->draw_shell();
        // A set keeps one entry per texture. A material without a texture would add a null entry,
        // which the nullptr check below would catch.
        std::set<cTexture*> out;
        for (auto& d : display().draws)
            if (cMaterial* m = d.buffer->get_material()) out.insert(m->get_texture(0));
        return out;
    };
    s->shell_texture = wall;
    // Comparing whole sets means a single part still drawn with another texture would fail.
    EXPECT_EQ(textures_drawn(), std::set<cTexture*>{wall});
    s->shell_texture = nullptr;
    const auto own = textures_drawn();
    // An empty set would let both count checks below pass without anything having been drawn.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.count(wall), 0u);
    EXPECT_EQ(own.count(nullptr), 0u);
    s->shown = 0;
    EXPECT_TRUE(textures_drawn().empty());
}

} // namespace
