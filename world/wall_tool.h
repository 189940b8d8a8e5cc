// The wall tool (one segment at a time, clicked or dragged along a line) and the undo of the
// automatic walls (cMap::autowall).
#pragma once

#include "engine/platform/types.h"

constexpr i32 WALL_BUILD_COST = 10;
constexpr i32 WALL_DEMOLISH_COST = 5;

// When set, repainting a wall repaints only the face that was clicked.
extern u8 g_one_sided_walls;

// The edge of tile (tile_x, tile_z) within one unit of the world point and strictly nearest;
// moves (nx, nz) across it and gives the side and its opposite. -1 when none qualifies.
i32 nearest_wall_side(const f32* world_x, const f32* world_z, const i32* tile_x, const i32* tile_z, i32* nx,
                      i32* nz, i32* side, i32* other);
bool wall_sides_parallel(i32 a, i32 b);

// A new wall drag starts (the left button goes down): its edits share one undo record.
void begin_wall_drag();
// The wall tool on the segment under the screen point; the side handled, or -1.
i32 edit_wall(i32 screen_x, i32 screen_y, bool demolish);
// The same at a world point of the current floor.
i32 edit_wall_at(f32 world_x, f32 world_z, bool demolish);
i32 undo_edit_wall(void* record);
i32 undo_autowall(void* record);
