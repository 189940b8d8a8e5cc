// Picking and tile queries: the tile under a screen point, the objects covering a tile, and
// tiles found at random for the simulation.
#include "world/map.h"

#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/object_ops.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

// Answers which tile lies under a screen point, which object covers a tile, which sim a ray hits,
// and which tile suits a random request. Screen points become a ray from the camera that is cut
// with the current floor's plane; the object queries then take the resulting cell and search the
// mall's lists on that same floor. Picking a sim also depends on the drawn marks that drawing the
// floors leaves on the tiles. The random searches cover all floors and need non-zero rows, cols
// and floor_count.
bool cMap::screen_to_tile(i32 sx, i32 sy, i32* tile_x, i32* tile_z, f32* world_x, f32* world_z) {
    if (!g_display || !camera) return false;
    const f32 saved_fov = g_display->fov;
    g_display->fov = WORLD_FOV;
    g_display->set_viewport(&screen_rect);
    auto ray = [&](i32 y) {
        Vector3 view, d;
        g_display->pick_ray(&view, static_cast<f32>(sx), static_cast<f32>(y));
        mat3_mul_vec3(&d, camera->local.rotation(), &view);
        return d;
    };
    Vector3 d = ray(sy);
    // Points above the screen move down until their ray meets the ground.
    while (sy < 0 && !(d.y < -0.0001f)) {
        // Moves in steps of five pixels: -12 becomes -7, -2, then 3, where the loop stops even if
        // the ray still misses the ground.
        sy += 5;
        d = ray(sy);
    }
    g_display->fov = saved_fov;
    // The outputs stay unwritten here; visible_spans tells a miss from a tile outside the grid by
    // that.
    if (d.y >= 0) return false;
    const Vector3& c = camera->local.t;
    // Height of the camera above the current floor's plane. With h = 40 and d = (0.25, -0.5, 0), x
    // lands 20 units from the camera, five tiles away.
    const f32 h = c.y - (current_floor - 1) * 4.0f;
    const f32 x = c.x - d.x / d.y * h;
    const f32 z = c.z - d.z / d.y * h;
    if (world_x) *world_x = x;
    if (world_z) *world_z = z;
    *tile_x = static_cast<i32>(x * 0.25f);
    *tile_z = static_cast<i32>(z * 0.25f);
    // The world values are tested for the lower bound because the cast rounds towards zero: x = -2
    // would otherwise pass as tile 0.
    return x >= 0 && z >= 0 && *tile_x < rows && *tile_z < cols;
}

namespace {

// The first match in list order wins. Null also when the footprint hook is not set.
cListNode* covering(cListNode* head, i32 x, i32 z, i32 floor, bool atriums_only) {
    if (!g_world_object_ops.footprint_of) return nullptr;
    for (cListNode* n = head; n; n = n->next) {
        if (atriums_only && n->id >= 100) continue;
        Footprint fp;
        if (!g_world_object_ops.footprint_of(n, &fp) || fp.floor != floor) continue;
        // Odd quarter turns swap the extents, as the footprint charges do.
        const i32 w = (fp.rotation & 1) ? fp.size_z : fp.size_x;
        const i32 d = (fp.rotation & 1) ? fp.size_x : fp.size_z;
        // The far edge is exclusive: grid_x 5 with w 3 covers 5, 6 and 7.
        if (fp.grid_x <= x && x < fp.grid_x + w && fp.grid_z <= z && z < fp.grid_z + d) return n;
    }
    return nullptr;
}

} // namespace

cListNode* cMap::atrium_at(i32 x, i32 z) const {
    return g_mall ? covering(g_mall->atriums, x, z, current_floor, true) : nullptr;
}

cListNode* cMap::store_at(i32 x, i32 z) const {
    return g_mall ? covering(g_mall->stores, x, z, current_floor, false) : nullptr;
}

cListNode* cMap::special_at(i32 x, i32 z) const {
    return g_mall ? covering(g_mall->specials, x, z, current_floor, false) : nullptr;
}

// Answers the first sim hit in list order, which need not be the nearest to the origin.
cListNode* cMap::pick_sim(Vector3 origin, Vector3 direction) const {
    for (cListNode* sim = world_first_sim(); sim; sim = sim->next) {
        Vector3 pos, c[4];
        if (!world_sim_sprite(sim, &pos, c)) return nullptr;
        const i32 floor = static_cast<i32>(pos.y) / 4 + 1;
        if (floor != current_floor) continue;
        const cTile* t = tile(static_cast<i32>(pos.x) / 4, static_cast<i32>(pos.z) / 4, floor);
        // Sims on tiles left out of the last drawn view cannot be picked.
        if (!t || !t->drawn) continue;
        // Two one-sided triangles of the strip; the second winds the other way.
        if (ray_triangle_intersect(&origin, &direction, &c[0], &c[1], &c[2], false, nullptr) ||
            ray_triangle_intersect(&origin, &direction, &c[1], &c[2], &c[3], true, nullptr))
            return sim;
    }
    return nullptr;
}

// One shared bit with the mask is enough. It gives up after 10002 draws, so null does not prove
// that no such tile exists.
cTile* cMap::random_tile_with_flags(u32 mask) const {
    for (i32 draw = 0; draw <= 10001; ++draw) {
        const i32 floor = random_int() % floor_count + 1;
        const i32 z = random_int() % cols;
        const i32 x = random_int() % rows;
        cTile* t = tile(x, z, floor);
        if (t && (t->flags & mask)) return t;
    }
    return nullptr;
}

// Random start and directions vary which match is found; null means that no tile has the kind.
cTile* cMap::find_tile_of_kind(u16 kind) const {
    const i32 x0 = random_int() % rows;
    const i32 z0 = random_int() % cols;
    const i32 f0 = random_int() % floor_count + 1;
    const i32 dx = random_float() < 0.5f ? -1 : 1;
    const i32 dz = random_float() < 0.5f ? -1 : 1;
    const i32 df = random_float() < 0.5f ? -1 : 1;
    i32 x = x0, z = z0, f = f0;
    // An odometer over x, then z, then the floor: every cell once.
    do {
        cTile* t = tile(x, z, f);
        if (t && t->kind == kind) return t;
        x += dx;
        if (x < 0 || x >= rows) {
            // Leaving the grid wraps x to the opposite edge and carries into z: with 50 rows,
            // stepping down from 0 gives 49.
            x = x < 0 ? rows - 1 : 0;
            z += dz;
            if (z < 0 || z >= cols) {
                z = z < 0 ? cols - 1 : 0;
                f += df;
                if (f < 1) f = floor_count;
                if (f > floor_count) f = 1;
            }
        }
    } while (x != x0 || z != z0 || f != f0);
    return nullptr;
}
