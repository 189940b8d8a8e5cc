// The smoothing of the tile runs and the waypoint pass.
#include "sim/route_waypoints.h"

#include "engine/platform/random.h"
#include "sim/route_line.h"
#include "sim/subcell_route.h"
#include "world/map.h"
#include "world/tile.h"

#include <algorithm>
#include <cmath>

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
    if (route_step_cells_hold(floor))
        return thick_line_clear(ax, az, ex, ez, true,
                                [](i32 x, i32 z, i32 dir) { return route_step_cells_blocked(x, z, dir); });
    return thick_line_clear(ax, az, ex, ez, true,
                            [floor](i32 x, i32 z, i32 dir) { return route_step_blocked(x, floor, z, dir); });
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
// A segment passing this close to an occupied sub-cell's side, or to a tile corner, counts as
// touching it: the sim's steps are not exact to less.
constexpr f32 GRAZE = 0.01f;
constexpr f32 CORNER = 0.05f;

// The step cell of tile (x, z) (see RouteStepCells): through the cells of the search while they
// hold for the floor, else read from the tile.
u8 facts_at(i32 x, i32 z, i32 floor) {
    if (route_step_cells_hold(floor)) return route_step_cell(x, z);
    return route_step_cell_of(g_route_map->tile(x, z, floor));
}

bool walkable_at(i32 x, i32 z, i32 floor) {
    return facts_at(x, z, floor) & RouteStepCells::OPEN;
}

// Whether a wall stands on the given side of tile (x, z), or on the facing side of its neighbour.
bool wall_between(i32 x, i32 z, i32 side, i32 floor) {
    static const i32 DX[4] = {0, 1, 0, -1}, DZ[4] = {1, 0, -1, 0};
    return (facts_at(x, z, floor) & tile_wall_bit(side)) ||
           (facts_at(x + DX[side], z + DZ[side], floor) & tile_wall_bit((side + 2) & 3));
}

} // namespace

// A slab test against each occupied sub-cell, less a hair on every side.
bool route_crosses_subcells(const cTile* t, i32 tx, i32 tz, Vector2 a, Vector2 b) {
    const f32 dx = b.x - a.x, dz = b.y - a.y;
    for (i32 s = 0; s < 16; ++s) {
        if (!t->subcells[s]) continue;
        const f32 x0 = static_cast<f32>(4 * tx + s / 4) + GRAZE, x1 = x0 + 1.0f - 2 * GRAZE;
        const f32 z0 = static_cast<f32>(4 * tz + s % 4) + GRAZE, z1 = z0 + 1.0f - 2 * GRAZE;
        f32 lo = 0.0f, hi = 1.0f;
        const auto slab = [&lo, &hi](f32 p, f32 d, f32 min, f32 max) {
            if (d == 0.0f) return p > min && p < max;
            f32 t0 = (min - p) / d, t1 = (max - p) / d;
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            return lo < hi;
        };
        if (slab(a.x, dx, x0, x1) && slab(a.y, dz, z0, z1)) return true;
    }
    return false;
}

bool route_segment_clear(i32 floor, Vector2 a, Vector2 b) {
    if (!g_route_map) return false;
    i32 tx = tile_of(a.x), tz = tile_of(a.y);
    if (tx < 0 || tz < 0 || tile_of(b.x) < 0 || tile_of(b.y) < 0) return false;
    const f32 dx = b.x - a.x, dz = b.y - a.y;
    const f32 length = std::sqrt(dx * dx + dz * dz);
    const i32 stx = dx > 0 ? 1 : dx < 0 ? -1 : 0, stz = dz > 0 ? 1 : dz < 0 ? -1 : 0;
    constexpr f32 NEVER = 2.0f;
    // The fractions of the segment at which it next crosses a tile side along x and along z.
    f32 next_x = stx ? (static_cast<f32>(4 * (tx + (stx > 0))) - a.x) / dx : NEVER;
    f32 next_z = stz ? (static_cast<f32>(4 * (tz + (stz > 0))) - a.y) / dz : NEVER;
    const f32 step_x = stx ? 4.0f / std::fabs(dx) : NEVER, step_z = stz ? 4.0f / std::fabs(dz) : NEVER;
    const i32 side_x = stx > 0 ? 1 : 3, side_z = stz > 0 ? 0 : 2;
    constexpr f32 END = 1.0f - 1e-5f;
    for (i32 guard = 0; guard < 4 * (MAP_SIZE + 2); ++guard) {
        const u8 facts = facts_at(tx, tz, floor);
        if (!(facts & RouteStepCells::OPEN)) return false;
        if ((facts & RouteStepCells::COST_2) &&
            route_crosses_subcells(g_route_map->tile(tx, tz, floor), tx, tz, a, b))
            return false;
        const f32 next = std::min(next_x, next_z);
        if (next >= END) return true;
        if (std::fabs(next_x - next_z) * length < CORNER) {
            // Through a corner: both tiles beside it must be walkable and no wall may stand on
            // the four sides that meet there.
            if (!walkable_at(tx + stx, tz, floor) || !walkable_at(tx, tz + stz, floor) ||
                wall_between(tx, tz, side_x, floor) || wall_between(tx, tz, side_z, floor) ||
                wall_between(tx + stx, tz, side_z, floor) || wall_between(tx, tz + stz, side_x, floor))
                return false;
            tx += stx;
            tz += stz;
            next_x += step_x;
            next_z += step_z;
        } else if (next_x < next_z) {
            if (wall_between(tx, tz, side_x, floor)) return false;
            tx += stx;
            next_x += step_x;
        } else {
            if (wall_between(tx, tz, side_z, floor)) return false;
            tz += stz;
            next_z += step_z;
        }
    }
    return false;
}

