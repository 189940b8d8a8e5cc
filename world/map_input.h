// The current build tool and the positions the map's mouse handling keeps between messages.
#pragma once

#include "engine/platform/types.h"

// g_tool_mode values; the build bar's other values (2, 3, 4, 6, 7) act like no tool on the map.
constexpr i8 TOOL_NONE = -1;
constexpr i8 TOOL_FLOOR = 0;
constexpr i8 TOOL_WALL = 1;
constexpr i8 TOOL_DEMOLISH = 'c';

extern i8 g_tool_mode;
// The pointer of the latest mouse move that reached the map (the build bar reads it too).
extern i32 g_map_mouse_x, g_map_mouse_y;
// The pointer at the left press or the previous handled move.
extern i32 g_map_last_x, g_map_last_y;
// The side of the wall edit that started the current wall drag; -1 when none.
extern i32 g_wall_drag_side;
// The tile kind the floor tool lays (mall floor until the build bar chooses another).
extern u16 g_floor_tool_kind;
