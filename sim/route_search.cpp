// The backward A* over one floor's tiles and the trace into straight runs.
#include "sim/route_search.h"

#include "sim/route_heap.h"
#include "world/map.h"
#include "world/tile.h"

#include <cstring>

const i32 g_dir_dx[8] = {0, 1, 0, -1, -1, 1, 1, -1};
const i32 g_dir_dz[8] = {-1, 0, 1, 0, -1, -1, 1, 1};

RouteRun g_route_runs[ROUTE_MAX_RUNS];
u32 g_route_run_count = 0;
cMap* g_route_map = nullptr;

i32 diagonal_of(i32 sx, i32 sz) {
    if (sx > 0) return sz > 0 ? 6 : 5;
    return sz > 0 ? 7 : 4;
}

namespace {
inline const cTile* tile_at(i32 x, i32 z, i32 floor) {
    return g_route_map ? g_route_map->tile(x, z, floor) : nullptr;
}

inline bool walkable(const cTile* t) {
    return t && t->is_walkable();
}

// The wall bits of the entered tile that block each direction.
constexpr u32 ENTRY_WALLS[8] = {
    TILE_WALL_0,
    TILE_WALL_3,
    TILE_WALL_2,
    TILE_WALL_1,
    TILE_WALL_0 | TILE_WALL_1,
    TILE_WALL_0 | TILE_WALL_3,
    TILE_WALL_2 | TILE_WALL_3,
    TILE_WALL_2 | TILE_WALL_1,
};
// The wall bits of the tile left by a diagonal step.
constexpr u32 EXIT_WALLS[8] = {0,
                               0,
                               0,
                               0,
                               TILE_WALL_2 | TILE_WALL_3,
                               TILE_WALL_1 | TILE_WALL_2,
                               TILE_WALL_0 | TILE_WALL_1,
                               TILE_WALL_0 | TILE_WALL_3};

// The cost cells of one floor, or null when the map has none for it.
u32* cost_floor(i32 floor) {
    if (!g_route_map || floor < 1 || floor > MAX_FLOORS) return nullptr;
    return g_route_map->cost_field[floor - 1];
}
} // namespace

i32 route_step_cost(i32 x, i32 floor, i32 z, i32 dir) {
    if (dir < 0 || dir > 7) return -1;
    const cTile* t = tile_at(x, z, floor);
    if (!walkable(t)) return -1;
    if (t->flags & ENTRY_WALLS[dir]) return -1;
    const i32 cost = t->has_sub_blocks ? 2 : 1;
    if (dir < 4) return cost;
    const i32 dx = g_dir_dx[dir], dz = g_dir_dz[dir];
    const i32 ox = x - dx, oz = z - dz;
    const cTile* o = tile_at(ox, oz, floor);
    if (!walkable(o) || (o->flags & EXIT_WALLS[dir])) return -1;
    if (!walkable(tile_at(ox + dx, oz, floor)) || !walkable(tile_at(ox, oz + dz, floor))) return -1;
    return cost;
}

bool route_step_blocked(i32 x, i32 floor, i32 z, i32 dir) {
    return route_step_cost(x, floor, z, dir) == -1;
}

i32 route_heuristic(i32 x1, i32 z1, i32 x2, i32 z2) {
    const i32 ax = x1 > x2 ? x1 - x2 : x2 - x1;
    const i32 az = z1 > z2 ? z1 - z2 : z2 - z1;
    if (ax == 0) return az;
    if ((x2 != 0 && z2 > z1) || (x2 == 0 && z2 < z1)) return ax + az - 1;
    return ax + az + 1;
}

u32 route_cost_at(i32 x, i32 floor, i32 z) {
    const u32* field = cost_floor(floor);
    if (!field || x < 0 || z < 0 || x >= g_route_map->rows || z >= g_route_map->cols) return ROUTE_UNREACHED;
    return field[static_cast<size_t>(x) * g_route_map->cols + z];
}

u32 astar_search(i32 sx, i32 sfloor, i32 sz, i32 tx, i32 tfloor, i32 tz) {
    u32* field = cost_floor(tfloor);
    const cMap* map = g_route_map;
    const auto inside = [map](i32 x, i32 z) { return x >= 0 && z >= 0 && x < map->rows && z < map->cols; };
    if (!field || !inside(tx, tz) || !inside(sx, sz)) {
        trace_route_runs(sx, sfloor, sz);
        return 0;
    }
    const i32 cols = map->cols;
    // Only this floor's cells are read by the passes that follow.
    std::memset(field, 0xff, static_cast<size_t>(map->rows) * cols * sizeof(u32));
    u32* const start = &field[static_cast<size_t>(sx) * cols + sz];
    field[static_cast<size_t>(tx) * cols + tz] = 1;
    const i32 h = route_heuristic(sx, sz, tx, tz);
    RouteHeap& heap = g_route_heap;
    heap.clear();
    heap.push(h + 1, 1, h, tx, tz);
    u32 result = 0;
    bool dropped = false;
    RouteNode n;
    while (heap.pop(&n)) {
        if (static_cast<u32>(n.f) > *start) {
            result = *start;
            break;
        }
        if (n.x == sx && n.z == sz && static_cast<u32>(n.f) == *start) {
            result = *start;
            continue;
        }
        // A node whose tile has since been reached more cheaply improves nothing: the cheaper
        // node came out first. Only a dropped push could have lost that node.
        if (!dropped && static_cast<u32>(n.g) > field[static_cast<size_t>(n.x) * cols + n.z]) continue;
        for (i32 dir = 0; dir < 4; ++dir) {
            const i32 mx = n.x + g_dir_dx[dir], mz = n.z + g_dir_dz[dir];
            if (!inside(mx, mz)) continue;
            u32& cm = field[static_cast<size_t>(mx) * cols + mz];
            // A step costs at least 1: a tile already reached that cheaply needs no look at all.
            if (cm <= static_cast<u32>(n.g) + 1) continue;
            const i32 c = route_step_cost(mx, tfloor, mz, dir);
            if (c == -1) continue;
            const u32 ng = static_cast<u32>(n.g + c);
            if (ng >= cm) continue;
            const i32 nh = route_heuristic(sx, sz, mx, mz);
            if (!heap.push(static_cast<i32>(ng) + nh, static_cast<i32>(ng), nh, mx, mz)) dropped = true;
            cm = ng;
        }
    }
    trace_route_runs(sx, sfloor, sz);
    return result;
}

i32 route_next_direction(i32 x, i32 floor, i32 z, i32 previous) {
    const u32 c = route_cost_at(x, floor, z);
    if (c == 1 || c == ROUTE_UNREACHED) return -1;
    return downhill_direction(
        x, z, c, previous, [floor](i32 mx, i32 mz) { return route_cost_at(mx, floor, mz); },
        [floor](i32 mx, i32 mz, i32 dir) { return route_step_blocked(mx, floor, mz, dir); });
}

u32 trace_route_runs(i32 sx, i32 sfloor, i32 sz) {
    const u32 count = trace_runs(g_route_runs, sx, sz, [sfloor](i32 x, i32 z, i32 previous) {
        return route_next_direction(x, sfloor, z, previous);
    });
    for (u32 i = count; i < ROUTE_MAX_RUNS; ++i) g_route_runs[i] = RouteRun{};
    return count;
}
