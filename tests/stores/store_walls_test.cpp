// Store walls and walks: the side bits, neighbours hiding their shared walls, forced refits
// from the neighbours' textures, the open door side, and the walks inside each type.
#include "stores/stores_fixture.h"

#include "world/map.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

using StoreWallsTest = cStoresTest;

TEST(StoreWallFlag, GridSidesTurnWithTheStore) {
    const u32 table[4][4] = {{1, 2, 4, 8}, {8, 1, 2, 4}, {4, 8, 1, 2}, {2, 4, 8, 1}};
    const u32 grid[4] = {1, 2, 4, 8};
    for (u32 r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g) EXPECT_EQ(store_wall_flag(grid[g], r), table[r][g]) << r << " " << g;
    EXPECT_EQ(store_wall_flag(2, 1), 1u); // turned once, the +x side is the front
    EXPECT_EQ(store_wall_flag(4, 7), 4u);
}

TEST_F(StoreWallsTest, BoutiquesSideBySideHideTheWallsTheyShare) {
    cStore* a = place(STORE_BOUTIQUE, 5, 5);
    EXPECT_EQ(a->flags & STORE_WALL_BITS, 0u);
    cStore* b = place(STORE_BOUTIQUE, 8, 5);
    EXPECT_EQ(a->flags & STORE_WALL_BITS, 2u); // its +x side, the right part
    EXPECT_EQ(b->flags & STORE_WALL_BITS, 8u); // its -x side, the left part
    // A 6 x 3 turned half round behind them both (its door at -z) lines both their backs, and
    // they line its back.
    cStore* c = place(STORE_6X3, 5, 2, 1, 2);
    EXPECT_EQ(a->flags & STORE_WALL_BITS, 2u | 4u);
    EXPECT_EQ(b->flags & STORE_WALL_BITS, 8u | 4u);
    EXPECT_EQ(c->flags & STORE_WALL_BITS, 4u);
    // Calling again changes nothing.
    for (cStore* s : {a, b, c}) s->update_walls(false, false);
    EXPECT_EQ(a->flags & STORE_WALL_BITS, 6u);
    EXPECT_EQ(b->flags & STORE_WALL_BITS, 12u);
    EXPECT_EQ(c->flags & STORE_WALL_BITS, 4u);
}

TEST_F(StoreWallsTest, TurnedNeighboursUseTheirOwnSideBits) {
    // A 3 x 6 turned once is 6 x 3 on the grid with its door at +x; a boutique behind it (-x)
    // lines its back.
    cStore* t = place(STORE_3X6, 10, 10, 1, 1);
    ASSERT_EQ(t->width, 6);
    ASSERT_EQ(t->depth, 3);
    cStore* l = place(STORE_BOUTIQUE, 7, 10);
    EXPECT_EQ(t->flags & STORE_WALL_BITS, store_wall_flag(8, 1)); // the -x side: its back, 4
    EXPECT_EQ(t->flags & STORE_WALL_BITS, 4u);
    EXPECT_EQ(l->flags & STORE_WALL_BITS, 2u);
}

TEST_F(StoreWallsTest, AStoreAmongPlainFloorKeepsItsWallsAndTheDoorSideIsOpen) {
    // Walls around the site beforehand, on both sides of each edge.
    cTexture* brick = get_texture("tiles/wall_03.tex", 1);
    auto wall = [&](i32 x, i32 z, i32 side) {
        cTile* t = map->tile(x, z, 1);
        t->set_wall_texture(brick, side);
        t->add_wall(side);
    };
    for (i32 i = 0; i < 3; ++i) {
        wall(5 + i, 8, 2); // the door row's -z edge (facing the store's +z side)
        wall(5 + i, 7, 0);
    }
    cStore* s = place(STORE_BOUTIQUE, 5, 5);
    EXPECT_EQ(s->flags & STORE_WALL_BITS, 0u);
    for (i32 i = 0; i < 3; ++i) {
        EXPECT_FALSE(map->tile(5 + i, 8, 1)->flags & tile_wall_bit(2)) << i;
        EXPECT_FALSE(map->tile(5 + i, 7, 1)->flags & tile_wall_bit(0)) << i;
    }
}