namespace {
constexpr i32 TRAIL_LENGTH = 4 * MAP_SIZE;

Vector2 tile_centre(i32 tx, i32 tz) {
    return Vector2(static_cast<f32>(4 * tx) + 2.0f, static_cast<f32>(4 * tz) + 2.0f);
}

Vector2 subcell_centre(i32 tx, i32 tz, i32 sx, i32 sz) {
    return Vector2(static_cast<f32>(4 * tx + sx) + 0.5f, static_cast<f32>(4 * tz + sz) + 0.5f);
}

struct WaypointWalk {
    i32 floor;
    i32* w;
    bool has_pending = false;
    i32 pending_x = 0, pending_z = 0;
    // The free tiles visited since the last waypoint: their centres are the way round when the
    // straight walk to the next point is not clear.
    RouteCorner trail[TRAIL_LENGTH];
    i32 trail_count = 0;

    Vector2 last() const { return g_route_waypoints[*w - 1]; }
    bool full() const { return *w > ROUTE_LAST_WAYPOINT; }

    void emit(Vector2 p) {
        route_emit_waypoint(w, p.x, p.y);
        trail_count = 0;
    }
    // Emits p, first the centres of as few trail tiles as keep every walk on the way clear.
    // The walks between the centres of neighbouring trail tiles are clear: the line test probed
    // each of those steps.
    void emit_checked(Vector2 p) {
        i32 from = 0;
        bool left = false;
        while (!full() && !route_segment_clear(floor, last(), p)) {
            i32 j = trail_count - 1;
            while (j >= from && !route_segment_clear(floor, last(), tile_centre(trail[j].x, trail[j].z))) --j;
            if (j < from) {
                // Out of a partly covered tile through a sub-cell from which the way on is clear.
                if (left ||
                    !leave_covered(from < trail_count ? tile_centre(trail[from].x, trail[from].z) : p))
                    break; // nothing better to offer
                left = true;
                continue;
            }
            const Vector2 c = tile_centre(trail[j].x, trail[j].z);
            route_emit_waypoint(w, c.x, c.y); // the trail stays for the rest of the way
            from = j + 1;
        }
        emit(p);
    }
    // When the last waypoint lies in a partly covered tile: threads on inside it to the free
    // sub-cell nearest to p from which the walk to p is clear; false when there is none.
    bool leave_covered(Vector2 p) {
        const Vector2 at = last();
        const i32 tx = tile_of(at.x), tz = tile_of(at.y);
        const cTile* t = g_route_map->tile(tx, tz, floor);
        if (!t || !t->has_sub_blocks) return false;
        const i32 sx = std::clamp(static_cast<i32>(at.x) - 4 * tx, 0, 3);
        const i32 sz = std::clamp(static_cast<i32>(at.y) - 4 * tz, 0, 3);
        i32 best_s = -1;
        f32 best = 1e30f;
        for (i32 s = 0; s < 16; ++s) {
            if (t->subcells[s]) continue;
            const Vector2 c = subcell_centre(tx, tz, s / 4, s % 4);
            const f32 d = std::hypot(p.x - c.x, p.y - c.y);
            if (d >= best || !route_segment_clear(floor, c, p)) continue;
            best = d;
            best_s = s;
        }
        if (best_s < 0 || best_s == 4 * sx + sz) return false;
        const i32 entry[2] = {sx, sz}, exit[2] = {best_s / 4, best_s % 4};
        subcell_search(entry[0], entry[1], exit[0], exit[1], t);
        build_subcell_steps(w, t, tx, tz, entry[0], entry[1]);
        const Vector2 c = subcell_centre(tx, tz, exit[0], exit[1]);
        route_emit_waypoint(w, c.x, c.y);
        return true;
    }
    void emit_random_in(i32 tx, i32 tz) {
        const f32 x = random_float() * 3.0f + static_cast<f32>(4 * tx) + 0.5f;
        const f32 z = random_float() * 3.0f + static_cast<f32>(4 * tz) + 0.5f;
        emit_checked(Vector2(x, z));
    }
    void flush() {
        if (!has_pending) return;
        emit_random_in(pending_x, pending_z);
        has_pending = false;
    }
    // The path through the sub-cells of a partly covered tile from the entry sub-cell, whose
    // waypoint is already written, to the exit sub-cell.
    void thread(const cTile* t, i32 tx, i32 tz, const i32 entry[2], const i32 exit[2]) {
        subcell_search(entry[0], entry[1], exit[0], exit[1], t);
        build_subcell_steps(w, t, tx, tz, entry[0], entry[1]);
        emit_checked(subcell_centre(tx, tz, exit[0], exit[1]));
    }
    // A tile of the segment; (nx, nz) is the tile the walk goes to after it.
    void visit(i32 tx, i32 tz, bool major, i32 nx, i32 nz) {
        // An open tile that is not partly covered needs no read of the tile.
        const u8 facts = facts_at(tx, tz, floor);
        const bool free = (facts & (RouteStepCells::OPEN | RouteStepCells::COST_2)) == RouteStepCells::OPEN;
        const cTile* t = free ? nullptr : g_route_map->tile(tx, tz, floor);
        if (!free && !t) return;
        if (free || !t->has_sub_blocks) {
            has_pending = true;
            pending_x = tx;
            pending_z = tz;
            if (trail_count < TRAIL_LENGTH) trail[trail_count++] = RouteCorner{tx, tz};
            return;
        }
        // The pending tile stays in the trail for the walk on to the entry.
        const bool had_pending = has_pending;
        flush();
        if (had_pending) {
            trail[0] = RouteCorner{pending_x, pending_z};
            trail_count = 1;
        }
        if (*w < 1) return;
        const Vector2 from = last();
        i32 entry[2], exit[2];
        subcell_entry_exit(entry, exit, tile_of(from.x), tile_of(from.y), nx, nz);
        free_exit(t, exit);
        if (!route_segment_clear(floor, from, subcell_centre(tx, tz, entry[0], entry[1])))
            choose_entry(t, tx, tz, exit, entry);
        emit_checked(subcell_centre(tx, tz, entry[0], entry[1]));
        // The walk on from a tile reached by a minor step leaves it through its sub-cells too.
        if (major || entry[0] != exit[0] || entry[1] != exit[1]) thread(t, tx, tz, entry, exit);
    }
    // An exit corner that a map object covers moves to the nearest free sub-cell.
    static void free_exit(const cTile* t, i32 exit[2]) {
        if (!t->subcells[4 * exit[0] + exit[1]]) return;
        i32 best = 99;
        const i32 ex = exit[0], ez = exit[1];
        for (i32 s = 0; s < 16; ++s) {
            const i32 d = std::abs(s / 4 - ex) + std::abs(s % 4 - ez);
            if (t->subcells[s] || d >= best) continue;
            best = d;
            exit[0] = s / 4;
            exit[1] = s % 4;
        }
    }
    // When the straight walk to the entry sub-cell of the rule crosses a covered sub-cell (the
    // rule's corner can lie on the far side for a tile reached by a minor step), the free
    // sub-cell that the walk reaches clear and that lies best on the way to the exit.
    void choose_entry(const cTile* t, i32 tx, i32 tz, const i32 exit[2], i32 entry[2]) const {
        const Vector2 from = last(), out = subcell_centre(tx, tz, exit[0], exit[1]);
        f32 best = 1e30f;
        for (i32 s = 0; s < 16; ++s) {
            if (t->subcells[s]) continue;
            const Vector2 c = subcell_centre(tx, tz, s / 4, s % 4);
            const f32 d = std::hypot(c.x - from.x, c.y - from.y) + std::hypot(out.x - c.x, out.y - c.y);
            if (d >= best || !route_segment_clear(floor, from, c)) continue;
            best = d;
            entry[0] = s / 4;
            entry[1] = s % 4;
        }
    }
};
} // namespace

