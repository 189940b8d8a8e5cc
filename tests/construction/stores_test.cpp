// Stores on the grid: placing, demolishing goods first, department stores over several floors
// and their undo.
#include "construction_fixture.h"

#include "world/commod.h"
#include "world/floor_tools.h"

namespace {

using StoresOnTheGrid = cConstructionTest;

} // namespace

TEST_F(StoresOnTheGrid, ABoutiqueOnOutsideGroundAndItsRemoval) {
    cStore* s = store(STORE_BOUTIQUE, 10, 10);
    cTexture* pavement = map->tile(11, 11, 1)->floor_texture;
    ASSERT_TRUE(store_site_ok(s));
    ASSERT_TRUE(place_store(s, true));
    EXPECT_EQ(mall->cash, 1000000 - s->cost);
    EXPECT_EQ(kind(11, 11), TILE_KIND_STORE);
    EXPECT_EQ(map->tile(11, 11, 1)->floor_texture, get_texture("tiles/floor_02.tex", 1));
    EXPECT_EQ(map->tile(11, 11, 1)->owner_store, s);
    EXPECT_EQ(kind(s->door_x, s->door_z), TILE_KIND_DOOR);
    EXPECT_EQ(mall->stores_built, 1);
    EXPECT_EQ(g_world_log.news, std::vector<i32>{1012});
    expect_consistent();
    const i32 placed = mall->cash;
    EXPECT_TRUE(demolish_at(11, 11, 1));
    EXPECT_EQ(mall->cash, placed - 10);
    EXPECT_EQ(g_month_construction, s->cost); // the fee stays out of the month's construction
    EXPECT_EQ(kind(11, 11), TILE_KIND_OUTSIDE);
    EXPECT_EQ(map->tile(11, 11, 1)->floor_texture, pavement);
    expect_consistent();
    // Put back: the fee comes back and the store counts again.
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, placed);
    EXPECT_EQ(mall->stores_built, 2);
    EXPECT_EQ(kind(11, 11), TILE_KIND_STORE);
    expect_consistent();
}

TEST_F(StoresOnTheGrid, TheFiftiethStore) {
    mall->stores_built = 48;
    walkway(1, 5, 5, 30, 30);
    ASSERT_TRUE(place_store(store(STORE_BOUTIQUE, 6, 6), false));
    ASSERT_TRUE(place_store(store(STORE_BOUTIQUE, 12, 6), false));
    ASSERT_TRUE(place_store(store(STORE_BOUTIQUE, 18, 6), false));
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{1012, 1011, 1012}));
    EXPECT_EQ(mall->cash, 1000000);
    expect_consistent();
}

TEST_F(StoresOnTheGrid, GoodsGoFirstOneClickEach) {
    walkway(1, 5, 5, 30, 30);
    cStore* s = store(STORE_6X3, 6, 6);
    ASSERT_TRUE(place_store(s, true));
    const cCommod* first = nullptr;
    for (cListNode* n = g_commod_catalogue; n && !first; n = n->next)
        if (n->id > 0) first = static_cast<const cCommod*>(n);
    ASSERT_NE(first, nullptr);
    s->add_commod(first, false, false);
    s->add_commod(first, false, false);
    ASSERT_EQ(s->commod_count(), 2);
    // Undoing a placement of a store that sells goods does nothing.
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->stores, s);
    EXPECT_TRUE(demolish_at(7, 7, 1));
    EXPECT_TRUE(demolish_at(7, 7, 1));
    EXPECT_EQ(s->commod_count(), 0);
    EXPECT_EQ(mall->stores, s);
    EXPECT_TRUE(demolish_at(7, 7, 1));
    EXPECT_EQ(mall->stores, nullptr);
    expect_consistent();
}

TEST_F(StoresOnTheGrid, ADepartmentStoreOverThreeFloorsAndItsUndo) {
    walkway(1, 5, 5, 20, 20);
    walkway(2, 5, 5, 20, 20);
    walkway(3, 5, 5, 20, 20);
    cStore* s = store(STORE_DEPARTMENT, 8, 8);
    ASSERT_TRUE(place_store(s, true));
    ASSERT_EQ(cListNode::count_list(mall->stores), 3u);
    cStore* second = find_store(s->upper[0]);
    cStore* third = find_store(s->upper[1]);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->floor, 2);
    EXPECT_EQ(third->floor, 3);
    EXPECT_EQ(second->parent, s->id);
    EXPECT_EQ(third->parent, s->id);
    EXPECT_EQ(kind(9, 9, 3), TILE_KIND_STORE);
    EXPECT_EQ(mall->cash, 1000000 - s->cost);
    expect_consistent();
    // Undone from floor 3: every part goes, the view stays.
    map->current_floor = 3;
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->stores, nullptr);
    EXPECT_EQ(kind(9, 9, 2), TILE_KIND_WALKWAY);
    EXPECT_EQ(kind(9, 9, 3), TILE_KIND_WALKWAY);
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(map->current_floor, 3);
    expect_consistent();
}

