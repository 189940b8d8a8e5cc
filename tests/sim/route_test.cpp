// Route finding on ASCII malls: routes keep clear of walls, missing and blocked tiles and
// occupied sub-cells and end in their target tile; unreachable targets answer false; long
// routes are continued; lifts lead to other floors; random malls are searched without reading
// outside the grid.
#include "route_fixture.h"
#include "support/demo_mall.h"

#include "engine/platform/random.h"
#include "sim/route_heap.h"
#include "sim/route_search.h"
#include "sim/route_waypoints.h"
#include "sim/subcell_route.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <tuple>

namespace {
struct Case {
    const char* name;
    const char* picture; // on floor 2, where undrawn cells have no tile
    i32 sx, sz, tx, tz;
};

const Case ROUTES[] = {
    {"open room, far corners",
     "@floor 2 10 10\n##########\n##########\n##########\n##########\n##########\n"
     "##########\n##########\n##########\n##########\n##########\n",
     10, 10, 19, 19},
    {"zigzag between blocked rows",
     "@floor 2 10 10\n##########\n##########\nBBBBBBB###\n##########\n"
     "##########\n###BBBBBBB\n##########\n##########\n",
     10, 10, 17, 10},
    {"around a hole", "@floor 2 10 10\n########\n########\n##    ##\n##    ##\n##    ##\n########\n", 12, 10,
     12, 17},
    {"wall with a gap",
     "@floor 2 10 10\n######\n######\n######\n######\n######\n######\n"
     "@wall 12 10 1\n@wall 12 11 1\n@wall 12 12 1\n@wall 12 13 1\n@wall 12 14 1\n",
     11, 10, 14, 10},
    {"corridor with a bend", "@floor 2 10 10\n#######\n      #\n      #\n      #\n      #######\n", 10, 10,
     14, 22},
    {"diagonal across pillars",
     "@floor 2 10 10\n############\n############\n###B####B###\n############\n"
     "############\n#####B######\n############\n############\n",
     10, 10, 17, 21},
};

// Whether (tx, tz) is reachable from (sx, sz) on the floor by steps across tile sides without
// walls: the plain reference for the search's answer.
bool reachable(const cMap* map, i32 floor, i32 sx, i32 sz, i32 tx, i32 tz) {
    const cTile* s = map->tile(sx, sz, floor);
    const cTile* t = map->tile(tx, tz, floor);
    if (!s || !t || !t->is_walkable()) return false;
    std::vector<u8> seen(static_cast<size_t>(map->rows) * map->cols, 0);
    std::deque<std::pair<i32, i32>> open{{sx, sz}};
    seen[static_cast<size_t>(sx) * map->cols + sz] = 1;
    static const i32 DX[4] = {0, 1, 0, -1}, DZ[4] = {1, 0, -1, 0}, SIDE[4] = {0, 1, 2, 3};
    while (!open.empty()) {
        auto [x, z] = open.front();
        open.pop_front();
        if (x == tx && z == tz) return true;
        const cTile* here = map->tile(x, z, floor);
        for (i32 d = 0; d < 4; ++d) {
            const i32 nx = x + DX[d], nz = z + DZ[d];
            const cTile* n = map->tile(nx, nz, floor);
            if (!n || !n->is_walkable() || (here->flags & tile_wall_bit(SIDE[d])) ||
                (n->flags & tile_wall_bit((SIDE[d] + 2) % 4)))
                continue;
            u8& s2 = seen[static_cast<size_t>(nx) * map->cols + nz];
            if (s2) continue;
            s2 = 1;
            open.emplace_back(nx, nz);
        }
    }
    return false;
}
} // namespace

TEST_F(cRouteTest, RoutesKeepClearAndEndInTheirTarget) {
    for (const Case& c : ROUTES) {
        SCOPED_TRACE(c.name);
        fresh_mall();
        picture(c.picture);
        for (i32 round = 0; round < 3; ++round) { // the waypoints are drawn at random
            SimRoute s = walker(c.sx, c.sz, 2);
            ASSERT_TRUE(s.find_route(c.tx, 2, c.tz));
            EXPECT_EQ(route_fault(map, s, 2, c.tx, c.tz), "");
            EXPECT_EQ(s.path_index, 0);
            EXPECT_EQ(s.target_point.x, 4.0f * c.tx + 2);
            EXPECT_EQ(s.target_point.z, 4.0f * c.tz + 2);
        }
    }
}