TEST_F(StoreWallsTest, ALinedSideIsHiddenAndAForcedRefitBuildsTheTileWallsFromTheNeighbours) {
    cTexture* glass = get_texture("tiles/wall_02.tex", 1);
    // The cells beyond the store's -x side carry walls facing it (side 1).
    for (i32 j = 0; j < 3; ++j) {
        cTile* n = map->tile(4, 5 + j, 1);
        n->set_wall_texture(glass, 1);
        n->add_wall(1);
    }
    cStore* s = place(STORE_BOUTIQUE, 5, 5);
    EXPECT_EQ(s->flags & STORE_WALL_BITS, 8u);
    s->update_walls(false, true);
    EXPECT_EQ(s->flags & STORE_WALL_BITS, 0u);
    for (i32 j = 0; j < 3; ++j) {
        const cTile* e = map->tile(5, 5 + j, 1);
        EXPECT_TRUE(e->flags & tile_wall_bit(3)) << j;
        EXPECT_EQ(e->wall_textures[3], glass) << j;
        EXPECT_NE(e->wall_meshes[3], nullptr) << j;
    }
    // The refit kept the bit clear; a normal refit finds the side lined again.
    s->update_walls(false, false);
    EXPECT_EQ(s->flags & STORE_WALL_BITS, 8u);
    EXPECT_TRUE(map->tile(5, 6, 1)->flags & tile_wall_bit(3)); // the flags outlive the meshes
    EXPECT_EQ(map->tile(5, 6, 1)->wall_meshes[3], nullptr);
}

// Every wall bit in the rectangle has its other face on the neighbouring tile; the first lone
// face found, or empty.
std::string lone_wall_face(const cMap* map, i32 x0, i32 z0, i32 x1, i32 z1) {
    static const i32 DX[4] = {0, 1, 0, -1}, DZ[4] = {1, 0, -1, 0};
    for (i32 x = x0; x <= x1; ++x)
        for (i32 z = z0; z <= z1; ++z)
            for (i32 side = 0; side < 4; ++side) {
                const cTile* t = map->tile(x, z, 1);
                const cTile* n = map->tile(x + DX[side], z + DZ[side], 1);
                if (t && n && (t->flags & tile_wall_bit(side)) && !(n->flags & tile_wall_bit((side + 2) % 4)))
                    return std::to_string(x) + "," + std::to_string(z) + " side " + std::to_string(side);
            }
    return "";
}

// The store's cells become floor again, as its removal leaves them, and its walls are refit.
void free_cells_and_refit(cMap* map, cStore* s) {
    for (i32 i = 0; i < s->width; ++i)
        for (i32 j = 0; j < s->depth; ++j) {
            cTile* t = map->tile(s->x + i, s->z + j, 1);
            t->kind = TILE_KIND_WALKWAY;
            t->owner_store = nullptr;
        }
    cTile* d = map->tile(s->door_x, s->door_z, 1);
    d->kind = TILE_KIND_WALKWAY;
    d->owner_store = nullptr;
    s->update_walls(false, true);
}

