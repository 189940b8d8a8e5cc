// What the current floor hides of the floors below: its floor quads drawn into the depth buffer
// ahead of floors drawn upwards, so that the renderer skips shading what they hide of the floors
// below (drawn first), and the test that leaves out the tiles below that they hide whole.
#include "world/map.h"

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "world/tile.h"

#include <algorithm>
#include <cmath>
#include <vector>

void cMap::draw_floor_occluders() {
    // Nothing lies below the first floor; a display that cannot draw depth alone draws nothing.
    if (current_floor <= 1 || !g_display || !g_display->set_depth_only(true)) return;
    const i32 f = current_floor;
    std::vector<TileSpan> spans;
    i32 xmin = 0, xmax = -1, zmin = 0, zmax = -1;
    if (visible_spans(&spans, &xmin, &xmax, &zmin, &zmax)) {
        // Exactly the quads the tiles draw later in full, with the same matrices, so that the
        // depths written now are the ones those draws write again.
        for (i32 x = std::max(xmin, 0); x <= xmax && x < rows; ++x) {
            const TileSpan& span = spans[static_cast<size_t>(x - xmin)];
            for (cTile* t = row_head(f, x); t; t = t->next_in_row) {
                const i32 z = static_cast<i32>(t->local.t.z) / 4;
                if (z < span.low || z > span.high || (t->flags & (TILE_MERGED | TILE_BLOCKED)) ||
                    !t->floor_mesh)
                    continue;
                g_display->set_matrix(&t->world, 0);
                g_display->draw_vertex_buffer(t->floor_mesh);
            }
        }
    }
    const Transform identity;
    g_display->set_matrix(&identity, 0);
    g_display->set_depth_only(false);
}

bool cMap::hidden_under_floor(i32 x, i32 z, i32 floor, i32 above) const {
    if (!camera || floor >= above) return false;
    // World units: a cell is TILE_SIZE square, floor f's plane at (f - 1) x FLOOR_HEIGHT.
    const Vector3 eye = camera->local.t;
    const f32 plane = static_cast<f32>(above - 1) * FLOOR_HEIGHT;
    const f32 bottom = static_cast<f32>(floor - 1) * FLOOR_HEIGHT;
    // Below the plane, or nearly in it, the camera sees under it.
    if (eye.y < plane + 0.5f) return false;
    // The box of the tile's floor, walls and what stands on it, up to the floor above, goes
    // along the rays to the eye onto the plane: the cells under its shadow must all be covered.
    f32 lo_x = 1e30f, hi_x = -1e30f, lo_z = 1e30f, hi_z = -1e30f;
    for (i32 corner = 0; corner < 8; ++corner) {
        const f32 px = TILE_SIZE * static_cast<f32>(x + (corner & 1));
        const f32 pz = TILE_SIZE * static_cast<f32>(z + ((corner >> 1) & 1));
        const f32 py = bottom + ((corner & 4) ? FLOOR_HEIGHT : 0.0f);
        const f32 k = (eye.y - plane) / (eye.y - py); // 0 < k <= 1: the box lies under the plane
        const f32 qx = eye.x + (px - eye.x) * k, qz = eye.z + (pz - eye.z) * k;
        lo_x = std::min(lo_x, qx);
        hi_x = std::max(hi_x, qx);
        lo_z = std::min(lo_z, qz);
        hi_z = std::max(hi_z, qz);
    }
    // A margin against rounding: a shadow that reaches a cell's edge takes that cell in too.
    constexpr f32 MARGIN = 0.05f;
    const i32 x0 = static_cast<i32>(std::floor((lo_x - MARGIN) / TILE_SIZE));
    const i32 x1 = static_cast<i32>(std::floor((hi_x + MARGIN) / TILE_SIZE));
    const i32 z0 = static_cast<i32>(std::floor((lo_z - MARGIN) / TILE_SIZE));
    const i32 z1 = static_cast<i32>(std::floor((hi_z + MARGIN) / TILE_SIZE));
    for (i32 cx = x0; cx <= x1; ++cx)
        for (i32 cz = z0; cz <= z1; ++cz) {
            // Covered: an opaque floor quad of its own, or a strip's quad reaching over it.
            const cTile* t = tile(cx, cz, above);
            if (!t || (t->flags & TILE_BLOCKED)) return false;
            if (!(t->flags & TILE_MERGED) && !t->floor_mesh) return false;
        }
    return true;
}
