// The wall tool, its undo per drag, and the automatic walls.
#include "construction_fixture.h"

#include "world/wall_tool.h"

namespace {

using WallTool = cConstructionTest;
using Autowall = cConstructionTest;

// The world point 0.5 inside the side s edge of tile (x, z).
void edge_point(i32 x, i32 z, i32 s, f32* wx, f32* wz) {
    *wx = 4.0f * x + 2.0f;
    *wz = 4.0f * z + 2.0f;
    // Side 0 faces +z, 1 faces +x, 2 faces -z and 3 faces -x, so the opposite of side s is (s + 2)
    // % 4. Only one coordinate leaves the tile's centre, which keeps the point clear of the
    // corners. For tile (10, 10) and side 1 the point is (43.5, 42).
    if (s == 0) *wz = 4.0f * z + 3.5f;
    if (s == 1) *wx = 4.0f * x + 3.5f;
    if (s == 2) *wz = 4.0f * z + 0.5f;
    if (s == 3) *wx = 4.0f * x + 0.5f;
}

// In the tests below an edit that goes through returns the side s it worked on, and a refused one
// returns -1.
i32 edit(i32 x, i32 z, i32 s, bool demolish) {
    f32 wx, wz;
    edge_point(x, z, s, &wx, &wz);
    return edit_wall_at(wx, wz, demolish);
}

// Counts wall flags, not edges: a wall between two tiles is flagged on both, so it adds 2. Cells
// without a tile are skipped.
i32 walls_on(const cMap* map, i32 f) {
    i32 n = 0;
    for (i32 x = 0; x < map->rows; ++x)
        for (i32 z = 0; z < map->cols; ++z)
            if (const cTile* t = map->tile(x, z, f))
                for (i32 s = 0; s < 4; ++s) n += (t->flags & tile_wall_bit(s)) ? 1 : 0;
    return n;
}

} // namespace

TEST_F(WallTool, TheNearestEdge) {
    struct Case {
        f32 wx, wz;
        i32 side, nx, nz, other;
    };
    // Tile (10, 10) spans 40 to 44 on both axes. At x = 43.5 the nearest edge is x = 44, side 1,
    // shared with side 3 of (11, 10). The centre and the corner point (40.5, 40.5) are equally far
    // from two or more edges, so no side is chosen and the outputs hold their starting values.
    const Case cases[] = {
        {43.5f, 42.0f, 1, 11, 10, 3}, {40.5f, 42.0f, 3, 9, 10, 1},    {42.0f, 40.2f, 2, 10, 9, 0},
        {42.0f, 43.9f, 0, 10, 11, 2}, {42.0f, 42.0f, -1, 10, 10, -1}, {40.5f, 40.5f, -1, 10, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wx) + "," + std::to_string(c.wz));
        const i32 tx = 10, tz = 10;
        i32 nx = tx, nz = tz, side = -1, other = -1;
        EXPECT_EQ(nearest_wall_side(&c.wx, &c.wz, &tx, &tz, &nx, &nz, &side, &other), c.side);
        EXPECT_EQ(nx, c.nx);
        EXPECT_EQ(nz, c.nz);
        EXPECT_EQ(other, c.other);
    }
    // Sides are parallel when they lie on the same axis, in whichever order they are given.
    EXPECT_TRUE(wall_sides_parallel(0, 2));
    EXPECT_TRUE(wall_sides_parallel(3, 1));
    EXPECT_FALSE(wall_sides_parallel(0, 1));
}