TEST_F(cRouteTest, UnreachableOrUnwalkableTargetsAnswerFalseWithAnEmptyPath) {
    picture("@floor 2 10 10\n###---\n###---\n###---\n---###\n---###\n---###\n" // touching at a corner only
            "@floor 2 20 10\n#####\n#####\n##S##\n#####\n"                     // a store cell
            "@floor 2 30 10\n#####\n#####\n#####\n"                            // a walled-in cell
            "@wall 31 12 0\n@wall 31 12 1\n@wall 31 12 2\n@wall 31 12 3\n");
    struct Target {
        i32 x, z;
    };
    const std::pair<Vector3, Target> cases[] = {
        {walker(10, 10, 2).position, {15, 15}},
        {walker(20, 10, 2).position, {22, 12}},
        {walker(30, 10, 2).position, {31, 12}},
        {walker(10, 10, 2).position, {40, 40}}, // no tile
    };
    for (const auto& [from, to] : cases) {
        SimRoute s;
        s.position = from;
        s.path[3] = Vector2(7, 7);
        s.path_index = 5;
        EXPECT_FALSE(s.find_route(to.x, 2, to.z));
        EXPECT_EQ(route_points(s).size(), 1u);
        EXPECT_EQ(s.path_index, 0);
        EXPECT_EQ(s.target_point.x, 4.0f * to.x + 2);
    }
    // A target off the grid's low edges changes nothing.
    SimRoute s = walker(10, 10, 2);
    s.path[1] = Vector2(9, 9);
    s.target_point = Vector3(1, 2, 3);
    EXPECT_FALSE(s.find_route(-1, 2, 5));
    EXPECT_FALSE(s.find_route(5, 0, 5));
    EXPECT_FALSE(s.find_route(5, 2, -3));
    EXPECT_EQ(s.target_point.x, 1.0f);
    EXPECT_EQ(s.path[1].x, 9.0f);
}

TEST_F(cRouteTest, TheOwnTileIsReachedWithAnEmptyPath) {
    picture("@floor 2 10 10\n###\n###\n");
    SimRoute s = walker(11, 11, 2);
    EXPECT_TRUE(s.find_route(11, 2, 11));
    EXPECT_EQ(route_points(s).size(), 1u);
}

TEST_F(cRouteTest, WalkersOffTheGridOrBetweenFloorsGetNoRoute) {
    picture("@floor 2 10 10\n###\n###\n");
    const Vector3 places[] = {{-3, 4, 40},  {40, 4, -0.5f}, {1e30f, 4, 40}, {40, 4, 200.5f},
                              {40, -4, 40}, {40, 40, 40},   {NAN, 4, 40},   {40, 4, INFINITY}};
    for (const Vector3& p : places) {
        SimRoute s;
        s.position = p;
        EXPECT_FALSE(s.find_route(11, 2, 11));
    }
}

TEST_F(cRouteTest, PartlyCoveredTilesAreThreadedThroughTheirFreeSubCells) {
    struct Cover {
        const char* name;
        const char* picture;
        i32 cx, cz;
        const char* cells; // sub-cell rows of tile (cx, cz)
        i32 sx, sz, tx, tz;
    };
    const Cover covers[] = {
        {"corridor along z, way round on the far side", "@floor 2 10 10\n#######\n", 10, 13,
         ".##..##.........", 10, 10, 10, 16},
        {"corridor along x, way round", "@floor 2 10 10\n#\n#\n#\n#\n#\n#\n", 13, 10, "....##..##......", 10,
         10, 15, 10},
        {"room, a bench in the middle of a tile", "@floor 2 10 10\n#####\n#####\n#####\n#####\n#####\n", 12,
         12, ".....##..##.....", 10, 10, 14, 14},
    };
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.name);
        fresh_mall();
        picture(c.picture);
        cover(c.cx, c.cz, c.cells, 2);
        const cRouteMapScope bound(map);
        EXPECT_EQ(route_step_cost(c.cx, 2, c.cz, 2), 2); // a partly covered tile costs 2
        for (i32 round = 0; round < 3; ++round) {
            SimRoute s = walker(c.sx, c.sz, 2);
            ASSERT_TRUE(s.find_route(c.tx, 2, c.tz));
            EXPECT_EQ(route_fault(map, s, 2, c.tx, c.tz), "");
        }
    }
}

