// The map's grid: a new empty mall, tiles laid and cleared, floors added and removed.
#include "support/world_fixture.h"
#include "world/tile.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"
#include "engine/render/line_list_node.h"

#include <cstring>

namespace {

using MapTest = cWorldTest;

// A null tile gives an empty string, because the buffer starts zeroed and is left untouched. A
// missing tile then fails a name comparison instead of crashing the test.
std::string tex_of(const cTile* t) {
    char name[TEXTURE_NAME_SIZE] = {};
    if (t) texture_name(t->floor_texture, name);
    return name;
}

} // namespace

TEST_F(MapTest, NewEmptyMallIsPavementInsideARoadRing) {
    EXPECT_EQ(map->floor_count, 1);
    EXPECT_EQ(map->current_floor, 1);
    EXPECT_EQ(map->anchor_x, NO_ANCHOR);
    EXPECT_EQ(map->anchor_z, NO_ANCHOR);
    for (i32 x = 0; x < MAP_SIZE; ++x)
        for (i32 z = 0; z < MAP_SIZE; ++z) {
            const cTile* t = map->tile(x, z, 1);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->kind, TILE_KIND_OUTSIDE);
            EXPECT_EQ(map->tile(x, z, 2), nullptr);
            // The ring is each cell with x or z at 0 or 49. Only the pavement inside it is checked
            // in this loop; the road textures depend on the side and are sampled below.
            const bool ring = x == 0 || z == 0 || x == MAP_SIZE - 1 || z == MAP_SIZE - 1;
            if (!ring) {
                EXPECT_EQ(tex_of(t), "tiles/pavement.tex") << x << "," << z;
            }
        }
    const i32 e = MAP_SIZE - 1;
    // In the road names x runs from l to r and z from up to dn: (e, 0) is roadupr and (0, e) is
    // roaddnl.
    EXPECT_EQ(tex_of(map->tile(0, 0, 1)), "tiles/roadupl.tex");
    EXPECT_EQ(tex_of(map->tile(e, 0, 1)), "tiles/roadupr.tex");
    EXPECT_EQ(tex_of(map->tile(0, e, 1)), "tiles/roaddnl.tex");
    EXPECT_EQ(tex_of(map->tile(e, e, 1)), "tiles/roaddnr.tex");
    // Edges of constant z are horizontal road and edges of constant x vertical. The 7 is just a
    // cell away from the corners.
    EXPECT_EQ(tex_of(map->tile(7, 0, 1)), "tiles/roadhorz.tex");
    EXPECT_EQ(tex_of(map->tile(7, e, 1)), "tiles/roadhorz.tex");
    EXPECT_EQ(tex_of(map->tile(0, 7, 1)), "tiles/roadvert.tex");
    EXPECT_EQ(tex_of(map->tile(e, 7, 1)), "tiles/roadvert.tex");
    // Every row is one chain through all fifty cells.
    for (i32 x = 0; x < MAP_SIZE; ++x) {
        int n = 0;
        // Mind the argument order: row_head takes the floor first, then x, while tile takes x, z
        // and then the floor. A chain that lost a cell would count fewer than 50.
        for (const cTile* t = map->row_head(1, x); t; t = t->next_in_row) ++n;
        EXPECT_EQ(n, MAP_SIZE);
    }
}

TEST_F(MapTest, NeighboursOutsideTheGridAreNull) {
    const i32 e = MAP_SIZE - 1;
    EXPECT_EQ(map->tile(-1, 0, 1), nullptr);
    EXPECT_EQ(map->tile(0, -1, 1), nullptr);
    EXPECT_EQ(map->tile(e + 1, 3, 1), nullptr);
    EXPECT_EQ(map->tile(3, e + 1, 1), nullptr);
    // Floors count from 1, so 0 is below the range, and 4 is above the three floors that add_floor
    // allows.
    EXPECT_EQ(map->tile(3, 3, 0), nullptr);
    EXPECT_EQ(map->tile(3, 3, 4), nullptr);
}

TEST_F(MapTest, FloorLimits) {
    // With a single floor there is nowhere to go, and the last floor cannot be removed.
    EXPECT_FALSE(map->floor_down());
    EXPECT_FALSE(map->floor_up());
    EXPECT_FALSE(map->remove_top_floor());
    EXPECT_TRUE(map->add_floor());
    EXPECT_TRUE(map->add_floor());
    EXPECT_FALSE(map->add_floor());
    EXPECT_EQ(map->floor_count, 3);
    // The distance is asked for on floor 1, where 40 is nearer than floor 2 permits, so the move
    // up has to push the camera out to 44.
    map->set_camera_distance(40);
    EXPECT_TRUE(map->floor_up());
    EXPECT_FLOAT_EQ(map->camera_distance, 44); // clamped for floor 2
    EXPECT_TRUE(map->floor_up());
    // Taken on the top floor, so that the refused floor_up can be shown to change neither the
    // floor nor the camera.
    const f32 d = map->camera_distance;
    EXPECT_FALSE(map->floor_up());
    EXPECT_EQ(map->current_floor, 3);
    EXPECT_EQ(map->camera_distance, d);
}

