// A sim's route: the choice of the lift entry across floors and the four passes.
#include "sim/sim_route.h"

#include "sim/route_search.h"
#include "sim/route_waypoints.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

namespace {
// Turns a sim's world position and a target tile into waypoints on the floor where the sim stands.
// find_route checks its input, clears the old route and picks a goal: the target tile itself, or
// the nearest lift entry when the target is on another floor. The search, trace and waypoint
// passes then run in that order, handing their results on through globals such as
// g_route_waypoints, so only one route can be in work at a time.
constexpr i32 NO_LIFT_DISTANCE = 9999;

const cMap* mall_map() {
    return g_mall ? g_mall->map : nullptr;
}

} // namespace

bool lift_boarding_tile(const cLift* lift, bool up, i32 out[3]) {
    const i32* cell = nullptr;
    i32 above = 0;
    switch (lift->lift_kind) {
        case LIFT_STAIRS:
            cell = up ? lift->access_c : lift->access_d;
            break;
        case LIFT_ESCALATOR:
            // Both ends are recorded with the lower floor.
            cell = lift->access_a;
            above = up ? 0 : 1;
            break;
        case LIFT_ELEVATOR:
            cell = lift->access_c;
            break;
        default:
            return false;
    }
    out[0] = cell[0];
    out[1] = cell[1];
    // With access_a on floor 2, going up boards on floor 2 and going down on floor 3.
    out[2] = cell[2] + above;
    return true;
}

bool route_tile_of(const Vector3& p, i32* x, i32* floor, i32* z) {
    const cMap* map = mall_map();
    if (!map) return false;
    const f32 width = TILE_SIZE * map->rows, depth = TILE_SIZE * map->cols;
    const f32 height = FLOOR_HEIGHT * map->floor_count;
    // Written so that a NaN fails every test.
    if (!(p.x >= 0.0f && p.x < width && p.z >= 0.0f && p.z < depth && p.y >= 0.0f && p.y < height))
        return false;
    *x = static_cast<i32>(p.x) >> 2;
    *z = static_cast<i32>(p.z) >> 2;
    *floor = (static_cast<i32>(p.y) >> 2) + 1;
    // The shifts divide by 4 whatever the size constants are, so the results are tested again
    // here; x 9.7 gives tile 2 and y 5.0 gives floor 2.
    return *x < map->rows && *z < map->cols && *floor <= map->floor_count;
}

i32* SimRoute::nearest_lift_entry(i32 out[2], bool up) const {
    out[0] = out[1] = -1;
    i32 sx, sfloor, sz;
    if (!g_mall || !route_tile_of(position, &sx, &sfloor, &sz)) return out;
    i32 best = NO_LIFT_DISTANCE;
    for (const cListNode* n = g_mall->lifts; n; n = n->next) {
        const auto* lift = static_cast<const cLift*>(n);
        // An elevator goes only where a piece of its shaft is linked.
        if (lift->lift_kind == LIFT_ELEVATOR && (up ? !lift->above : !lift->below)) continue;
        i32 e[3];
        if (!lift_boarding_tile(lift, up, e) || e[2] != sfloor) continue;
        const i32 d = route_heuristic(e[0], e[1], sx, sz);
        // On equal distances the earlier lift in the list stays chosen.
        if (d < best) {
            best = d;
            out[0] = e[0];
            out[1] = e[1];
        }
    }
    return out;
}

bool SimRoute::find_route(i32 x, i32 floor, i32 z) {
    if (x < 0 || floor < 1 || z < 0) return false;
    cMap* map = g_mall ? g_mall->map : nullptr;
    if (!map) return false;
    // A named local lasts until whichever return ends the function; an unnamed temporary would be
    // gone before the search runs.
    const cRouteMapScope bound(map);
    target_point = Vector3(4.0f * x + 2.0f, (floor - 1) * 4.0f, 4.0f * z + 2.0f);
    // From here on a false return leaves an empty path, while the returns above leave the old one
    // in place.
    for (RouteRun& r : g_route_runs) r = RouteRun{};
    clear_route_lists();
    for (Vector2& p : path) p = Vector2(-1.0f, -1.0f);
    path_index = 0;

    const cTile* target = map->tile(x, z, floor);
    if (!target || !target->is_walkable()) return false;
    i32 sx, cur, sz;
    if (!route_tile_of(position, &sx, &cur, &sz)) return false;
    i32 tx = x, tz = z;
    // Only the walk to the lift is routed; target_point keeps the final tile on the other floor.
    if (floor != cur) {
        i32 entry[2];
        nearest_lift_entry(entry, floor > cur);
        if (entry[0] == -1) return false;
        tx = entry[0];
        tz = entry[1];
    }
    if (astar_search(sx, cur, sz, tx, cur, tz) == 0) return false;
    expand_route_runs(sx, cur, sz);
    // Waypoint 0 is the exact position, the start from which the next waypoint's line is judged;
    // the copy below begins at 1 and leaves it out.
    g_route_waypoints[0] = Vector2(position.x, position.z);
    build_route_waypoints(cur);
    for (i32 i = 1; i < SIM_PATH_LENGTH; ++i)
        if (g_route_waypoints[i].x > -1.0f) path[i] = g_route_waypoints[i];
    return true;
}
