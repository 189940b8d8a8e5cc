// The smoothing of the tile runs and the waypoint pass.
#include "sim/route_waypoints.h"

#include "engine/platform/random.h"
#include "sim/subcell_route.h"
#include "world/map.h"
#include "world/tile.h"

RouteCorner g_route_corners[ROUTE_MAX_CORNERS];
Vector2 g_route_waypoints[ROUTE_MAX_WAYPOINTS];

namespace {
constexpr i32 MAX_CORNER_INDEX = 49;
constexpr i32 MAX_SEGMENT = 47;

// The tile of a world coordinate; -1 for anything below 0 or not a number.
i32 tile_of(f32 v) {
    if (!(v >= 0.0f) || v >= 65536.0f) return -1;
    return static_cast<i32>(v) >> 2;
}
} // namespace

void route_emit_waypoint(i32* w, f32 x, f32 z) {
    if (*w < 0 || *w > ROUTE_LAST_WAYPOINT) return;
    g_route_waypoints[*w] = Vector2(x, z);
    ++*w;
}

void clear_route_lists() {
    for (i32 i = 0; i < 50; ++i) {
        g_route_corners[i] = RouteCorner{-1, -1};
        g_route_waypoints[i] = Vector2(-1.0f, -1.0f);
    }
}

bool route_line_clear(i32 floor, i32 ax, i32 az, i32 ex, i32 ez) {
    const i32 ddx = 2 * (ex > ax ? ex - ax : ax - ex), ddz = 2 * (ez > az ? ez - az : az - ez);
    const i32 sx = ex >= ax ? 1 : -1, sz = ez >= az ? 1 : -1;
    const i32 xdir = sx > 0 ? 1 : 3, zdir = sz > 0 ? 2 : 0, diag = diagonal_of(sx, sz);
    i32 px = ax, pz = az;
    if (ddx < ddz) {
        i32 err = ddz / 2;
        for (i32 n = ddz / 2; n > 0; --n) {
            pz += sz;
            if (route_step_blocked(px, floor, pz, zdir)) return false;
            err += ddx;
            if (err >= ddz) {
                if (route_step_blocked(px, floor, pz + sz, zdir)) return false;
                px += sx;
                for (i32 k = 1; k <= 2; ++k) {
                    const i32 qz = pz - k * sz;
                    const bool straight = qz == az || qz <= 0;
                    if (route_step_blocked(px, floor, qz, straight ? xdir : diag)) return false;
                }
                if (route_step_blocked(px, floor, pz, diag)) return false;
                err -= ddz;
            }
        }
    } else {
        i32 err = ddx / 2;
        for (i32 n = ddx / 2; n > 0; --n) {
            px += sx;
            if (route_step_blocked(px, floor, pz, xdir)) return false;
            err += ddz;
            if (err >= ddx) {
                if (route_step_blocked(px + sx, floor, pz, xdir)) return false;
                pz += sz;
                for (i32 k = 1; k <= 2; ++k) {
                    const i32 qx = px - k * sx;
                    const bool straight = qx == ax || qx <= 0;
                    if (route_step_blocked(qx, floor, pz, straight ? zdir : diag)) return false;
                }
                if (route_step_blocked(px, floor, pz, diag)) return false;
                err -= ddx;
            }
        }
    }
    return true;
}

void expand_route_runs(i32 sx, i32 floor, i32 sz) {
    const RouteRun* runs = g_route_runs;
    RouteCorner a{sx, sz}, e{sx, sz};
    g_route_corners[0] = a;
    i32 u = 0, i = 0, m = 0;
    if (runs[0].steps == 0) {
        g_route_corners[1] = e;
        return;
    }
    for (;;) {
        if (m >= MAX_CORNER_INDEX) {
            g_route_corners[m + 1] = e;
            return;
        }
        if (u < runs[i].steps) {
            e.x += g_dir_dx[runs[i].dir] * (runs[i].steps - u);
            e.z += g_dir_dz[runs[i].dir] * (runs[i].steps - u);
        }
        if (++i == ROUTE_MAX_RUNS) {
            // A cut route ends at its last corner and is routed again from there; when every run
            // merged into one line, that line's end is the only corner that makes progress.
            if (m == 0) g_route_corners[1] = e;
            return;
        }
        const i32 n = runs[i].steps, d = runs[i].dir;
        i32 b = 0;
        bool clean = true;
        if (n > 0) {
            e.x += g_dir_dx[d] * n;
            e.z += g_dir_dz[d] * n;
            while (!route_line_clear(floor, a.x, a.z, e.x, e.z)) {
                clean = false;
                e.x -= g_dir_dx[d];
                e.z -= g_dir_dz[d];
                if (++b == n) break;
            }
        }
        if (!clean || n == 0) {
            g_route_corners[++m] = e;
            a = e;
        }
        u = n - b;
        if (n == 0) {
            g_route_corners[m + 1] = e;
            return;
        }
    }
}