// Floor 3 ends along the store's front, so its door cell there carries the floor's edge walls:
// a part there would have a door nobody can reach. The stack stops below it.
TEST_F(StoresOnTheGrid, ADepartmentStoreStopsBelowAFloorThatEndsAtItsDoor) {
    walkway(1, 5, 5, 20, 20);
    walkway(2, 5, 5, 20, 20);
    walkway(3, 5, 5, 20, 13);
    map->current_floor = 3;
    map->autowall();
    const cTile* edge = map->tile(11, 14, 3);
    ASSERT_TRUE(edge && (edge->flags & TILE_BLOCKED)) << "the door cell on floor 3 carries the edge walls";
    map->current_floor = 1;
    cStore* s = store(STORE_DEPARTMENT, 8, 8);
    ASSERT_TRUE(place_store(s, true));
    ASSERT_EQ(s->door_x, 11);
    ASSERT_EQ(s->door_z, 14);
    EXPECT_EQ(cListNode::count_list(mall->stores), 2u);
    cStore* second = find_store(s->upper[0]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->floor, 2);
    EXPECT_EQ(s->upper[1], 0);
    EXPECT_EQ(kind(9, 9, 3), TILE_KIND_WALKWAY);
    EXPECT_NE(kind(11, 14, 3), TILE_KIND_DOOR);
    expect_consistent();
}

TEST_F(StoresOnTheGrid, ANewTopFloorExtendsADepartmentStoreAndTakingItAwayLeavesTheRest) {
    walkway(1, 5, 5, 20, 20);
    walkway(2, 5, 5, 20, 20);
    map->current_floor = 2;
    cStore* s = store(STORE_DEPARTMENT, 8, 8);
    ASSERT_TRUE(place_store(s, true));
    ASSERT_EQ(mall->stores, s);
    ASSERT_EQ(s->next, nullptr);
    g_world_log.answer = 1;
    ask_add_floor();
    ASSERT_EQ(map->floor_count, 3);
    ASSERT_EQ(cListNode::count_list(mall->stores), 2u);
    cStore* part = find_store(s->upper[0]);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->floor, 3);
    EXPECT_EQ(part->parent, s->id);
    expect_consistent();
    map->current_floor = 1;
    ASSERT_TRUE(map->remove_top_floor());
    EXPECT_EQ(mall->stores, s);
    EXPECT_EQ(s->next, nullptr);
    EXPECT_EQ(kind(9, 9, 2), TILE_KIND_STORE);
    EXPECT_EQ(map->tile(9, 9, 2)->owner_store, s);
    expect_consistent();
}

TEST_F(StoresOnTheGrid, WallsBetweenStoresKeepBothFacesWhenOneGoes) {
    // Walls on the line between x = 12 and 13 before the stores come: on all three rows of two
    // boutiques side by side, or on two rows beside a 3 x 6 that the boutique lines only in part.
    for (const u8 type : {STORE_BOUTIQUE, STORE_3X6}) {
        SCOPED_TRACE(int(type));
        const i32 rows = type == STORE_BOUTIQUE ? 3 : 2;
        for (i32 z = 10; z < 10 + rows; ++z)
            picture("@wall 12 " + std::to_string(z) + " 1 tiles/wall_03.tex");
        cStore* a = store(STORE_BOUTIQUE, 10, 10);
        cStore* b = store(type, 13, 10);
        ASSERT_TRUE(place_store(a, true));
        ASSERT_TRUE(place_store(b, true));
        expect_consistent();
        EXPECT_TRUE(demolish_at(14, 11, 1));
        expect_consistent();
        ASSERT_TRUE(undo_last_action());
        expect_consistent();
        EXPECT_TRUE(demolish_at(11, 11, 1));
        expect_consistent();
        EXPECT_TRUE(demolish_at(14, 11, 1));
        expect_consistent();
    }
}
