// The sub-cell search and the inner waypoints of a partly covered tile.
#include "sim/subcell_route.h"

#include "sim/route_heap.h"
#include "sim/route_line.h"
#include "sim/route_waypoints.h"
#include "world/tile.h"

// Finds a way through a single tile divided into 4 x 4 sub-cells and turns it into waypoints.
// subcell_search spreads costs from the exit towards the entry, and the trace follows falling
// costs from the entry back to the exit, storing straight runs. build_subcell_steps reads those
// runs, so it must be called before another search overwrites them. The heap and the run count are
// shared with the tile search, whose own values are lost here.
RouteRun g_subcell_runs[ROUTE_MAX_RUNS];
u32 g_subcell_cost[16];

namespace {
// Above any real cost: the exit has 1 and a way through 16 sub-cells adds at most 15.
constexpr u32 SUBCELL_UNREACHED = 0xFFFF;

inline bool inside(i32 sx, i32 sz) {
    return sx >= 0 && sx < 4 && sz >= 0 && sz < 4;
}

inline bool occupied(const cTile* tile, i32 sx, i32 sz) {
    return !inside(sx, sz) || tile->subcells[4 * sx + sz] != 0;
}

inline u32 cost_of(i32 sx, i32 sz) {
    return inside(sx, sz) ? g_subcell_cost[4 * sx + sz] : SUBCELL_UNREACHED;
}

// The thick line of sight inside a tile from a to e.
bool subcell_line_clear(const cTile* tile, i32 ax, i32 az, i32 ex, i32 ez) {
    return thick_line_clear(ax, az, ex, ez, false,
                            [tile](i32 sx, i32 sz, i32 dir) { return subcell_blocked(sx, sz, dir, tile); });
}
} // namespace

void subcell_entry_exit(i32 entry[2], i32 exit[2], i32 x1, i32 z1, i32 x2, i32 z2) {
    exit[0] = x1 < x2 ? 3 : 0;
    // Straight on from x1 = 5 to x2 = 7 enters at 0 and leaves at 3; the reverse enters at 3 and
    // leaves at 0. From 5 to 6, a turn, both are 3.
    entry[0] = (x2 - x1 == 1 || x1 - x2 >= 2) ? 3 : 0;
    exit[1] = z1 < z2 ? 3 : 0;
    entry[1] = (z2 - z1 == 1 || z1 - z2 >= 2) ? 3 : 0;
}

i32 subcell_step_cost(i32 sx, i32 sz, i32 dir, const cTile* tile) {
    if (!tile || dir < 0 || dir > 7 || occupied(tile, sx, sz)) return -1;
    if (dir < 4) return 1;
    // Both neighbours beside a diagonal must be free, so that it cannot cut a covered corner.
    if (occupied(tile, sx + g_dir_dx[dir], sz) || occupied(tile, sx, sz + g_dir_dz[dir])) return -1;
    return 1;
}

bool subcell_blocked(i32 sx, i32 sz, i32 dir, const cTile* tile) {
    return subcell_step_cost(sx, sz, dir, tile) == -1;
}