namespace {
struct WaypointWalk {
    i32 floor;
    i32* w;
    bool has_pending = false;
    i32 pending_x = 0, pending_z = 0;

    void emit_random_in(i32 tx, i32 tz) {
        const f32 x = random_float() * 3.0f + static_cast<f32>(4 * tx) + 0.5f;
        const f32 z = random_float() * 3.0f + static_cast<f32>(4 * tz) + 0.5f;
        route_emit_waypoint(w, x, z);
    }
    void flush() {
        if (!has_pending) return;
        emit_random_in(pending_x, pending_z);
        has_pending = false;
    }
    // A tile of the segment; (nx, nz) is the tile the walk goes to after it.
    void visit(i32 tx, i32 tz, bool major, i32 nx, i32 nz) {
        const cTile* t = g_route_map->tile(tx, tz, floor);
        if (!t) return;
        if (!t->has_sub_blocks) {
            has_pending = true;
            pending_x = tx;
            pending_z = tz;
            return;
        }
        flush();
        if (*w < 1) return;
        const Vector2 last = g_route_waypoints[*w - 1];
        i32 entry[2], exit[2];
        subcell_entry_exit(entry, exit, tile_of(last.x), tile_of(last.y), nx, nz);
        route_emit_waypoint(w, static_cast<f32>(4 * tx + entry[0]) + 0.5f,
                            static_cast<f32>(4 * tz + entry[1]) + 0.5f);
        if (!major) return;
        subcell_search(entry[0], entry[1], exit[0], exit[1], t);
        build_subcell_steps(w, t, tx, tz, entry[0], entry[1]);
        route_emit_waypoint(w, static_cast<f32>(4 * tx + exit[0]) + 0.5f,
                            static_cast<f32>(4 * tz + exit[1]) + 0.5f);
    }
    bool full() const { return *w > ROUTE_LAST_WAYPOINT; }
};
} // namespace

void build_route_waypoints(i32 floor) {
    if (!g_route_map || g_route_corners[1].x < 0) return;
    i32 w = 1;
    WaypointWalk walk{floor, &w};
    for (i32 k = 0; k <= MAX_SEGMENT && g_route_corners[k + 1].x >= 0; ++k) {
        const RouteCorner a = g_route_corners[k], e = g_route_corners[k + 1];
        const i32 ddx = 2 * (e.x > a.x ? e.x - a.x : a.x - e.x),
                  ddz = 2 * (e.z > a.z ? e.z - a.z : a.z - e.z);
        const i32 sx = e.x >= a.x ? 1 : -1, sz = e.z >= a.z ? 1 : -1;
        i32 px = a.x, pz = a.z;
        walk.has_pending = false;
        if (ddx < ddz) {
            i32 err = ddz / 2;
            for (i32 n = ddz / 2; n > 0 && !walk.full(); --n) {
                pz += sz;
                const bool overflow = err + ddx >= ddz;
                walk.visit(px, pz, true, px + (overflow ? sx : 0), pz + sz);
                err += ddx;
                if (err >= ddz) {
                    px += sx;
                    if (!walk.full()) walk.visit(px, pz, false, px, pz + sz);
                    err -= ddz;
                }
            }
        } else {
            i32 err = ddx / 2;
            for (i32 n = ddx / 2; n > 0 && !walk.full(); --n) {
                px += sx;
                const bool overflow = err + ddz >= ddx;
                walk.visit(px, pz, true, px + sx, pz + (overflow ? sz : 0));
                err += ddz;
                if (err >= ddx) {
                    pz += sz;
                    if (!walk.full()) walk.visit(px, pz, false, px + sx, pz);
                    err -= ddx;
                }
            }
        }
        walk.flush();
        if (walk.full()) return;
    }
}
