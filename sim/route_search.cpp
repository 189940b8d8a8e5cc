// The backward A* over one floor's tiles and the trace into straight runs.
#include "sim/route_search.h"

#include "sim/route_heap.h"
#include "world/map.h"
#include "world/tile.h"

#include <cstring>
#include <type_traits>
#include <vector>

const i32 g_dir_dx[8] = {0, 1, 0, -1, -1, 1, 1, -1};
const i32 g_dir_dz[8] = {-1, 0, 1, 0, -1, -1, 1, 1};

RouteRun g_route_runs[ROUTE_MAX_RUNS];
u32 g_route_run_count = 0;
cMap* g_route_map = nullptr;
RouteStepCells g_route_step_cells;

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

static_assert(TILE_WALL_0 == route_wall_bit(0) && TILE_WALL_1 == route_wall_bit(1) &&
                  TILE_WALL_2 == route_wall_bit(2) && TILE_WALL_3 == route_wall_bit(3),
              "the step cells hold the tiles' wall bits");
constexpr const u32* ENTRY_WALLS = ROUTE_ENTRY_WALLS;
constexpr const u32* EXIT_WALLS = ROUTE_EXIT_WALLS;

constexpr u8 STEP_READ = RouteStepCells::READ, STEP_OPEN = RouteStepCells::OPEN,
             STEP_COST_2 = RouteStepCells::COST_2;
static_assert((TILE_WALLS & (STEP_READ | STEP_OPEN | STEP_COST_2)) == 0,
              "the wall bits fit beside the marks");
std::vector<u8> g_step_info; // the storage of g_route_step_cells; grows with the map only

u8 read_step_info(const cTile* t) {
    if (!t) return STEP_READ;
    // The walls of a tile that cannot be entered still bound its neighbours' walks.
    if (!t->is_walkable()) return static_cast<u8>(STEP_READ | (t->flags & TILE_WALLS));
    return static_cast<u8>(STEP_READ | STEP_OPEN | (t->has_sub_blocks ? STEP_COST_2 : 0) |
                           (t->flags & TILE_WALLS));
}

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

u8 route_step_cell_of(const cTile* tile) {
    return read_step_info(tile);
}

u8 route_step_cell_read(i32 x, i32 z) {
    RouteStepCells& s = g_route_step_cells;
    u8& c = s.cells[static_cast<ptrdiff_t>(x + 1) * s.stride + z + 1];
    c = read_step_info(tile_at(x, z, s.floor));
    return c;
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
    g_route_step_cells.floor = 0;
    if (!field || !inside(tx, tz) || !inside(sx, sz)) {
        trace_route_runs(sx, sfloor, sz);
        return 0;
    }
    const i32 cols = map->cols;
    const size_t cells = static_cast<size_t>(map->rows) * cols;
    // Only this floor's cells are read by the passes that follow.
    std::memset(field, 0xff, cells * sizeof(u32));
    const i32 info_cols = cols + 2;
    const size_t info_cells = static_cast<size_t>(map->rows + 2) * info_cols;
    if (g_step_info.size() < info_cells) g_step_info.resize(info_cells); // grows with the map only
    u8* const info = g_step_info.data();
    g_route_step_cells = RouteStepCells{info, info_cols, map->rows, cols, tfloor};
    // The map's tiles of the floor lie in the same frame (a null border), so a step cell and its
    // tile share an offset.
    cTile* const* const tiles = map->floors[tfloor - 1];
    std::memset(info, STEP_READ, static_cast<size_t>(info_cols));                          // row -1
    std::memset(info + info_cells - info_cols, STEP_READ, static_cast<size_t>(info_cols)); // row rows
    for (i32 x = 0; x < map->rows; ++x) {
        u8* row = info + static_cast<size_t>(x + 1) * info_cols;
        std::memset(row + 1, 0, static_cast<size_t>(cols));
        row[0] = row[cols + 1] = STEP_READ; // columns -1 and cols
    }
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
        // route_step_cost for the four straight directions, each tile read once, in direction
        // order 0 to 3; the offsets are the neighbour's in the framed step cells and in the costs.
        const ptrdiff_t here = static_cast<ptrdiff_t>(n.x + 1) * info_cols + n.z + 1;
        u8* const here_step = info + here;
        u32* const here_cost = field + static_cast<ptrdiff_t>(n.x) * cols + n.z;
        const u32 g = static_cast<u32>(n.g);
        const auto relax = [&](auto dir_constant, ptrdiff_t step_offset, ptrdiff_t cost_offset) {
            constexpr i32 dir = decltype(dir_constant)::value;
            constexpr i32 DX[4] = {0, 1, 0, -1}, DZ[4] = {-1, 0, 1, 0};
            const i32 mx = n.x + DX[dir], mz = n.z + DZ[dir];
            u8& step = here_step[step_offset];
            if (!step) step = read_step_info(tiles ? tiles[here + step_offset] : nullptr);
            if (!(step & STEP_OPEN) || (step & ENTRY_WALLS[dir])) return;
            u32& cm = here_cost[cost_offset];
            const u32 ng = g + ((step & STEP_COST_2) ? 2u : 1u);
            if (ng >= cm) return;
            cm = ng;
            const i32 nh = route_heuristic(sx, sz, mx, mz);
            // Past the start's cost value a node could only come out to end the search, which the
            // start's own node (of the largest g for its total) would have ended first: it stays
            // out of the heap. The cost value above is still what the trace reads.
            if (ng + static_cast<u32>(nh) > *start) return;
            if (!heap.push(static_cast<i32>(ng) + nh, static_cast<i32>(ng), nh, mx, mz)) dropped = true;
        };
        relax(std::integral_constant<i32, 0>{}, -1, -1);
        relax(std::integral_constant<i32, 1>{}, info_cols, cols);
        relax(std::integral_constant<i32, 2>{}, 1, 1);
        relax(std::integral_constant<i32, 3>{}, -info_cols, -cols);
    }
    if (sfloor != tfloor) {
        trace_route_runs(sx, sfloor, sz);
        return result;
    }
    // The trace of trace_route_runs, reading the cost cells and the step cells directly.
    const i32 rows = map->rows;
    const auto cost_at = [field, rows, cols](i32 x, i32 z) {
        return x < 0 || z < 0 || x >= rows || z >= cols ? ROUTE_UNREACHED
                                                        : field[static_cast<size_t>(x) * cols + z];
    };
    const auto blocked = [info, info_cols](i32 x, i32 z, i32 dir) {
        // Inside the frame: a neighbour of a tile of the grid.
        u8& step = info[static_cast<ptrdiff_t>(x + 1) * info_cols + z + 1];
        if (!step) step = read_step_info(tile_at(x, z, g_route_step_cells.floor));
        return !(step & STEP_OPEN) || (step & ENTRY_WALLS[dir]);
    };
    const u32 count = trace_runs(g_route_runs, sx, sz, [&](i32 x, i32 z, i32 previous) {
        const u32 c = cost_at(x, z);
        if (c == 1 || c == ROUTE_UNREACHED) return -1;
        return downhill_direction(x, z, c, previous, cost_at, blocked);
    });
    for (u32 i = count; i < ROUTE_MAX_RUNS; ++i) g_route_runs[i] = RouteRun{};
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