TEST_F(WallTool, BuildingBesideAnEmptyCellOfAnUpperFloor) {
    walkway(1, 5, 5, 12, 12);
    walkway(2, 10, 10, 10, 10);
    map->current_floor = 2;
    EXPECT_EQ(edit(10, 10, 1, false), 1);
    EXPECT_EQ(mall->cash, 1000000 - 10);
    // The wall is recorded from both sides, so even the cell beyond the one-tile floor carries a
    // flag, while its kind remains outside.
    const cTile* n = map->tile(11, 10, 2);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->flags & TILE_BLOCKED);
    EXPECT_EQ(n->kind, TILE_KIND_OUTSIDE);
    EXPECT_TRUE(n->flags & TILE_WALL_3);
    EXPECT_TRUE(map->tile(10, 10, 2)->flags & TILE_WALL_1);
    expect_consistent();
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 1000000);
    EXPECT_EQ(walls_on(map, 2), 0);
    expect_consistent();
}

TEST_F(WallTool, DemolishingCostsFiveButNeedsTen) {
    walkway(1, 5, 5, 12, 12);
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    // A new drag separates the demolition from the building above, so the undo below restores the
    // wall instead of removing it.
    begin_wall_drag();
    // 9 would cover the charge of 5 but is under the 10 that must be in hand, so the edit is
    // refused and counted in no_money.
    set_cash(9);
    EXPECT_EQ(edit(6, 6, 0, true), -1);
    EXPECT_EQ(g_world_log.no_money, 1);
    set_cash(10);
    EXPECT_EQ(edit(6, 6, 0, true), 0);
    EXPECT_EQ(mall->cash, 5);
    EXPECT_FALSE(map->tile(6, 7, 1)->flags & TILE_WALL_2);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(mall->cash, 10);
    EXPECT_TRUE(map->tile(6, 6, 1)->flags & TILE_WALL_0);
    EXPECT_TRUE(map->tile(6, 7, 1)->flags & TILE_WALL_2);
    expect_consistent();
}

TEST_F(WallTool, OneDragIsUndoneAsAWhole) {
    walkway(1, 5, 5, 12, 12);
    // Textures are compared by pointer further down, so the test relies on this being the very
    // object that new walls are built with by default.
    cTexture* first = get_texture("tiles/wall09.tex", 1);
    cTexture* second = get_texture("tiles/wall02.tex", 1);
    begin_wall_drag();
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    ASSERT_EQ(edit(7, 6, 0, false), 0);
    ASSERT_EQ(edit(8, 6, 0, false), 0);
    EXPECT_EQ(mall->cash, 1000000 - 30);
    // Repainting twice in a new drag, then undoing: the texture from before the repaints.
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(walls_on(map, 1), 0);
    EXPECT_EQ(mall->cash, 1000000);
    begin_wall_drag();
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    // The repaints get a drag of their own; otherwise the undo would take the wall away too. Both
    // touch the same edge, so the undo must return to wall09 and not to wall02, the state between
    // them.
    begin_wall_drag();
    mall->wall_texture = second;
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    mall->wall_texture = get_texture("tiles/wall03.tex", 1);
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(map->tile(6, 6, 1)->wall_textures[0], first);
    EXPECT_EQ(map->tile(6, 7, 1)->wall_textures[2], first);
    expect_consistent();
}

TEST_F(WallTool, OneSidedRepaint) {
    walkway(1, 5, 5, 12, 12);
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    g_one_sided_walls = 1;
    cTexture* other = get_texture("tiles/wall02.tex", 1);
    mall->wall_texture = other;
    ASSERT_EQ(edit(6, 6, 0, false), 0);
    EXPECT_EQ(map->tile(6, 6, 1)->wall_textures[0], other);
    // Only the face on the tile that was pointed at changes; the neighbour's face of the same wall
    // keeps its texture.
    EXPECT_NE(map->tile(6, 7, 1)->wall_textures[2], other);
    // The switch is a global, so it is cleared here and not left on for later tests.
    g_one_sided_walls = 0;
}