TEST_F(cRouteTest, ASubCellWallGivesInnerWaypointsAtTheCornersOfTheWayRound) {
    // Along +z the tile is entered at sub-cell (0, 0) and left at (0, 3); sub-cells (0..1, 1..2)
    // close the straight way, so the walk bends round them through x offsets 2 and 3.
    picture("@floor 2 10 10\n#######\n");
    cover(10, 13, ".##..##.........", 2);
    SimRoute s = walker(10, 10, 2);
    ASSERT_TRUE(s.find_route(10, 2, 16));
    std::vector<Vector2> inside;
    for (const Vector2& p : route_points(s))
        if (static_cast<i32>(p.y) >> 2 == 13) inside.push_back(p);
    ASSERT_GE(inside.size(), 3u);
    EXPECT_FLOAT_EQ(inside.front().x, 40.5f); // the entry sub-cell's centre
    EXPECT_FLOAT_EQ(inside.front().y, 52.5f);
    EXPECT_FLOAT_EQ(inside.back().x, 40.5f); // the exit's
    EXPECT_FLOAT_EQ(inside.back().y, 55.5f);
    bool bends = false;
    for (const Vector2& p : inside) bends |= p.x >= 42.0f;
    EXPECT_TRUE(bends);
    EXPECT_EQ(route_fault(map, s, 2, 10, 16), "");
}

TEST_F(cRouteTest, ALongRouteIsCutAndContinuedFromItsEnd) {
    // A one-tile staircase of 80 runs from (1, 1) to (40, 41).
    std::string pic = "@floor 2 1 1\n";
    for (i32 i = 0; i < 40; ++i) pic += std::string(static_cast<size_t>(i), ' ') + "##\n";
    picture(pic);
    SimRoute s = walker(1, 1, 2);
    i32 legs = 0;
    for (; legs < 10; ++legs) {
        ASSERT_TRUE(s.find_route(40, 2, 41));
        const std::vector<Vector2> pts = route_points(s);
        ASSERT_GT(pts.size(), 1u);
        for (size_t i = 1; i < pts.size(); ++i) EXPECT_EQ(segment_fault(map, 2, pts[i - 1], pts[i]), "");
        if (legs == 0) {
            EXPECT_EQ(g_route_run_count, 50u);
        }
        s.position = Vector3(pts.back().x, 4.0f, pts.back().y);
        if ((static_cast<i32>(pts.back().x) >> 2) == 40 && (static_cast<i32>(pts.back().y) >> 2) == 41) break;
    }
    EXPECT_GE(legs, 1);
    EXPECT_LT(legs, 10);
}

TEST_F(cRouteTest, OtherFloorsAreReachedThroughTheNearestLiftEntryThatGoesThatWay) {
    picture("@floor 1 5 5\n################\n################\n################\n################\n"
            "################\n################\n################\n################\n"
            "################\n################\n################\n################\n"
            "@floor 2 5 5\n################\n################\n################\n################\n"
            "################\n################\n################\n################\n"
            "################\n################\n################\n################\n");
    map->current_floor = 1;
    cLift* stairs = place(1, 7, 7); // foot (8, 6) on floor 1, top (7, 6) on floor 2
    cLift* lift = place(3, 14, 14); // a shaft of two pieces, doors (14, 15)
    ASSERT_EQ(stairs->access_c[2], 1);
    ASSERT_NE(lift->above, nullptr);
    struct Ride {
        i32 sx, sz, sfloor, tfloor;
        const i32* entry;
    };
    const Ride rides[] = {
        {6, 5, 1, 2, stairs->access_c},        // nearer the stairs' foot
        {15, 13, 1, 2, lift->access_c},        // nearer the elevator's door
        {6, 5, 2, 1, stairs->access_d},        // down by the stairs' top
        {15, 12, 2, 1, lift->above->access_c}, // down by the upper piece's door
    };
    for (const Ride& r : rides) {
        SimRoute s = walker(r.sx, r.sz, r.sfloor);
        i32 out[2];
        s.nearest_lift_entry(out, r.tfloor > r.sfloor);
        EXPECT_EQ(out[0], r.entry[0]);
        EXPECT_EQ(out[1], r.entry[1]);
        ASSERT_TRUE(s.find_route(10, r.tfloor, 10));
        EXPECT_EQ(route_fault(map, s, r.sfloor, r.entry[0], r.entry[1]), "");
        EXPECT_EQ(s.target_point.y, 4.0f * (r.tfloor - 1)); // the final target is kept
    }
    // The top piece of the shaft has nothing above it, and no floor 3 exists anyway.
    SimRoute s = walker(15, 12, 2);
    i32 out[2];
    s.nearest_lift_entry(out, true);
    EXPECT_EQ(out[0], -1);
    EXPECT_FALSE(s.find_route(10, 3, 10));
}

