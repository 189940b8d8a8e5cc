// Stairs, escalators and elevator shafts on the grid: placing (with the question whether to add
// a floor above), removing, their undo, and the shafts growing into or leaving a top floor.
#pragma once

#include "engine/platform/types.h"

class cLift;
class cMall;

// Makes sure a floor exists above the current one, asking the player; false when there is none.
bool ask_floor_above();
// The OR of the kinds of the lift's footprint and access cells on its floor and the one above.
i32 scan_lift_site(cLift* lift);
bool lift_site_ok(i32 result);
// Marks the footprint on the current floor and, for lifts larger than one cell, the opening on
// the floor above; false (with MSG_LIFT_NEEDS_FLOOR) at a cell without a tile.
bool mark_lift_footprint(i32 x, i32 width, i32 z, i32 depth);
// The per-kind preparation on the current floor; on success the lift joins the mall's list.
bool place_lift_by_kind(cLift* lift);
// Places the held lift on the current floor; false when it was refused (the map keeps it). The
// cash is checked before the add-floor question and again once the player has answered it.
bool place_lift(cLift* lift);
// The demolition of a lift (fee 10); elevators left alone in their shaft go with it.
void remove_lift(cLift* lift);
// Every lift of the floor whose footprint covers the cell.
void remove_lifts_at(i32 x, i32 z, i32 floor);
i32 undo_place_lift(void* lift);
i32 undo_remove_lift(void* lift);
// The map gained floor new_floor: the shafts of the floor below grow into it.
void extend_elevators(cMall* mall, i32 new_floor);
// The top floor goes: its lifts are deleted, without money or undo, and unlinked from their shafts.
void remove_lifts_on_floor(cMall* mall, i32 floor);
