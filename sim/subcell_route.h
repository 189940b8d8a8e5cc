// Routes inside a partly covered tile: the entry and exit sub-cells, a small A* over the 4 x 4
// sub-cells (sharing the tile search's open list and run count), its trace, and the smoothed
// inner waypoints. Sub-cell (sx, sz) is byte 4 sx + sz of the tile; anything outside the 16
// sub-cells counts as occupied.
#pragma once

#include "sim/route_search.h"

class cTile;

extern RouteRun g_subcell_runs[ROUTE_MAX_RUNS]; // not reset: scratch of one sub-cell trace
extern u32 g_subcell_cost[16]; // not reset: scratch of one sub-cell trace; 0xFFFF: unreached (anything above
                               // 255 counts so)

// Entry and exit sub-cells (each coordinate 0 or 3) of the tile between the tile of the previous
// waypoint (x1, z1) and the tile the walk visits after it (x2, z2).
void subcell_entry_exit(i32 entry[2], i32 exit[2], i32 x1, i32 z1, i32 x2, i32 z2);
i32 subcell_step_cost(i32 sx, i32 sz, i32 dir, const cTile* tile);
bool subcell_blocked(i32 sx, i32 sz, i32 dir, const cTile* tile);
// Searches from the exit back to the entry and traces the runs; answers the run count.
u32 subcell_search(i32 ex, i32 ez, i32 xx, i32 xz, const cTile* tile);
i32 subcell_next_direction(i32 sx, i32 sz, i32 previous);
u32 trace_subcell_runs(i32 ex, i32 ez);
// Appends the inner waypoints of tile (tx, tz) to g_route_waypoints from *w on, advancing *w;
// stops when *w reaches 49.
void build_subcell_steps(i32* w, const cTile* tile, i32 tx, i32 tz, i32 ex, i32 ez);