TEST_F(MapTest, RemovingTheTopFloorWhileOnItMovesDownAndDropsItsTiles) {
    // Each # is one tile: characters advance z and lines advance x. Here (5, 5) to (5, 8) are laid
    // on both floors, which makes the 8 built tiles.
    picture("@floor 1 5 5\n####\n@floor 2 5 5\n####\n");
    ASSERT_EQ(map->floor_count, 2);
    EXPECT_EQ(map->floor_tiles_built, 8);
    // Standing on the floor about to go forces the removal to move the current floor down as well.
    map->current_floor = 2;
    EXPECT_TRUE(map->remove_top_floor());
    EXPECT_EQ(map->floor_count, 1);
    EXPECT_EQ(map->current_floor, 1);
    EXPECT_EQ(map->tile(5, 5, 2), nullptr);
    // The row chain has to be emptied along with the cells, or a walk along the row would still
    // reach removed tiles.
    EXPECT_EQ(map->row_head(2, 5), nullptr);
    EXPECT_EQ(map->floor_tiles_built, 4); // the built area goes down with the floor
}

TEST_F(MapTest, ClearingATileTakesItsWallsOffTheNeighbours) {
    // Tile (11, 11) is the middle of a 3 by 3 block, so each of its walls is shared with a laid
    // neighbour. Sides 0, 1, 2 and 3 face z + 1, x + 1, z - 1 and x - 1.
    picture("@floor 1 10 10\n###\n###\n###\n@wall 11 11 0\n@wall 11 11 1\n@wall 11 11 2\n@wall 11 11 3\n"
            "@floor 2 10 10\n###\n###\n###\n@wall 11 11 0\n");
    for (i32 floor : {1, 2}) {
        SCOPED_TRACE(floor);
        map->clear_tile(11, 11, floor);
        // A neighbour holds the shared wall under the opposite side, two further round: side 0 of
        // (11, 11) is side 2 of (11, 12).
        EXPECT_FALSE(map->tile(11, 12, floor)->flags & TILE_WALL_2);
        if (floor == 1) {
            EXPECT_FALSE(map->tile(12, 11, 1)->flags & TILE_WALL_3);
            EXPECT_FALSE(map->tile(11, 10, 1)->flags & TILE_WALL_0);
            EXPECT_FALSE(map->tile(10, 11, 1)->flags & TILE_WALL_1);
            // On the ground floor a cleared cell turns back into pavement and is never null; on
            // floor 2 the cell becomes empty.
            const cTile* p = map->tile(11, 11, 1);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->kind, TILE_KIND_OUTSIDE);
            EXPECT_EQ(tex_of(p), "tiles/pavement.tex");
            EXPECT_EQ(p->flags & TILE_WALLS, 0u);
        } else {
            EXPECT_EQ(map->tile(11, 11, 2), nullptr);
        }
    }
    EXPECT_EQ(map->floor_tiles_built, 16); // 18 laid, 2 cleared
}

TEST_F(MapTest, WallsAreHeldOnBothTiles) {
    // The first wall stands between the two laid tiles. The second, on side 1 of (20, 21), borders
    // (21, 21), which is still pavement.
    picture("@floor 1 20 20\n##\n@wall 20 20 0\n@wall 20 21 1 tiles/wall_01.tex\n");
    const cTile* a = map->tile(20, 20, 1);
    const cTile* b = map->tile(20, 21, 1);
    EXPECT_TRUE(a->flags & TILE_WALL_0);
    EXPECT_TRUE(b->flags & TILE_WALL_2);
    EXPECT_NE(a->wall_meshes[0], nullptr);
    EXPECT_NE(b->wall_meshes[2], nullptr);
    // A wall against pavement, made with a wall texture.
    EXPECT_TRUE(b->flags & TILE_WALL_1);
    const cTile* c = map->tile(21, 21, 1);
    EXPECT_TRUE(c->flags & TILE_WALL_3);
    // The far side must carry the texture the wall was made with, so asking for the same name
    // again has to give an equal value.
    EXPECT_EQ(c->wall_textures[3], get_texture("tiles/wall_01.tex", 1));
    // A wall at the edge of floor 2 gets a blocked tile beyond it.
    picture("@floor 2 20 20\n#\n@wall 20 20 1\n");
    // Nothing was laid at (21, 20) on floor 2. The tile exists only so that the wall has a second
    // holder, and it must not count as floor to walk on.
    const cTile* blocked = map->tile(21, 20, 2);
    ASSERT_NE(blocked, nullptr);
    EXPECT_TRUE(blocked->flags & TILE_BLOCKED);
    EXPECT_TRUE(blocked->flags & TILE_WALL_3);
    EXPECT_FALSE(blocked->is_walkable());
}

