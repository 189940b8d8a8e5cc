// Route smoothing and waypoints: the runs merged into the longest straight lines a thick line
// of sight allows (the corner tiles of the route), and the points the sim walks through: one
// random point in the last free tile of each stretch and, across partly covered tiles, a path
// through their sub-cells. Only waypoints 1 to 49 reach the sim, so the pass stops there.
#pragma once

#include "engine/platform/maths.h"
#include "sim/route_search.h"

class cTile;

constexpr i32 ROUTE_MAX_CORNERS = 51;
constexpr i32 ROUTE_MAX_WAYPOINTS = 100;
constexpr i32 ROUTE_LAST_WAYPOINT = 49; // the last entry that reaches the sim

struct RouteCorner {
    i32 x = 0, z = 0;
};

extern RouteCorner g_route_corners[ROUTE_MAX_CORNERS]; // not reset: scratch of one route, filled before it is
                                                       // read; (-1, -1): not filled
extern Vector2 g_route_waypoints[ROUTE_MAX_WAYPOINTS]; // not reset: scratch of one route, filled before it is
                                                       // read; (x, z); (-1, -1): not filled

// Whether the thick line of sight from tile a to tile e on the floor is clear.
bool route_line_clear(i32 floor, i32 ax, i32 az, i32 ex, i32 ez);
// Whether the sim's straight walk from a to b (world x, z) on the floor keeps to walkable tiles,
// crosses no wall, passes no tile corner beside an unwalkable tile or a wall, and no occupied
// sub-cell.
bool route_segment_clear(i32 floor, Vector2 a, Vector2 b);
// Whether the segment from a to b passes through the inside of an occupied sub-cell of tile
// (tx, tz).
bool route_crosses_subcells(const cTile* tile, i32 tx, i32 tz, Vector2 a, Vector2 b);
// The smoothing pass from the start tile over g_route_runs; fills g_route_corners.
void expand_route_runs(i32 sx, i32 floor, i32 sz);
// The waypoint pass over the corners; fills g_route_waypoints from entry 1 (the caller has set
// entry 0 to the sim's position).
void build_route_waypoints(i32 floor);
// Writes waypoint *w and advances *w, while *w is at most ROUTE_LAST_WAYPOINT.
void route_emit_waypoint(i32* w, f32 x, f32 z);
// Resets the first 50 corners and waypoints to -1.
void clear_route_lists();