TEST_F(cRouteTest, ATargetBelowIsReachedDownTheStairsTheEscalatorOrTheElevator) {
    // Floor 2 is split by a wall: the sim on its far side must walk round to the lift, ride down
    // and walk on below to a target beyond the lift.
    const std::string floors =
        "@floor 1 5 5\n############\n############\n############\n############\n"
        "############\n############\n############\n############\n"
        "@floor 2 5 5\n############\n############\n############\n############\n"
        "############\n############\n############\n############\n"
        "@wall 8 5 1\n@wall 8 6 1\n@wall 8 7 1\n@wall 8 8 1\n@wall 8 9 1\n@wall 8 10 1\n";
    struct Lift {
        i32 id;
        const char* name;
    };
    for (const Lift& c : {Lift{1, "stairs"}, Lift{2, "escalator"}, Lift{3, "elevator"}}) {
        SCOPED_TRACE(c.name);
        fresh_mall();
        picture(floors);
        map->current_floor = 1;
        cLift* l = place(c.id, 6, 12);
        ASSERT_NE(l, nullptr);
        const cLift* top = c.id == 3 ? l->above : l; // the elevator is boarded at the upper piece's door
        ASSERT_NE(top, nullptr);
        i32 board[3];
        ASSERT_TRUE(lift_boarding_tile(top, false, board));
        EXPECT_EQ(board[2], 2);
        const cTile* boarding = map->tile(board[0], board[1], 2);
        ASSERT_NE(boarding, nullptr);
        EXPECT_NE(boarding->kind, TILE_KIND_LIFT_ACCESS_A); // an up-only end refuses the ride down
        // Where the ride ends on floor 1.
        i32 below[2] = {l->access_c[0], l->access_c[1]};
        if (c.id == 2) {
            below[0] = l->access_b[0];
            below[1] = l->access_b[1];
        }
        SimRoute s = walker(11, 6, 2);
        i32 out[2];
        s.nearest_lift_entry(out, false);
        EXPECT_EQ(out[0], board[0]);
        EXPECT_EQ(out[1], board[1]);
        ASSERT_TRUE(s.find_route(11, 1, 15));
        EXPECT_EQ(route_fault(map, s, 2, board[0], board[1]), "");
        s = walker(below[0], below[1], 1);
        ASSERT_TRUE(s.find_route(11, 1, 15));
        EXPECT_EQ(route_fault(map, s, 1, 11, 15), "");
    }
}

TEST_F(cRouteTest, AnElevatorWithoutAPieceAboveIsNeverTakenUpwards) {
    picture("@floor 1 5 5\n########\n########\n########\n########\n########\n########\n"
            "@floor 2 5 5\n########\n########\n########\n########\n########\n########\n");
    map->current_floor = 1;
    cLift* lift = place(3, 7, 7);
    ASSERT_NE(lift->above, nullptr);
    lift->above->below = nullptr;
    lift->above = nullptr;
    SimRoute s = walker(8, 8, 1);
    i32 out[2];
    EXPECT_EQ(s.nearest_lift_entry(out, true)[0], -1);
    EXPECT_FALSE(s.find_route(6, 2, 6));
}

TEST_F(cRouteTest, NoRoutePassHoldsTheMapAfterTheRoute) {
    // A new game or a load deletes the map; whatever of the passes runs afterwards must not read
    // the old one.
    picture("@floor 2 10 10\n###\n###\n");
    SimRoute s = walker(10, 10, 2);
    ASSERT_TRUE(s.find_route(11, 2, 12));
    EXPECT_EQ(g_route_map, nullptr);
    fresh_mall();
    EXPECT_EQ(route_step_cost(10, 2, 11, 2), -1);
    EXPECT_EQ(route_cost_at(10, 2, 11), ROUTE_UNREACHED);
    EXPECT_FALSE(route_segment_clear(2, Vector2(42, 42), Vector2(46, 42)));
    build_route_waypoints(2);
    EXPECT_EQ(astar_search(10, 2, 10, 11, 2, 12), 0u);
}

TEST_F(cRouteTest, StepCostsAndTheEstimate) {
    picture("@floor 2 10 10\n###\n#B#\n###\n@wall 10 10 1\n");
    cover(12, 12, "#...............", 2);
    struct Step {
        i32 x, z, dir, cost;
    };
    const Step steps[] = {
        {10, 11, 2, 1},  {11, 10, 1, -1}, // into (11, 10) across the wall of (10, 10)'s +x side
        {10, 10, 3, -1}, {11, 11, 0, -1}, // the blocked placeholder
        {12, 12, 2, 2},                   // partly covered
        {12, 11, 5, -1},                  // diagonal past the blocked corner (11, 11)
        {10, 12, 6, -1},                  // diagonal from (9, 11), which has no tile
        {0, 0, 1, -1},   {-1, 5, 1, -1},  {49, 49, 2, -1}, {50, 10, 1, -1}, {10, 10, 9, -1},
    };
    const cRouteMapScope bound(map);
    for (const Step& st : steps)
        EXPECT_EQ(route_step_cost(st.x, 2, st.z, st.dir), st.cost) << st.x << "," << st.z << " " << st.dir;
    struct Estimate {
        i32 x1, z1, x2, z2, h;
    };
    const Estimate est[] = {{3, 3, 3, 9, 6}, {3, 9, 3, 3, 6}, {1, 1, 4, 5, 6},
                            {4, 5, 1, 1, 8}, {4, 5, 0, 1, 7}, {4, 1, 0, 5, 9}};
    for (const Estimate& e : est) EXPECT_EQ(route_heuristic(e.x1, e.z1, e.x2, e.z2), e.h);
}

