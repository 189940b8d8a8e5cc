// A headless mall for the route tests: the real catalogues (for lifts placed by the build tools),
// partly covered tiles set by pattern, a walker standing in a tile, and the checks every route
// must pass: each segment between consecutive waypoints stays on walkable tiles, crosses no
// wall, passes no corner of a wall or a missing tile and no occupied sub-cell, and the last
// waypoint lies in the target tile.
#pragma once

#include "objects/objects_fixture.h"
#include "sim/sim_route.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

class cRouteTest : public cObjectsTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(load_catalogues(), nullptr);
        g_blank_texture = get_texture("tex/blank.tex", 1);
        mall->cash = 10000000;
    }

    // Replaces the mall in play by a new empty one.
    void fresh_mall() {
        cMall* m = new cMall;
        cMap* mp = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
        m->map = mp;
        replace_mall(m);
        mall = m;
        map = mp;
        map->new_empty_mall();
        mall->cash = 10000000;
    }

    // Marks the occupied sub-cells of tile (x, z) from four rows of four ('#' occupied), row a
    // being sub-cell x offset a, its characters the z offsets.
    void cover(i32 x, i32 z, const char* rows, i32 floor = 1) {
        cTile* t = map->tile(x, z, floor);
        ASSERT_NE(t, nullptr);
        t->clear_occupancy();
        for (i32 i = 0; i < 16 && rows[i]; ++i)
            if (rows[i] == '#') {
                t->subcells[i] = 1;
                t->has_sub_blocks = 1;
            }
    }

    // A lift of the catalogue (1 stairs, 2 escalator, 3 elevator) placed on the current floor.
    cLift* place(i32 id, i32 x, i32 z, i32 rotation = 0) {
        cLift* l = find_lift_template(id)->clone();
        l->rotation = rotation;
        l->set_position(x, z, map->current_floor);
        l->compute_access_cells(map->current_floor);
        place_lift(l);
        return l;
    }

    // A walker in the middle of tile (x, z) of the floor.
    static SimRoute walker(i32 x, i32 z, i32 floor = 1) {
        SimRoute s;
        s.position = Vector3(4.0f * x + 2.0f, 4.0f * (floor - 1) + 0.0f, 4.0f * z + 2.0f);
        return s;
    }
};

// The points the walker passes: its position, then the path up to its end.
inline std::vector<Vector2> route_points(const SimRoute& s) {
    std::vector<Vector2> pts{Vector2(s.position.x, s.position.z)};
    for (i32 i = 1; i < SIM_PATH_LENGTH && s.path[i].x > -1.0f; ++i) pts.push_back(s.path[i]);
    return pts;
}

// Why the segment from a to b on the floor is not walkable, or "".
inline std::string segment_fault(const cMap* map, i32 floor, Vector2 a, Vector2 b) {
    constexpr f32 EPS = 0.02f;
    const f32 len = std::hypot(b.x - a.x, b.y - a.y);
    const i32 samples = static_cast<i32>(len / 0.02f) + 1;
    i32 px = -1, pz = -1;
    for (i32 k = 0; k <= samples; ++k) {
        const f32 t = static_cast<f32>(k) / samples;
        const f32 x = a.x + (b.x - a.x) * t, z = a.y + (b.y - a.y) * t;
        const auto at = [x, z] {
            std::ostringstream o;
            o << " at (" << x << ", " << z << ")";
            return o;
        };
        const i32 tx = static_cast<i32>(std::floor(x / 4.0f)), tz = static_cast<i32>(std::floor(z / 4.0f));
        const cTile* tile = map->tile(tx, tz, floor);
        if (!tile || !tile->is_walkable()) return "unwalkable tile" + at().str();
        if (tile->has_sub_blocks) {
            // An occupied sub-cell whose inside (less a hair) holds the point.
            for (i32 s = 0; s < 16; ++s) {
                if (!tile->subcells[s]) continue;
                const f32 x0 = 4.0f * tx + s / 4, z0 = 4.0f * tz + s % 4;
                if (x > x0 + EPS && x < x0 + 1 - EPS && z > z0 + EPS && z < z0 + 1 - EPS)
                    return "occupied sub-cell" + at().str();
            }
        }
        if (px >= 0 && (tx != px || tz != pz)) {
            const cTile* from = map->tile(px, pz, floor);
            const i32 dx = tx - px, dz = tz - pz;
            if (dx && dz) {
                // Through a corner: both tiles beside it walkable and no wall in the way.
                const cTile* c1 = map->tile(px + dx, pz, floor);
                const cTile* c2 = map->tile(px, pz + dz, floor);
                if (!c1 || !c2 || !c1->is_walkable() || !c2->is_walkable()) return "corner cut" + at().str();
                const u32 wall_x = tile_wall_bit(dx > 0 ? 1 : 3), wall_z = tile_wall_bit(dz > 0 ? 0 : 2);
                if ((from->flags & (wall_x | wall_z)) || (c1->flags & wall_z) || (c2->flags & wall_x))
                    return "wall at a corner" + at().str();
            } else {
                const i32 side = dx > 0 ? 1 : dx < 0 ? 3 : dz > 0 ? 0 : 2;
                if (from->flags & tile_wall_bit(side)) return "wall crossed" + at().str();
            }
        }
        px = tx;
        pz = tz;
    }
    return "";
}

// "" when every segment of the route is walkable and it ends in tile (x, z); else the fault.
inline std::string route_fault(const cMap* map, const SimRoute& s, i32 floor, i32 x, i32 z) {
    const std::vector<Vector2> pts = route_points(s);
    for (size_t i = 1; i < pts.size(); ++i) {
        const std::string f = segment_fault(map, floor, pts[i - 1], pts[i]);
        if (!f.empty()) return "segment " + std::to_string(i) + ": " + f;
    }
    const Vector2 last = pts.back();
    const i32 lx = static_cast<i32>(last.x) >> 2, lz = static_cast<i32>(last.y) >> 2;
    if (lx != x || lz != z)
        return "ends in (" + std::to_string(lx) + ", " + std::to_string(lz) + "), not (" + std::to_string(x) +
               ", " + std::to_string(z) + ")";
    return "";
}