u32 subcell_search(i32 ex, i32 ez, i32 xx, i32 xz, const cTile* tile) {
    for (u32& c : g_subcell_cost) c = SUBCELL_UNREACHED;
    for (RouteRun& r : g_subcell_runs) r = RouteRun{};
    g_route_run_count = 0;
    if (!tile || !inside(ex, ez) || !inside(xx, xz)) return 0;
    g_subcell_cost[4 * xx + xz] = 1;
    const i32 h = route_heuristic(ex, ez, xx, xz);
    RouteHeap& heap = g_route_heap;
    heap.clear();
    heap.push(h + 1, 1, h, xx, xz);
    // A reference, so the loop's limit drops as soon as the entry is reached; until then it is
    // 0xFFFF and stops nothing.
    const u32& entry_cost = g_subcell_cost[4 * ex + ez];
    RouteNode n;
    while (heap.pop(&n)) {
        if (static_cast<u32>(n.f) > entry_cost) break;
        // The entry itself is not expanded, but other nodes of equal f still are.
        if (static_cast<u32>(n.f) == entry_cost && n.x == ex && n.z == ez) continue;
        for (i32 dir = 0; dir < 4; ++dir) {
            const i32 mx = n.x + g_dir_dx[dir], mz = n.z + g_dir_dz[dir];
            if (!inside(mx, mz)) continue;
            const i32 c = subcell_step_cost(mx, mz, dir, tile);
            if (c == -1) continue;
            const u32 ng = static_cast<u32>(n.g + c);
            u32& cm = g_subcell_cost[4 * mx + mz];
            // Only a strictly lower cost is queued, which keeps the search finite.
            if (ng >= cm) continue;
            const i32 nh = route_heuristic(ex, ez, mx, mz);
            heap.push(static_cast<i32>(ng) + nh, static_cast<i32>(ng), nh, mx, mz);
            cm = ng;
        }
    }
    return trace_subcell_runs(ex, ez);
}

i32 subcell_next_direction(i32 sx, i32 sz, i32 previous) {
    const u32 c = cost_of(sx, sz);
    // Cost 1 is the exit, where the trace ends.
    if (c == 1 || c > 255) return -1;
    return downhill_direction(sx, sz, c, previous, cost_of, [](i32, i32, i32) { return false; });
}

u32 trace_subcell_runs(i32 ex, i32 ez) {
    return trace_runs(g_subcell_runs, ex, ez, subcell_next_direction);
}

void build_subcell_steps(i32* w, const cTile* tile, i32 tx, i32 tz, i32 ex, i32 ez) {
    if (!tile || g_route_run_count == 0 || g_subcell_runs[0].steps == 0) return;
    const RouteRun* runs = g_subcell_runs;
    // (ax, az) is the last corner emitted, from which sight is tested; (px, pz) is the point being
    // tried, and u counts the steps of run i already taken.
    i32 ax = ex, az = ez, px = ex, pz = ez;
    i32 u = 0;
    i32 i = 0;
    // The point is the sub-cell's lower corner; where the walk there from the last waypoint
    // would clip a covered sub-cell beside that corner, its centre.
    const auto emit = [&] {
        if (*w < 1) return;
        Vector2 p(static_cast<f32>(4 * tx + px), static_cast<f32>(4 * tz + pz));
        // Needs the previous waypoint, hence the test of *w above.
        if (route_crosses_subcells(tile, tx, tz, g_route_waypoints[*w - 1], p))
            p = Vector2(p.x + 0.5f, p.y + 0.5f);
        route_emit_waypoint(w, p.x, p.y);
    };
    for (;;) {
        if (*w >= 49) return;
        // Finishes the part of the run that the last round backed away from.
        if (u < runs[i].steps) {
            px += g_dir_dx[runs[i].dir] * (runs[i].steps - u);
            pz += g_dir_dz[runs[i].dir] * (runs[i].steps - u);
        }
        if (++i == ROUTE_MAX_RUNS) return;
        const i32 n = runs[i].steps, d = runs[i].dir;
        if (n == 0) return; // the caller emits the exit
        px += g_dir_dx[d] * n;
        pz += g_dir_dz[d] * n;
        i32 b = 0;
        bool clean = true;
        // Tries the end of the next run, then steps back until the corner sees it. With n = 3 and
        // one step back, b is 1 and u becomes 2, so the next round walks the remaining step.
        while (!subcell_line_clear(tile, ax, az, px, pz)) {
            clean = false;
            px -= g_dir_dx[d];
            pz -= g_dir_dz[d];
            // Backed off the whole run: the point is at its start again, and u = 0 makes the next
            // round walk all of it.
            if (++b == n) break;
        }
        if (!clean) {
            emit();
            ax = px;
            az = pz;
        }
        u = n - b;
    }
}
