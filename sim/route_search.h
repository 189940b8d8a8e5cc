// Route search on the tile grid of one floor: the step costs, the estimate, the backward A*
// from the target that leaves a cost value in every tile it reached, and the trace down those
// values into at most 50 straight runs. Every tile and cost cell is read through bounds checks:
// anything outside the grid or the floors counts as blocked or unreached.
#pragma once

#include "engine/platform/types.h"

class cMap;
class cTile;

constexpr i32 ROUTE_MAX_RUNS = 50;
constexpr u32 ROUTE_UNREACHED = 0xFFFFFFFFu;

// The eight grid directions: 0 (0,-1), 1 (+1,0), 2 (0,+1), 3 (-1,0), then the diagonals
// 4 (-1,-1), 5 (+1,-1), 6 (+1,+1), 7 (-1,+1). The searches use 0 to 3.
extern const i32 g_dir_dx[8];
extern const i32 g_dir_dz[8];
// The diagonal of a sign pair (sx, sz), each +1 or -1.
i32 diagonal_of(i32 sx, i32 sz);

// A straight piece of a route.
struct RouteRun {
    i32 steps = 0;
    i32 dir = 0;
};

extern RouteRun g_route_runs[ROUTE_MAX_RUNS]; // not reset: scratch of one route search
extern u32 g_route_run_count; // not reset: scratch of one route search; shared with the sub-cell trace
extern cMap* g_route_map;     // the map the passes read; null outside a route being built

// What a step needs of each tile of the floor searched last, read from the tile once: its wall
// bits (TILE_WALLS), whether it can be entered and whether entering it costs 2; zero when not read
// yet. The cells lie in a frame one cell wide that is never open, so a step off the grid needs no
// test of its own. They hold for the floor of the last search while its map scope lasts: the map
// is not edited while a route is built.
struct RouteStepCells {
    static constexpr u8 READ = 0x80, OPEN = 0x40, COST_2 = 0x20;
    u8* cells = nullptr; // (rows + 2) x (cols + 2): tile (x, z) at (x + 1) * stride + z + 1
    i32 stride = 0, rows = 0, cols = 0;
    i32 floor = 0; // 0: none holds
};
extern RouteStepCells g_route_step_cells; // not reset: scratch of one route, dropped with its map scope

// Binds the map the passes read for the life of the scope, so that no pointer to a map outlives
// the route (a new game or a load deletes the map).
class cRouteMapScope {
  public:
    explicit cRouteMapScope(cMap* map) : previous(g_route_map) {
        g_route_map = map;
        g_route_step_cells.floor = 0;
    }
    ~cRouteMapScope() {
        g_route_map = previous;
        g_route_step_cells.floor = 0;
    }
    cRouteMapScope(const cRouteMapScope&) = delete;
    cRouteMapScope& operator=(const cRouteMapScope&) = delete;

  private:
    cMap* previous;
};

// The trace's step rule on either grid: from a cell of cost value c, the direction (0 to 3) of
// the neighbour of lowest cost below c that the walk may step into, keeping the previous direction
// on a tie; -1 when there is none.
template <class CostAt, class Blocked>
i32 downhill_direction(i32 x, i32 z, u32 c, i32 previous, CostAt&& cost_at, Blocked&& blocked) {
    i32 best = -1;
    u32 best_cost = c;
    bool previous_ties = false;
    for (i32 dir = 0; dir < 4; ++dir) {
        const i32 mx = x + g_dir_dx[dir], mz = z + g_dir_dz[dir];
        const u32 cm = cost_at(mx, mz);
        if (cm >= c || blocked(mx, mz, dir)) continue;
        if (cm < best_cost) {
            best_cost = cm;
            best = dir;
            previous_ties = dir == previous;
        } else if (cm == best_cost && dir == previous) {
            previous_ties = true;
        }
    }
    return previous_ties ? previous : best;
}

// Follows next(x, z, previous) from (x, z) into at most ROUTE_MAX_RUNS straight runs; answers the
// run count, also left in g_route_run_count.
template <class Next> u32 trace_runs(RouteRun* runs, i32 x, i32 z, Next&& next) {
    g_route_run_count = 0;
    i32 d = next(x, z, -1);
    while (d != -1 && g_route_run_count < ROUTE_MAX_RUNS) {
        i32 steps = 0;
        i32 n;
        do {
            x += g_dir_dx[d];
            z += g_dir_dz[d];
            ++steps;
            n = next(x, z, d);
        } while (n == d);
        runs[g_route_run_count++] = RouteRun{steps, d};
        d = n;
    }
    return g_route_run_count;
}