void build_route_waypoints(i32 floor) {
    if (!g_route_map || g_route_corners[1].x < 0) return;
    i32 w = 1;
    WaypointWalk walk{floor, &w, false, 0, 0, {}, 0};
    // A sim standing in a partly covered tile first threads its way out of it, from the free
    // sub-cell it stands in towards the first tile of the route.
    const RouteCorner s = g_route_corners[0];
    const cTile* own = g_route_map->tile(s.x, s.z, floor);
    const Vector2 at = g_route_waypoints[0];
    const i32 sub_x = static_cast<i32>(at.x) - 4 * s.x, sub_z = static_cast<i32>(at.y) - 4 * s.z;
    if (own && own->has_sub_blocks && sub_x >= 0 && sub_x < 4 && sub_z >= 0 && sub_z < 4 &&
        !own->subcells[4 * sub_x + sub_z] && tile_of(at.x) == s.x && tile_of(at.y) == s.z) {
        const RouteCorner e = g_route_corners[1];
        const i32 ax = e.x > s.x ? e.x - s.x : s.x - e.x, az = e.z > s.z ? e.z - s.z : s.z - e.z;
        if (ax || az) {
            // The first tile of the walk: one step along the major axis.
            const i32 nx = s.x + (ax >= az ? (e.x > s.x ? 1 : -1) : 0);
            const i32 nz = s.z + (ax >= az ? 0 : (e.z > s.z ? 1 : -1));
            i32 entry[2] = {sub_x, sub_z}, exit[2], unused[2];
            subcell_entry_exit(unused, exit, s.x, s.z, nx, nz);
            WaypointWalk::free_exit(own, exit);
            walk.thread(own, s.x, s.z, entry, exit);
        }
    }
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