TEST_F(cRouteTest, TheHeapGivesTheSmallestEstimateAndTheDeeperOfEqualOnes) {
    RouteHeap& heap = g_route_heap;
    heap.clear();
    const i32 nodes[][2] = {{5, 1}, {3, 0}, {5, 4}, {3, 2}, {9, 9}, {5, 2}};
    for (const auto& n : nodes) ASSERT_TRUE(heap.push(n[0], n[1], 0, 0, 0));
    const i32 order[][2] = {{3, 2}, {3, 0}, {5, 4}, {5, 2}, {5, 1}, {9, 9}};
    RouteNode out;
    for (const auto& o : order) {
        ASSERT_TRUE(heap.pop(&out));
        EXPECT_EQ(out.f, o[0]);
        EXPECT_EQ(out.g, o[1]);
    }
    EXPECT_FALSE(heap.pop(&out));
    for (i32 i = 0; i < RouteHeap::CAPACITY; ++i) heap.push(i, 0, 0, 0, 0);
    EXPECT_FALSE(heap.push(0, 0, 0, 0, 0));
    EXPECT_EQ(heap.size(), RouteHeap::CAPACITY);
}

TEST_F(cRouteTest, TheHeapKeepsItsOrderWhenPushesAndPopsInterleave) {
    // A search's pattern: pop the best, push a few near it (often before everything held).
    const i32 saved = g_random_state;
    g_random_state = 4242;
    RouteHeap& heap = g_route_heap;
    heap.clear();
    std::multiset<std::pair<i32, i32>> held; // (f, -g)
    RouteNode out;
    i32 f = 10, g = 0;
    for (i32 round = 0; round < 3000; ++round) {
        for (i32 k = random_range(0, 3); k > 0; --k) {
            const i32 nf = std::max(0, f + random_range(-2, 3)),
                      ng = std::clamp(g + random_range(-1, 2), 0, nf);
            ASSERT_TRUE(heap.push(nf, ng, nf - ng, random_range(0, 49), random_range(0, 49)));
            held.insert({nf, -ng});
        }
        if (held.empty()) continue;
        ASSERT_TRUE(heap.pop(&out));
        const auto best = *held.begin();
        held.erase(held.begin());
        ASSERT_EQ(out.f, best.first);
        ASSERT_EQ(out.g, -best.second);
        ASSERT_EQ(out.h, out.f - out.g);
        f = out.f;
        g = out.g;
    }
    EXPECT_EQ(heap.size(), static_cast<i32>(held.size()));
    g_random_state = saved;
}

TEST_F(cRouteTest, SubCellEntriesAndExitsFollowTheDirectionOfTheWalk) {
    struct Way {
        i32 x1, z1, x2, z2, entry[2], exit[2];
    };
    const Way ways[] = {
        {4, 5, 6, 5, {0, 0}, {3, 0}}, // along +x
        {6, 5, 4, 5, {3, 0}, {0, 0}}, // along -x
        {5, 4, 5, 6, {0, 0}, {0, 3}}, // along +z
        {4, 4, 5, 6, {3, 0}, {3, 3}}, // diagonal, entering from the corner
    };
    for (const Way& w : ways) {
        i32 entry[2], exit[2];
        subcell_entry_exit(entry, exit, w.x1, w.z1, w.x2, w.z2);
        EXPECT_EQ(entry[0], w.entry[0]);
        EXPECT_EQ(entry[1], w.entry[1]);
        EXPECT_EQ(exit[0], w.exit[0]);
        EXPECT_EQ(exit[1], w.exit[1]);
    }
}