// The cost of stepping into tile (x, z) in direction dir, coming from (x - dx, z - dz): 1, 2 for
// a partly covered tile, -1 when blocked.
i32 route_step_cost(i32 x, i32 floor, i32 z, i32 dir);
bool route_step_blocked(i32 x, i32 floor, i32 z, i32 dir);
// The step cell of a tile (null: none): what route_step_cell reads from it.
u8 route_step_cell_of(const cTile* tile);
// The step cell of tile (x, z), read from the tile when not read yet; (x, z) lies inside the
// frame.
u8 route_step_cell_read(i32 x, i32 z);
inline u8 route_step_cell(i32 x, i32 z) {
    const RouteStepCells& s = g_route_step_cells;
    if (x < -1 || z < -1 || x > s.rows || z > s.cols) return RouteStepCells::READ;
    const u8 c = s.cells[static_cast<ptrdiff_t>(x + 1) * s.stride + z + 1];
    return c ? c : route_step_cell_read(x, z);
}
// The wall bit of side s of a tile, as the tiles and the step cells hold it.
constexpr u32 route_wall_bit(i32 side) {
    return 2u << side;
}
// The wall bits of the entered tile that block each direction.
inline constexpr u32 ROUTE_ENTRY_WALLS[8] = {
    route_wall_bit(0),
    route_wall_bit(3),
    route_wall_bit(2),
    route_wall_bit(1),
    route_wall_bit(0) | route_wall_bit(1),
    route_wall_bit(0) | route_wall_bit(3),
    route_wall_bit(2) | route_wall_bit(3),
    route_wall_bit(2) | route_wall_bit(1),
};
// The wall bits of the tile left by a diagonal step.
inline constexpr u32 ROUTE_EXIT_WALLS[8] = {0,
                                            0,
                                            0,
                                            0,
                                            route_wall_bit(2) | route_wall_bit(3),
                                            route_wall_bit(1) | route_wall_bit(2),
                                            route_wall_bit(0) | route_wall_bit(1),
                                            route_wall_bit(0) | route_wall_bit(3)};
// route_step_blocked on the floor of the step cells, read through them.
inline bool route_step_cells_blocked(i32 x, i32 z, i32 dir) {
    const u8 t = route_step_cell(x, z);
    if (!(t & RouteStepCells::OPEN) || (t & ROUTE_ENTRY_WALLS[dir])) return true;
    if (dir < 4) return false;
    const i32 ox = x - g_dir_dx[dir], oz = z - g_dir_dz[dir];
    const u8 o = route_step_cell(ox, oz);
    return !(o & RouteStepCells::OPEN) || (o & ROUTE_EXIT_WALLS[dir]) ||
           !(route_step_cell(x, oz) & RouteStepCells::OPEN) ||
           !(route_step_cell(ox, z) & RouteStepCells::OPEN);
}
// Whether the step cells hold for the floor.
inline bool route_step_cells_hold(i32 floor) {
    return floor >= 1 && g_route_step_cells.floor == floor;
}
inline i32 route_heuristic(i32 x1, i32 z1, i32 x2, i32 z2) {
    const i32 ax = x1 > x2 ? x1 - x2 : x2 - x1;
    const i32 az = z1 > z2 ? z1 - z2 : z2 - z1;
    if (ax == 0) return az;
    if ((x2 != 0 && z2 > z1) || (x2 == 0 && z2 < z1)) return ax + az - 1;
    return ax + az + 1;
}
// The cost value of a tile; ROUTE_UNREACHED outside the grid.
u32 route_cost_at(i32 x, i32 floor, i32 z);
// The search from the target back to the start, ending with the trace; the start's cost value
// when it was reached, else 0.
u32 astar_search(i32 sx, i32 sfloor, i32 sz, i32 tx, i32 tfloor, i32 tz);
// The direction (0 to 3) in which the trace leaves tile (x, z); -1 at the target or off the
// reached tiles.
i32 route_next_direction(i32 x, i32 floor, i32 z, i32 previous);
// Fills g_route_runs from the start tile; answers the run count.
u32 trace_route_runs(i32 sx, i32 sfloor, i32 sz);
