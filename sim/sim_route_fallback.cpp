// A plain breadth-first route over the tile grid (tile centres as waypoints, through the nearest
// lift entry for another floor), standing in for the route search until it arrives; remove this
// file when cSim::find_route comes with it.
#include "engine/platform/maths.h"

#include <algorithm>
#include <cstdlib>
#include "sim/sim.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <vector>

namespace {

constexpr i32 DX[4] = {0, 1, 0, -1}; // sides 0 +z, 1 +x, 2 -z, 3 -x
constexpr i32 DZ[4] = {1, 0, -1, 0};

bool can_cross(const cTile* a, const cTile* b, i32 side) {
    if (!b || !b->is_walkable()) return false;
    if (a->flags & (2u << side)) return false;
    return !(b->flags & (2u << ((side + 2) & 3)));
}

// The lift entry on this floor that leads towards target_floor, nearest first in list order.
bool lift_entry(i32 floor, i32 target_floor, i32 from_x, i32 from_z, i32* ex, i32* ez) {
    if (!g_mall) return false;
    const bool up = target_floor > floor;
    i32 best = -1;
    for (cListNode* n = g_mall->lifts; n; n = n->next) {
        auto* l = static_cast<cLift*>(n);
        const i32* e = nullptr;
        if (l->lift_kind == LIFT_STAIRS)
            e = up ? l->access_c : l->access_d;
        else if (l->lift_kind == LIFT_ESCALATOR)
            e = up ? l->access_a : l->access_b;
        else if (l->lift_kind == LIFT_ELEVATOR && (up ? l->above : l->below))
            e = l->access_c;
        if (!e || e[2] != floor) continue;
        const i32 d = std::abs(e[0] - from_x) + std::abs(e[1] - from_z);
        if (best < 0 || d < best) {
            best = d;
            *ex = e[0];
            *ez = e[1];
        }
    }
    return best >= 0;
}

} // namespace

bool cSim::find_route(i32 x, i32 floor_, i32 z) {
    for (SimPathPoint& p : path) p = SimPathPoint();
    path_index = 0;
    if (x < 0 || floor_ < 1 || z < 0 || !g_map) return false;
    target_point = Vector3(4.0f * x + 2, 4.0f * (floor_ - 1), 4.0f * z + 2);
    const cTile* target = g_map->tile(x, z, floor_);
    if (!target || !target->is_walkable()) return false;
    const i32 f = floor();
    i32 gx = x, gz = z;
    if (floor_ != f && !lift_entry(f, floor_, tile_x(), tile_z(), &gx, &gz)) return false;
    const i32 rows = g_map->rows, cols = g_map->cols;
    const i32 sx = tile_x(), sz = tile_z();
    const cTile* start = g_map->tile(sx, sz, f);
    if (!start) return false;
    std::vector<i32> from(static_cast<size_t>(rows * cols), -1);
    std::vector<i32> queue;
    from[sx * cols + sz] = sx * cols + sz;
    queue.push_back(sx * cols + sz);
    for (size_t q = 0; q < queue.size(); ++q) {
        const i32 cx = queue[q] / cols, cz = queue[q] % cols;
        if (cx == gx && cz == gz) break;
        const cTile* a = g_map->tile(cx, cz, f);
        for (i32 s = 0; s < 4; ++s) {
            const i32 nx = cx + DX[s], nz = cz + DZ[s];
            if (nx < 0 || nz < 0 || nx >= rows || nz >= cols || from[nx * cols + nz] >= 0) continue;
            const cTile* b = g_map->tile(nx, nz, f);
            // The lift entry itself may be a lift access cell that is not walkable ground.
            if (!(nx == gx && nz == gz && b) && !can_cross(a, b, s)) continue;
            from[nx * cols + nz] = queue[q];
            queue.push_back(nx * cols + nz);
        }
    }
    if (from[gx * cols + gz] < 0) return false;
    std::vector<i32> cells;
    for (i32 c = gx * cols + gz; c != sx * cols + sz; c = from[c]) cells.push_back(c);
    const i32 n = std::min<i32>(static_cast<i32>(cells.size()), SIM_PATH_SIZE - 1);
    for (i32 i = 0; i < n; ++i) {
        const i32 c = cells[cells.size() - 1 - i];
        path[i + 1].x = 4.0f * (c / cols) + 2;
        path[i + 1].z = 4.0f * (c % cols) + 2;
    }
    path[0].x = position.x;
    path[0].z = position.z;
    waypoint = position; // the next update takes entry 1
    return true;
}