namespace {
// Whether the free sub-cells of a tile hang together by their sides.
bool free_subcells_connected(const cTile* t) {
    i32 first = -1, free = 0;
    for (i32 s = 0; s < 16; ++s)
        if (!t->subcells[s]) {
            ++free;
            if (first < 0) first = s;
        }
    if (first < 0) return false;
    bool seen[16] = {};
    i32 open[16], n = 0, reached = 0;
    open[n++] = first;
    seen[first] = true;
    while (n > 0) {
        const i32 c = open[--n];
        ++reached;
        const i32 x = c / 4, z = c % 4;
        const i32 next[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
        for (const auto& q : next) {
            const i32 s = 4 * q[0] + q[1];
            if (q[0] < 0 || q[0] > 3 || q[1] < 0 || q[1] > 3 || t->subcells[s] || seen[s]) continue;
            seen[s] = true;
            open[n++] = s;
        }
    }
    return reached == free;
}

// A random mall on floor 2 to the very edges of the grid: holes, blocked cells, walls, benches in
// the middle of tiles and, with clutter, things anywhere in a tile, its corners included,
// that leaves the tile's free sub-cells hanging together (a route may cross any covered tile, so
// one whose free sub-cells fall apart can leave no way through).
void random_mall(cMap* map, i32 seed, i32 density, bool clutter = false) {
    g_random_state = seed * 7919;
    std::string pic = "@floor 2 0 0\n";
    for (i32 x = 0; x < MAP_SIZE; ++x) {
        for (i32 z = 0; z < MAP_SIZE; ++z) {
            const i32 r = random_range(0, 99);
            pic += r < 3 * density ? ' ' : r < 4 * density ? 'B' : '#';
        }
        pic += '\n';
    }
    for (i32 k = 0; k < 40 * density; ++k)
        pic += "@wall " + std::to_string(random_range(1, 48)) + " " + std::to_string(random_range(1, 48)) +
               " " + std::to_string(random_range(0, 3)) + "\n";
    std::string why;
    ASSERT_TRUE(build_mall_from_picture(map, pic, &why)) << why;
    for (i32 k = 0; k < 15 * density; ++k) {
        cTile* tile = map->tile(random_range(0, 49), random_range(0, 49), 2);
        if (!tile || !tile->is_walkable()) continue;
        tile->has_sub_blocks = 1;
        if (clutter && k % 2) {
            for (i32 q = 0; q < 3; ++q) tile->subcells[random_range(0, 15)] = 1;
            if (free_subcells_connected(tile)) continue;
            tile->clear_occupancy();
            tile->has_sub_blocks = 1;
        }
        tile->subcells[5 + random_range(0, 1)] = 1; // in the middle: the rim stays free
        tile->subcells[9 + random_range(0, 1)] = 1;
    }
}

// A walker in the middle of a free tile, or in the first free sub-cell of a partly covered one.
SimRoute random_walker(const cTile* start, i32 x, i32 z) {
    SimRoute s;
    s.position = Vector3(4.0f * x + 2.0f, 4.0f, 4.0f * z + 2.0f);
    for (i32 c = 0; start->has_sub_blocks && c < 16; ++c)
        if (!start->subcells[c]) {
            s.position = Vector3(4.0f * x + c / 4 + 0.5f, 4.0f, 4.0f * z + c % 4 + 0.5f);
            break;
        }
    return s;
}
} // namespace

TEST_F(cRouteTest, RandomMallsAnswerAsAPlainSearchDoesAndEveryWalkKeepsClear) {
    const i32 saved = g_random_state;
    for (i32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        fresh_mall();
        map->add_floor();
        random_mall(map, seed, 2 + seed % 4, seed % 2 == 0);
        for (i32 k = 0; k < 200; ++k) {
            const i32 sx = random_range(0, 49), sz = random_range(0, 49), tx = random_range(0, 49),
                      tz = random_range(0, 49);
            const cTile* start = map->tile(sx, sz, 2);
            if (!start || !start->is_walkable()) continue;
            SimRoute s = random_walker(start, sx, sz);
            const i32 drawn = g_random_state;
            const bool found = s.find_route(tx, 2, tz);
            ASSERT_EQ(found, reachable(map, 2, sx, sz, tx, tz))
                << sx << "," << sz << " -> " << tx << "," << tz;
            if (found) {
                EXPECT_EQ(route_fault(map, s, 2, tx, tz), "")
                    << "random state " << drawn << ", " << sx << "," << sz << " -> " << tx << "," << tz;
            }
        }
    }
    g_random_state = saved;
}

TEST_F(cRouteTest, WalksThatOnceShavedCornersOnRandomMallsKeepClear) {
    struct Shaved {
        const char* what;
        i32 seed, state, sx, sz, tx, tz;
    };
    // Each a route of the test above that once crossed what it must not: the random state is the
    // one before its waypoints were drawn.
    const Shaved cases[] = {
        {"random end points beside a thin line of sight", 4, 1274040349, 39, 34, 48, 1},
        {"a random point walked past a wall", 2, 116498241, 35, 39, 3, 7},
        {"the entry corner of a tile reached by a minor step", 12, 1460648509, 40, 20, 3, 23},
        {"an exit towards a tile past the corner", 3, 1727580073, 12, 8, 9, 41},
        {"a start in a partly covered tile", 3, 386878405, 23, 34, 7, 31},
        {"a random point past a missing tile", 5, 789194133, 43, 21, 8, 45},
        {"an entry past a bench", 15, 839583546, 17, 8, 26, 40},
    };
    const i32 saved = g_random_state;
    for (const Shaved& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_mall();
        map->add_floor();
        random_mall(map, c.seed, 2 + c.seed % 4);
        const cTile* start = map->tile(c.sx, c.sz, 2);
        ASSERT_TRUE(start && start->is_walkable());
        SimRoute s = random_walker(start, c.sx, c.sz);
        g_random_state = c.state;
        ASSERT_TRUE(s.find_route(c.tx, 2, c.tz));
        EXPECT_EQ(route_fault(map, s, 2, c.tx, c.tz), "");
    }
    g_random_state = saved;
}

TEST_F(cRouteTest, FiftyRunsInOneLineOfSightStillEndAtTheirLastPoint) {
    // A cut route normally ends at its last corner; when all 50 runs merge into one line there is
    // none, and the route ends at the end of the 50th run instead of standing still.
    std::string pic = "@floor 2 1 1\n";
    for (i32 i = 0; i < 40; ++i) pic += std::string(40, '#') + "\n";
    picture(pic);
    const cRouteMapScope bound(map);
    for (i32 i = 0; i < ROUTE_MAX_RUNS; ++i) g_route_runs[i] = RouteRun{1, i % 2 ? 2 : 1};
    clear_route_lists();
    expand_route_runs(5, 2, 5);
    EXPECT_EQ(g_route_corners[1].x, 30);
    EXPECT_EQ(g_route_corners[1].z, 30);
    EXPECT_EQ(g_route_corners[2].x, -1);
    g_route_waypoints[0] = Vector2(22, 22);
    build_route_waypoints(2);
    EXPECT_EQ(static_cast<i32>(g_route_waypoints[1].x) >> 2, 30);
    EXPECT_EQ(static_cast<i32>(g_route_waypoints[1].y) >> 2, 30);
}

namespace {
// The search as the route rules state it, without any shortcut: every node pushed, the open list
// in the order of the smaller total, then the larger cost so far, then the smaller x and z, run
// until a node's total passes the start's cost value. It leaves its cost values in the map's
// field, where the trace reads them.
u32 reference_search(cMap* map, i32 floor, i32 sx, i32 sz, i32 tx, i32 tz) {
    using Node = std::tuple<i32, i32, i32, i32>; // f, -g, x, z: the smallest comes first
    std::set<Node> open;
    for (i32 x = 0; x < map->rows; ++x)
        for (i32 z = 0; z < map->cols; ++z) *map->cost_cell(x, z, floor) = ROUTE_UNREACHED;
    *map->cost_cell(tx, tz, floor) = 1;
    open.insert({route_heuristic(sx, sz, tx, tz) + 1, -1, tx, tz});
    const u32& start = *map->cost_cell(sx, sz, floor);
    u32 result = 0;
    while (!open.empty()) {
        const auto [f, minus_g, x, z] = *open.begin();
        open.erase(open.begin());
        if (static_cast<u32>(f) > start) {
            result = start;
            break;
        }
        if (x == sx && z == sz && static_cast<u32>(f) == start) {
            result = start;
            continue;
        }
        for (i32 dir = 0; dir < 4; ++dir) {
            const i32 mx = x + g_dir_dx[dir], mz = z + g_dir_dz[dir];
            u32* cm = map->cost_cell(mx, mz, floor);
            const i32 c = route_step_cost(mx, floor, mz, dir);
            if (!cm || c == -1) continue;
            const u32 ng = static_cast<u32>(-minus_g + c);
            if (ng >= *cm) continue;
            *cm = ng;
            open.insert(
                {static_cast<i32>(ng) + route_heuristic(sx, sz, mx, mz), -static_cast<i32>(ng), mx, mz});
        }
    }
    return result;
}

// The runs the trace gives from the start after the search: the route as the sim gets it.
std::vector<std::pair<i32, i32>> traced_runs(i32 floor, i32 sx, i32 sz) {
    const u32 n = trace_route_runs(sx, floor, sz);
    std::vector<std::pair<i32, i32>> runs;
    for (u32 i = 0; i < n; ++i) runs.emplace_back(g_route_runs[i].steps, g_route_runs[i].dir);
    return runs;
}

// Searches between random walkable tiles of the floor, each by the search and by the reference:
// the same answer and the same runs.
void expect_routes_as_stated(cMap* map, i32 floor, i32 pairs) {
    const cRouteMapScope bound(map);
    i32 compared = 0;
    while (compared < pairs) {
        const i32 sx = random_range(0, map->rows - 1), sz = random_range(0, map->cols - 1),
                  tx = random_range(0, map->rows - 1), tz = random_range(0, map->cols - 1);
        const cTile* s = map->tile(sx, sz, floor);
        const cTile* t = map->tile(tx, tz, floor);
        if (!s || !s->is_walkable() || !t || !t->is_walkable()) continue;
        ++compared;
        SCOPED_TRACE(testing::Message() << sx << "," << sz << " -> " << tx << "," << tz);
        const u32 expected = reference_search(map, floor, sx, sz, tx, tz);
        const auto expected_runs = traced_runs(floor, sx, sz);
        EXPECT_EQ(astar_search(sx, floor, sz, tx, floor, tz), expected);
        EXPECT_EQ(traced_runs(floor, sx, sz), expected_runs);
    }
}
} // namespace

TEST_F(cRouteTest, TheSearchFindsTheRoutesOfTheStatedRulesOnRandomMallsAndTheDemoMall) {
    const i32 saved = g_random_state;
    for (i32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        fresh_mall();
        map->add_floor();
        random_mall(map, seed, 1 + seed % 4, seed % 2 == 0);
        expect_routes_as_stated(map, 2, 150);
    }
    mall = build_demo_mall_3_floors();
    map = mall->map;
    for (i32 floor = 1; floor <= 3; ++floor) {
        SCOPED_TRACE(floor);
        expect_routes_as_stated(map, floor, 150);
    }
    g_random_state = saved;
}

namespace {
// Folds every answer, waypoint and the random state after each route into one value: any change
// to a route, a waypoint or the random points drawn for it changes the digest.
struct RouteDigest {
    u64 value = 14695981039346656037ull;
    i32 routes = 0;
    void add(u32 v) {
        for (i32 i = 0; i < 4; ++i) {
            value ^= (v >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
    void add(f32 f) {
        u32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
    void add_routes(const cMap* map, i32 floor, i32 pairs) {
        for (i32 k = 0; k < pairs; ++k) {
            const i32 sx = random_range(0, map->rows - 1), sz = random_range(0, map->cols - 1),
                      tx = random_range(0, map->rows - 1), tz = random_range(0, map->cols - 1);
            const cTile* start = map->tile(sx, sz, floor);
            if (!start || !start->is_walkable()) continue;
            SimRoute s = random_walker(start, sx, sz);
            s.position.y = 4.0f * (floor - 1);
            const bool found = s.find_route(tx, floor, tz);
            add(static_cast<u32>(found));
            routes += found;
            for (const Vector2& p : s.path) {
                add(p.x);
                add(p.y);
            }
            add(static_cast<u32>(g_random_state));
        }
    }
};
} // namespace

// The whole routes, waypoints included, on random malls and the demo mall, against the digest of
// the routes the passes gave before they were made faster: a faster pass must not move a point.
TEST_F(cRouteTest, WholeRoutesWithTheirWaypointsStayAsTheyWere) {
    const i32 saved = g_random_state;
    g_random_state = 2718;
    RouteDigest digest;
    for (i32 seed = 1; seed <= 6; ++seed) {
        fresh_mall();
        map->add_floor();
        random_mall(map, seed, 1 + seed % 4, seed % 2 == 0);
        digest.add_routes(map, 2, 150);
    }
    mall = build_demo_mall_3_floors();
    map = mall->map;
    for (i32 floor = 1; floor <= 3; ++floor) digest.add_routes(map, floor, 150);
    g_random_state = saved;
    EXPECT_GT(digest.routes, 600);
    // Recorded before the passes were made faster, for each build: the g++ release build and the
    // clang sanitizer build choose one route of these random malls a tile apart from the 4th pair
    // on (both before and after), so each keeps its own digest.
#if defined(__clang__)
    EXPECT_EQ(digest.value, 0xad8958e155f38abaull) << std::hex << digest.value;
#else
    EXPECT_EQ(digest.value, 0x1649ea4448e0264eull) << std::hex << digest.value;
#endif
}