TEST_F(Autowall, ARectangleOnPavementAndASecondRun) {
    walkway(1, 5, 5, 7, 8);
    map->autowall();
    EXPECT_EQ(mall->cash, 1000000 - 140); // 2 x (3 + 4) edges
    // 14 boundary edges, each flagged on the tile inside and on the one outside.
    EXPECT_EQ(walls_on(map, 1), 28);
    expect_consistent();
    const i32 after_first = mall->cash;
    map->autowall();
    EXPECT_EQ(mall->cash, after_first);
    EXPECT_EQ(walls_on(map, 1), 28);
    expect_consistent();
    // The first run undone on top of the second's records: the second's undo is what is pending.
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(walls_on(map, 1), 28);
    expect_consistent();
}

TEST_F(Autowall, UndoTakesTheWallsAway) {
    walkway(1, 5, 5, 7, 8);
    map->autowall();
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(walls_on(map, 1), 0);
    EXPECT_EQ(mall->cash, 1000000);
    expect_consistent();
}

TEST_F(Autowall, AnUpperRingAroundAHoleGetsOpenEdges) {
    walkway(1, 5, 5, 11, 11);
    // The picture starts at (6, 6), so the ring covers 6 to 10 on both axes and its middle cell,
    // the hole, is (8, 8).
    picture("@floor 2 6 6\n#####\n#####\n##-##\n#####\n#####\n");
    map->current_floor = 2;
    map->autowall();
    const cTile* north_of_hole = map->tile(7, 8, 2);
    ASSERT_NE(north_of_hole, nullptr);
    EXPECT_NE(north_of_hole->edge_objects[1], nullptr); // faces the hole at (8, 8)
    EXPECT_FALSE(north_of_hole->flags & TILE_WALL_1);
    EXPECT_TRUE(map->tile(6, 6, 2)->flags & TILE_WALL_3); // outer edge
    expect_consistent();
    const i32 cash = mall->cash;
    map->autowall();
    EXPECT_EQ(mall->cash, cash);
    ASSERT_TRUE(undo_last_action());
    expect_consistent();
    map->current_floor = 1;
}

TEST_F(Autowall, EntrancesKeepTheirDoorwaysOrLeave) {
    walkway(1, 5, 5, 7, 8);
    // Each entrance gets a wall on the side it will face before it is placed.
    picture("@wall 5 6 3\n@wall 6 7 0\n");
    cEntrance* kept = entrance(1, 5, 6, 1);  // side 3, towards row 4: the boundary
    cEntrance* stray = entrance(1, 6, 7, 2); // side 0, towards (6, 8): inside the floor
    ASSERT_TRUE(place_entrance(kept));
    ASSERT_TRUE(place_entrance(stray));
    map->autowall();
    EXPECT_EQ(mall->entrances, kept);
    EXPECT_EQ(kept->next, nullptr);
    EXPECT_EQ(kind(5, 6), TILE_KIND_ENTRANCE);
    // The boundary edge would normally be walled, but the doorway stays open on both of the tiles
    // that share it.
    EXPECT_FALSE(map->tile(5, 6, 1)->flags & TILE_WALL_3);
    EXPECT_FALSE(map->tile(4, 6, 1)->flags & TILE_WALL_1);
    // Both (6, 7) and (6, 8) are floor, so this edge is no boundary: the entrance is unlinked from
    // the mall's list and its tile becomes plain walkway.
    EXPECT_EQ(kind(6, 7), TILE_KIND_WALKWAY);
    expect_consistent();
    // Undone: the stray entrance is back in its doorway.
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(cListNode::count_list(mall->entrances), 2u);
    EXPECT_EQ(kind(6, 7), TILE_KIND_ENTRANCE);
    EXPECT_FALSE(map->tile(6, 7, 1)->flags & TILE_WALL_0);
    expect_consistent();
    // Run twice: the second charges nothing, doorways included.
    map->autowall();
    // The baseline is taken after one run, since that run may itself change the cash; only the
    // repeat has to be free.
    const i32 cash = mall->cash;
    map->autowall();
    EXPECT_EQ(mall->cash, cash);
    expect_consistent();
}
