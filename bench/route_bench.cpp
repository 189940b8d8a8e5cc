// Route finding on the three-floor demo mall: one whole route between far corners of a floor,
// beside a plain breadth-first search over the same tiles and walls (the floor any complete
// search pays), and 1,000 routes between random reachable tiles of the busy ground floor.
#include "engine/platform/random.h"
#include "sim/game_loop.h"
#include "sim/route_search.h"
#include "sim/sim_route.h"
#include "support/demo_mall.h"
#include "support/headless.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr i32 FLOOR = 2;
constexpr i32 SX = 3, SZ = 3, TX = 46, TZ = 46;

struct DemoMall {
    DemoMall() : game(std::make_unique<cHeadlessGame>()) {
        if (start_new_game()) draw_demo_mall_3_floors(g_map);
    }
    ~DemoMall() { finish_game(); }
    std::unique_ptr<cHeadlessGame> game;
};

SimRoute walker(i32 x, i32 z, i32 floor) {
    SimRoute s;
    s.position = Vector3(4.0f * x + 2.0f, 4.0f * (floor - 1), 4.0f * z + 2.0f);
    return s;
}

// Breadth-first from (sx, sz) until (tx, tz) is taken from the queue, across walkable tiles and
// sides without walls; the queue and the marks are allocated once.
struct BreadthFirst {
    std::vector<u32> mark = std::vector<u32>(MAP_SIZE * MAP_SIZE, 0);
    std::vector<std::pair<i32, i32>> queue = std::vector<std::pair<i32, i32>>(MAP_SIZE * MAP_SIZE);
    u32 stamp = 0;
    size_t reached = 0; // tiles the last run put in the queue

    bool run(const cMap* map, i32 floor, i32 sx, i32 sz, i32 tx, i32 tz) {
        static const i32 DX[4] = {0, 1, 0, -1}, DZ[4] = {-1, 0, 1, 0};
        ++stamp;
        size_t head = 0, tail = 0;
        queue[tail++] = {sx, sz};
        mark[static_cast<size_t>(sx) * map->cols + sz] = stamp;
        while (head < tail) {
            const auto [x, z] = queue[head++];
            if (x == tx && z == tz) {
                reached = tail;
                return true;
            }
            for (i32 d = 0; d < 4; ++d) {
                const i32 nx = x + DX[d], nz = z + DZ[d];
                const cTile* n = map->tile(nx, nz, floor);
                if (!n || !n->is_walkable() || (n->flags & tile_wall_bit((d + 2) % 4))) continue;
                u32& m = mark[static_cast<size_t>(nx) * map->cols + nz];
                if (m == stamp) continue;
                m = stamp;
                queue[tail++] = {nx, nz};
            }
        }
        reached = tail;
        return false;
    }
};
// The tiles of the floor that the last route search gave a cost value.
i32 tiles_reached(i32 floor) {
    i32 n = 0;
    for (i32 x = 0; x < g_map->rows; ++x)
        for (i32 z = 0; z < g_map->cols; ++z) n += route_cost_at(x, floor, z) != ROUTE_UNREACHED;
    return n;
}
} // namespace

static void RouteSearch(benchmark::State& state) {
    DemoMall demo;
    SimRoute s = walker(SX, SZ, FLOOR);
    for (auto _ : state) benchmark::DoNotOptimize(s.find_route(TX, FLOOR, TZ));
    if (!s.find_route(TX, FLOOR, TZ)) state.SkipWithError("no route between the corners");
    const cRouteMapScope bound(g_map);
    state.counters["tiles"] = tiles_reached(FLOOR);
}
BENCHMARK(RouteSearch)->Unit(benchmark::kMicrosecond);

// The tile search alone (with its trace), without the smoothing and the waypoints of a route.
static void RouteTileSearch(benchmark::State& state) {
    DemoMall demo;
    const cRouteMapScope bound(g_map);
    for (auto _ : state) benchmark::DoNotOptimize(astar_search(SX, FLOOR, SZ, TX, FLOOR, TZ));
    if (!astar_search(SX, FLOOR, SZ, TX, FLOOR, TZ)) state.SkipWithError("no route between the corners");
    state.counters["tiles"] = tiles_reached(FLOOR);
}
BENCHMARK(RouteTileSearch)->Unit(benchmark::kMicrosecond);

static void PlainBfs(benchmark::State& state) {
    DemoMall demo;
    BreadthFirst bfs;
    for (auto _ : state) benchmark::DoNotOptimize(bfs.run(g_map, FLOOR, SX, SZ, TX, TZ));
    if (!bfs.run(g_map, FLOOR, SX, SZ, TX, TZ)) state.SkipWithError("no path between the corners");
    state.counters["tiles"] = static_cast<double>(bfs.reached);
}
BENCHMARK(PlainBfs)->Unit(benchmark::kMicrosecond);

// 1,000 routes between random tiles of the ground floor that the plain search can join.
static void RouteSearch1000(benchmark::State& state) {
    DemoMall demo;
    const i32 saved = g_random_state;
    BreadthFirst bfs;
    std::vector<std::pair<i32, i32>> walkable;
    for (i32 x = 0; x < MAP_SIZE; ++x)
        for (i32 z = 0; z < MAP_SIZE; ++z)
            if (const cTile* t = g_map->tile(x, z, 1); t && t->is_walkable()) walkable.emplace_back(x, z);
    struct Pair {
        std::pair<i32, i32> from, to;
    };
    std::vector<Pair> pairs;
    while (pairs.size() < 1000) {
        const auto a = walkable[static_cast<size_t>(random_range(0, static_cast<i32>(walkable.size()) - 1))];
        const auto b = walkable[static_cast<size_t>(random_range(0, static_cast<i32>(walkable.size()) - 1))];
        if (bfs.run(g_map, 1, a.first, a.second, b.first, b.second)) pairs.push_back({a, b});
    }
    for (auto _ : state) {
        i32 found = 0;
        for (const Pair& p : pairs) {
            SimRoute s = walker(p.from.first, p.from.second, 1);
            found += s.find_route(p.to.first, 1, p.to.second);
        }
        if (found != 1000) state.SkipWithError("a reachable tile got no route");
    }
    g_random_state = saved;
}
BENCHMARK(RouteSearch1000)->Unit(benchmark::kMillisecond);
