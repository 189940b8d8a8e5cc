// Laying floor tiles, the blocked tiles that carry walls, and the floor commands of the panels.
// They act on g_map and g_mall.
#pragma once

#include "engine/platform/types.h"

class cTexture;
class cTile;

constexpr i32 FLOOR_TILE_COST = 10;
// The floor-up buttons of the panels.
constexpr i32 BUTTON_FLOOR_UP_PANEL = 7528;
constexpr i32 BUTTON_FLOOR_UP_BAR = 1014;

cTexture* floor_texture_for_kind(i16 kind);
// Lays a tile of the kind on the current floor: -1 refused, 10 paid, 0 otherwise.
i32 place_floor_tile(i32 x, i32 z, u16 kind, bool pay, bool force);
// An unpaid blocked kind-1 tile laid by force; floor must be the current floor.
cTile* place_blocked_floor_tile(i32 x, i32 z, i32 floor);
void ask_add_floor();
bool change_floor_view(i32 button_id);
