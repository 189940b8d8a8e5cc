// The current floor's floor quads drawn into the depth buffer ahead of the floors: the floors
// below, drawn first, lie mostly behind them, and the renderer then skips shading what they hide.
#include "world/map.h"

#include "engine/render/display.h"
#include "world/tile.h"

#include <algorithm>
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