TEST_F(MapTest, SetTileReplacesTheCellAndRebuildsItsRow) {
    // The tile is laid on floor 2 although no floor was added first, so set_tile does not depend
    // on floor_count.
    cTile* t = map->set_tile(4, 4, 2, get_texture("tiles/floor_02.tex", 1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, 0);
    EXPECT_EQ(map->tile(4, 4, 2), t);
    // It is the only tile in row 4 of that floor, so it must also head the row's chain.
    EXPECT_EQ(map->row_head(2, 4), t);
    EXPECT_EQ(map->set_tile(-1, 4, 2, nullptr), nullptr);
}

TEST_F(MapTest, InBounds) {
    struct Case {
        i32 x, z;
        // With edges true the range is 0 to 49; with edges false the outer ring is left out and it
        // narrows to 1 to 48.
        bool edges, in;
    };
    const i32 e = MAP_SIZE - 1;
    const Case cases[] = {{0, 0, true, true},      {e, e, true, true},         {-1, 0, true, false},
                          {0, e + 1, true, false}, {0, 0, false, false},       {1, 1, false, true},
                          {e, 5, false, false},    {e - 1, e - 1, false, true}};
    for (const Case& c : cases)
        EXPECT_EQ(map->in_bounds(c.x, c.z, c.edges), c.in) << c.x << "," << c.z << "," << c.edges;
}

TEST_F(MapTest, CostFieldClearsToTheLargestValueOnExistingFloors) {
    map->add_floor();
    *map->cost_cell(3, 4, 3) = 7;
    // The map has two floors here, so the 7 written to floor 3 must survive: the field has room
    // for that floor, but clearing stops at floor_count.
    map->clear_cost_field();
    EXPECT_EQ(*map->cost_cell(3, 4, 1), 0xffffffffu);
    EXPECT_EQ(*map->cost_cell(49, 49, 2), 0xffffffffu);
    EXPECT_EQ(*map->cost_cell(3, 4, 3), 7u);
    EXPECT_EQ(map->cost_cell(50, 0, 1), nullptr);
}

TEST_F(MapTest, GridLinesOfTheCurrentFloor) {
    map->add_floor();
    map->add_floor();
    map->current_floor = 3;
    ASSERT_TRUE(map->build_grid_lines());
    ASSERT_NE(map->grid_node, nullptr);
    // Fifty cells need 51 lines each way, which makes 102 segments.
    EXPECT_EQ(map->grid_node->segment_count, 102u);
    const LinePoint& a = map->grid_node->points[0];
    const LinePoint& b = map->grid_node->points[1];
    // Floor 3 lies at 2 * 4 = 8 units. The lines float just above it, by 0.05 at the first point
    // and 0.1 at the second.
    EXPECT_FLOAT_EQ(a.position.y, 8.05f);
    EXPECT_FLOAT_EQ(b.position.y, 8.1f);
    // The line spans the whole grid: 50 tiles of 4 units.
    EXPECT_FLOAT_EQ(b.position.z, 200.0f);
    EXPECT_FLOAT_EQ(a.colour.y, 0.2f);
    // Switched off, the old node stays.
    cLineListNode* old = map->grid_node;
    // Building still reports success with the lines off, so true does not mean that a new node was
    // made.
    map->grid_lines_on = 0;
    EXPECT_TRUE(map->build_grid_lines());
    EXPECT_EQ(map->grid_node, old);
}

TEST_F(MapTest, OnlyFiftyByFiftyMaps) {
    // The 20 by 30 asked for is ignored, and both dimensions come out as MAP_SIZE.
    cMap other(nullptr, 0, 0, 656, 600, 20, 30);
    EXPECT_EQ(other.rows, MAP_SIZE);
    EXPECT_EQ(other.cols, MAP_SIZE);
}

TEST_F(MapTest, AMapWithAParentTellsItThatItIsSetUp) {
    // Static, so that the lambda can write it without a capture.
    static cWindow* told = nullptr;
    g_world_services.map_changed = [](cWindow* parent, i32) { told = parent; };
    // A made-up address used only as a mark to compare; the test never follows it.
    auto* parent = reinterpret_cast<cWindow*>(0x20);
    cMap other(parent, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    EXPECT_EQ(told, parent);
    EXPECT_EQ(other.screen_rect.right, 656);
    EXPECT_EQ(other.screen_rect.bottom, 600);
}