TEST_F(StoreWallsTest, AStoreThatGoesLeavesEveryWallWithBothFaces) {
    cTexture* brick = get_texture("tiles/wall_03.tex", 1);
    // Walls along x = 7 | 8 before any store: on all three rows of two boutiques side by side, or
    // on two rows beside a 3 x 6 that the first boutique lines only in part.
    struct Case {
        const char* what;
        u8 type;
        i32 walled_rows;
        bool wall_kept; // the standing boutique's wall stays, with both faces
    } cases[] = {
        {"boutique beside a boutique", STORE_BOUTIQUE, 3, false},
        {"boutique beside a longer store", STORE_3X6, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (i32 z = 5; z < 5 + c.walled_rows; ++z) {
            for (auto [x, side] : {std::pair{7, 1}, std::pair{8, 3}}) {
                cTile* t = map->tile(x, z, 1);
                t->set_wall_texture(brick, side);
                t->add_wall(side);
            }
        }
        cStore* a = place(STORE_BOUTIQUE, 5, 5);
        cStore* b = place(c.type, 8, 5);
        ASSERT_EQ(lone_wall_face(map, 3, 3, 13, 13), "");
        b->unlink_from(&mall->stores);
        free_cells_and_refit(map, b);
        delete b;
        EXPECT_EQ(lone_wall_face(map, 3, 3, 13, 13), "");
        EXPECT_EQ(bool(map->tile(7, 5, 1)->flags & tile_wall_bit(1)), c.wall_kept);
        EXPECT_EQ(bool(map->tile(8, 5, 1)->flags & tile_wall_bit(3)), c.wall_kept);
        EXPECT_EQ(a->flags & STORE_WALL_BITS, 0u); // nothing lines its side any more: its wall shows
        a->unlink_from(&mall->stores);
        free_cells_and_refit(map, a);
        delete a;
        EXPECT_EQ(lone_wall_face(map, 3, 3, 13, 13), "");
        for (i32 x = 4; x <= 12; ++x) // clear the site for the next case
            for (i32 z = 4; z <= 12; ++z) map->tile(x, z, 1)->remove_all_walls();
    }
}

TEST_F(StoreWallsTest, EachTypeHasItsThreeWalks) {
    struct {
        u8 type;
        i32 walk;
        std::vector<i32> steps;
    } table[] = {
        {STORE_BOUTIQUE, 2, {2, 0, 2, 2}},
        {STORE_6X3, 0, {2, 0, 1, 1, 3, 3, 2, 1, 2, 2}},
        {STORE_3X6, 1, {3, 0, 1, 1, 1, 3, 2, 0, 5, 2}},
        {STORE_3X6, 2, {5, 0, 1, 3, 1, 1, 5, 2}},
        {STORE_DEPARTMENT, 1, {2, 0, 2, 3, 3, 0, 4, 1, 1, 3, 3, 2, 1, 3, 2, 2}},
        {STORE_DEPARTMENT, 2, {2, 0, 1, 1, 3, 0, 3, 3, 3, 2, 2, 1, 2, 2}},
    };
    for (auto& c : table) {
        cStore s;
        s.set_type(c.type);
        std::vector<i32> got;
        for (i32 i = 0; i < STORE_WALK_LENGTH && s.paths[c.walk][i] != -1; ++i)
            got.push_back(s.paths[c.walk][i]);
        EXPECT_EQ(got, c.steps) << int(c.type) << " " << c.walk;
        EXPECT_EQ(s.paths[c.walk][STORE_WALK_LENGTH - 1], -1);
    }
}

// Every walk of every type, walked from the door cell at every rotation, stays on the store's
// cells and ends back at the door.
TEST_F(StoreWallsTest, WalksStayInsideTheStoreAndComeBackToTheDoor) {
    for (u8 type = 0; type < STORE_TYPES; ++type)
        for (u8 r = 0; r < 4; ++r) {
            cStore s;
            s.set_type(type);
            s.x = 10;
            s.z = 10;
            s.rotation = r;
            if (r & 1) std::swap(s.width, s.depth);
            s.update_transform();
            // Store-frame directions 0 back (-z), 1 +x, 2 door (+z), 3 -x, turned like the store.
            const i32 fdx[4] = {0, 1, 0, -1}, fdz[4] = {-1, 0, 1, 0};
            for (i32 w = 0; w < STORE_WALKS; ++w) {
                i32 cx = s.door_x, cz = s.door_z;
                for (i32 i = 0; s.paths[w][i] != -1; i += 2) {
                    const i32 dir = s.paths[w][i + 1];
                    Vector3 d(static_cast<f32>(fdx[dir]), 0, static_cast<f32>(fdz[dir])), g;
                    mat3_mul_vec3(&g, s.transform.rotation(), &d);
                    for (i32 k = 0; k < s.paths[w][i]; ++k) {
                        cx += static_cast<i32>(std::lround(g.x));
                        cz += static_cast<i32>(std::lround(g.z));
                        const bool last = s.paths[w][i + 2] == -1 && k == s.paths[w][i] - 1;
                        if (last) continue;
                        EXPECT_TRUE(cx >= s.x && cx < s.x + s.width && cz >= s.z && cz < s.z + s.depth)
                            << "type " << int(type) << " rotation " << int(r) << " walk " << w;
                    }
                }
                EXPECT_EQ(cx, s.door_x) << "type " << int(type) << " rotation " << int(r) << " walk " << w;
                EXPECT_EQ(cz, s.door_z) << "type " << int(type) << " rotation " << int(r) << " walk " << w;
            }
        }
}

} // namespace
