// Lifts on the grid: the site test, the floor-above question, placing stairs, escalators and
// elevator shafts, removing them with their undo, and shafts growing into a new top floor.
#include "world/lift_tools.h"

#include "engine/platform/sound_manager.h"
#include "world/construction.h"
#include "world/floor_tools.h"
#include "world/ledger.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <vector>

namespace {

// Places, removes and grows lifts by changing tile kinds, the mall's lift list and the links
// between elevator pieces. place_lift tests cash and site, records the tiles, marks the footprint
// and lays the access cells of the kind; a failure restores the tiles, and the cost is charged
// once the lift stands. Removal hands the lift to the undo store, whose handlers use the same
// steps in reverse. Scanning, marking and placing work on the map's current floor, so work on
// another floor needs a cFloorScope around it. This helper gives the footprint as turned: odd
// rotations swap its sides.
void extents(const cLift* l, i32* w, i32* d) {
    *w = (l->rotation & 1) ? l->size_y : l->size_x;
    *d = (l->rotation & 1) ? l->size_x : l->size_y;
}

// The scan of a rectangle on floor f (0 when the floor does not exist).
i32 scan_on(i32 f, i32 x, i32 z, i32 w, i32 d) {
    // Floors count from 1. scan_area takes no floor, hence the scope below.
    if (f < 1 || f > g_map->floor_count) return 0;
    cFloorScope scope(f);
    return g_mall->scan_area(x, z, w, d, false);
}

i32 scan_cell(const i32* cell, i32 f) {
    return scan_on(f, cell[0], cell[1], 1, 1);
}

// A mall-floor tile on floor f where the cell has none; false when it cannot be laid.
bool ensure_tile(i32 x, i32 z, i32 f) {
    // A tile of any kind counts as present, so callers scan the cell before they rely on this.
    if (g_map->tile(x, z, f)) return true;
    if (f < 1 || f > g_map->floor_count) return false;
    cFloorScope scope(f);
    place_floor_tile(x, z, TILE_KIND_WALKWAY, false, false);
    // Looked up again because the tile itself shows whether the laying worked.
    return g_map->tile(x, z, f) != nullptr;
}

// A cell without a tile is skipped.
void set_kind(i32 x, i32 z, i32 f, u16 kind) {
    if (cTile* t = g_map->tile(x, z, f)) t->kind = kind;
}

// The shaft opening: a blank, blocked lift cell.
void mark_opening(i32 x, i32 z, i32 f) {
    cTile* t = g_map->tile(x, z, f);
    if (!t)
        t = g_map->set_tile(x, z, f, g_blank_texture);
    else
        t->set_floor_texture(g_blank_texture);
    if (!t) return;
    t->kind = TILE_KIND_LIFT;
    t->flags |= TILE_BLOCKED;
}

void start_piece(cLift* n) {
    // A shaft has one car, and it starts in the bottom piece, so each piece grown above starts
    // empty.
    n->start_car(CAR_AWAY);
}

// The next piece of a shaft, on the floor above e.
cLift* grow_shaft(cLift* e, i32 door_x, i32 door_z) {
    // Marks the opening, then clones e, places the clone and links it both ways. The position must
    // be set before the access cells, which are computed from it. The new piece joins the mall's
    // list here, unlike the bottom piece, which place_lift_by_kind adds.
    const i32 f = e->floor + 1;
    mark_opening(e->grid_x, e->grid_y, f);
    g_map->rebuild_row(f, e->grid_x);
    cLift* n = e->clone();
    if (!n) return nullptr;
    n->set_position(e->grid_x, e->grid_y, f);
    n->compute_access_cells(f);
    e->above = n;
    n->below = e;
    start_piece(n);
    set_kind(door_x, door_z, f, TILE_KIND_LIFT_ACCESS_C);
    // The caller's door replaces the computed one, so the doors of a shaft stand in one column.
    n->access_c[0] = door_x;
    n->access_c[1] = door_z;
    n->access_c[2] = f;
    n->append_to(&g_mall->lifts);
    return n;
}

// Matches the origin cell only, not the rest of a larger footprint.
cLift* lift_at(i32 x, i32 z, i32 f) {
    for (cListNode* n = g_mall->lifts; n; n = n->next) {
        cLift* l = static_cast<cLift*>(n);
        if (l->grid_x == x && l->grid_y == z && l->floor == f) return l;
    }
    return nullptr;
}

// The cells a lift gives back when it goes (steps shared by removal and undo).
void give_back_cells(cLift* l) {
    i32 w, d;
    extents(l, &w, &d);
    // A piece right above still needs its own cell as a lift cell. Taking away floor 2 of a shaft
    // that goes on to floor 3 must not turn the cell on floor 3 into walkway.
    const bool above_taken = lift_at(l->grid_x, l->grid_y, l->floor + 1) != nullptr;
    for (i32 i = 0; i < w; ++i)
        for (i32 j = 0; j < d; ++j) {
            set_kind(l->grid_x + i, l->grid_y + j, l->floor, TILE_KIND_WALKWAY);
            if (!above_taken && l->floor + 1 <= g_map->floor_count)
                set_kind(l->grid_x + i, l->grid_y + j, l->floor + 1, TILE_KIND_WALKWAY);
        }
    if (l->lift_kind == LIFT_STAIRS) {
        set_kind(l->access_c[0], l->access_c[1], l->access_c[2], TILE_KIND_WALKWAY);
        set_kind(l->access_d[0], l->access_d[1], l->access_d[2], TILE_KIND_WALKWAY);
    } else if (l->lift_kind == LIFT_ESCALATOR) {
        // An escalator holds both of its end cells on its own floor and on the floor above, four
        // in all.
        for (const i32* c : {l->access_a, l->access_b}) {
            set_kind(c[0], c[1], c[2], TILE_KIND_WALKWAY);
            set_kind(c[0], c[1], c[2] + 1, TILE_KIND_WALKWAY);
        }
    } else {
        // Each piece of a shaft gives back only the door on its own floor.
        set_kind(l->access_c[0], l->access_c[1], l->access_c[2], TILE_KIND_WALKWAY);
    }
}

void release_riders(cLift* l) {
    world_release_lift_riders(l);
}

// Takes a lift out of the grid and the list without money or undo, and deletes it.
void discard_lift(cLift* l) {
    give_back_cells(l);
    if (l->below) l->below->above = nullptr;
    if (l->above) l->above->below = nullptr;
    l->below = l->above = nullptr;
    l->unlink_from(&g_mall->lifts);
    release_riders(l);
    delete l;
}

// A removed lift is on no list any more; this goes to the undo store with it, as the means to
// delete it by its real type.
void delete_lift(void* p) {
    delete static_cast<cLift*>(p);
}

// The cells a placement may touch, as they were, so that a placement that fails half-way
// leaves them exactly so (a site may scan as lift cells already).
class cLiftSiteSnapshot {
  public:
    // Build it after a floor was added and before the first mark. It takes a margin of two cells,
    // which covers the access cells: a footprint 2 wide at x = 10 records x from 8 to 13. It runs
    // up to the top floor because an elevator's shaft does.
    explicit cLiftSiteSnapshot(const cLift* l) {
        i32 w, d;
        extents(l, &w, &d);
        for (i32 f = l->floor; f <= g_map->floor_count; ++f)
            for (i32 x = l->grid_x - 2; x <= l->grid_x + w + 1; ++x)
                for (i32 z = l->grid_y - 2; z <= l->grid_y + d + 1; ++z) {
                    if (x < 0 || z < 0 || x >= g_map->rows || z >= g_map->cols) continue;
                    const cTile* t = g_map->tile(x, z, f);
                    m_cells.push_back({x, z, f, t != nullptr, t ? t->kind : u16(0), t ? t->flags : 0u,
                                       t ? t->floor_texture : nullptr});
                }
    }
    void restore() const {
        for (const Cell& c : m_cells) {
            if (c.f > g_map->floor_count) continue;
            cTile* t = g_map->tile(c.x, c.z, c.f);
            // A cell that was empty is emptied again, which takes away tiles laid by ensure_tile
            // or mark_opening.
            if (!c.existed) {
                if (t) g_map->clear_tile(c.x, c.z, c.f);
                continue;
            }
            if (!t) continue;
            t->kind = c.kind;
            // The wall bits stay as they are now; all other flags return to their recorded values.
            t->flags = (t->flags & TILE_WALLS) | (c.flags & ~TILE_WALLS);
            if (t->floor_texture != c.texture) t->set_floor_texture(c.texture);
        }
        // Rows are rebuilt in a second pass, once all tiles have their old values back.
        for (const Cell& c : m_cells)
            if (c.f <= g_map->floor_count) g_map->rebuild_row(c.f, c.x);
    }

  private:
    struct Cell {
        i32 x, z, f;
        bool existed;
        u16 kind;
        u32 flags;
        cTexture* texture;
    };
    std::vector<Cell> m_cells;
};

// Must follow restore, as the recorded cells include those of the added floor.
void lay_added_floor_back(cLift* lift) {
    if (lift->added_floor) g_map->remove_top_floor();
}

} // namespace

// A site scan is several results joined by OR, so the equality asks that the whole site reads as
// one of these two kinds. Missing cells scanned as 0 add nothing.
bool lift_site_ok(i32 result) {
    return result == TILE_KIND_WALKWAY || result == TILE_KIND_LIFT;
}

// Tests the current floor, not l->floor, and needs the access cells computed first. For an
// elevator it covers this floor and the next; place_elevator tests the higher ones.
i32 scan_lift_site(cLift* l) {
    const i32 f = g_map->current_floor;
    i32 w, d;
    extents(l, &w, &d);
    i32 result = scan_on(f, l->grid_x, l->grid_y, w, d);
    if (f < MAX_FLOORS) result |= scan_on(f + 1, l->grid_x, l->grid_y, w, d);
    auto both = [&](const i32* cell) {
        result |= scan_on(f, cell[0], cell[1], 1, 1);
        if (f < MAX_FLOORS) result |= scan_on(f + 1, cell[0], cell[1], 1, 1);
    };
    if (l->lift_kind == LIFT_STAIRS) {
        result |= scan_on(f, l->access_c[0], l->access_c[1], 1, 1);
        if (f < MAX_FLOORS) result |= scan_on(f + 1, l->access_d[0], l->access_d[1], 1, 1);
    } else if (l->lift_kind == LIFT_ESCALATOR) {
        both(l->access_a);
        both(l->access_b);
    } else {
        both(l->access_c);
    }
    return result;
}

namespace {

// The question is a message box, under which the game's clock runs on: the cash a placement was
// checked for may be spent by the time the player answers, so it is checked again before the
// floor is added (a null cost checks nothing).
bool ask_floor_above_for(const i32* cost) {
    // With the current floor 3 of 4 there is nothing to ask. With 3 of 3 the player is asked, and
    // only the answer 1 adds a floor.
    const i32 f = g_map->current_floor;
    if (f + 1 <= g_map->floor_count) return true;
    if (f + 1 > MAX_FLOORS) {
        world_message_box(MSGBOX_OK, MSG_NO_MORE_FLOORS);
        return false;
    }
    if (world_message_box(MSGBOX_NO_YES, MSG_ADD_FLOOR_QUESTION) != 1) return false;
    if (cost && g_mall->cash < *cost) {
        world_notify_not_enough_money();
        return false;
    }
    // A floor that came meanwhile is not added twice.
    if (f + 1 <= g_map->floor_count) return true;
    if (g_map->add_floor()) {
        world_post_news(MSG_FLOOR_ADDED, false);
        return true;
    }
    world_post_news(MSG_NO_MORE_FLOORS, true);
    return false;
}

} // namespace

bool ask_floor_above() {
    return ask_floor_above_for(nullptr);
}

// Marks cell by cell and stops at the first one without a tile, leaving the earlier marks in
// place. The callers here therefore take a snapshot first and restore it on false.
bool mark_lift_footprint(i32 x, i32 w, i32 z, i32 d) {
    const i32 f = g_map->current_floor;
    // A footprint of a single cell gets no opening here, since grow_shaft marks the opening for
    // each elevator piece.
    const bool opening = f < g_map->floor_count && !(w == 1 && d == 1);
    for (i32 i = 0; i < w; ++i) {
        for (i32 j = 0; j < d; ++j) {
            cTile* t = g_map->tile(x + i, z + j, f);
            if (!t) {
                world_message_box(MSGBOX_OK, MSG_LIFT_NEEDS_FLOOR);
                return false;
            }
            t->kind = TILE_KIND_LIFT;
            if (opening) mark_opening(x + i, z + j, f + 1);
        }
        if (f < g_map->floor_count) g_map->rebuild_row(f + 1, x + i);
    }
    return true;
}

namespace {

// Both ends are tested before either is changed. The lower cell must already be walkway; the upper
// one may also scan as 0, because ensure_tile can lay a tile there.
bool place_stairs(cLift* l) {
    const i32 f = g_map->current_floor;
    l->compute_access_cells(f);
    const i32 c = scan_cell(l->access_c, f);
    const i32 d = scan_cell(l->access_d, f + 1);
    if (c != TILE_KIND_WALKWAY || (d != TILE_KIND_WALKWAY && d != 0)) return false;
    if (!ensure_tile(l->access_c[0], l->access_c[1], f)) return false;
    set_kind(l->access_c[0], l->access_c[1], f, TILE_KIND_LIFT_ACCESS_C);
    if (!ensure_tile(l->access_d[0], l->access_d[1], f + 1)) return false;
    set_kind(l->access_d[0], l->access_d[1], f + 1, TILE_KIND_LIFT_ACCESS_C);
    return true;
}

bool place_escalator(cLift* l) {
    const i32 f = g_map->current_floor;
    l->compute_access_cells(f);
    // All four cells are tested before the first is marked.
    for (const i32* c : {l->access_a, l->access_b}) {
        const i32 below = scan_on(f, c[0], c[1], 1, 1), above = scan_on(f + 1, c[0], c[1], 1, 1);
        if (below != TILE_KIND_WALKWAY || (above != TILE_KIND_WALKWAY && above != 0)) return false;
    }
    for (const i32* c : {l->access_a, l->access_b}) {
        if (!ensure_tile(c[0], c[1], f)) return false;
        // The kind tells the floors apart, not the ends: both lower cells get ACCESS_A and both
        // upper ones ACCESS_B.
        set_kind(c[0], c[1], f, TILE_KIND_LIFT_ACCESS_A);
    }
    for (const i32* c : {l->access_a, l->access_b}) {
        if (!ensure_tile(c[0], c[1], f + 1)) return false;
        set_kind(c[0], c[1], f + 1, TILE_KIND_LIFT_ACCESS_B);
    }
    return true;
}

// Returns false only before the first piece is grown, so restoring the tiles is enough for the
// caller: no upper piece can be left in the list.
bool place_elevator(cLift* l) {
    const i32 f = g_map->current_floor;
    l->compute_access_cells(f);
    const i32 dx = l->access_c[0], dz = l->access_c[1];
    const i32 here = scan_on(f, dx, dz, 1, 1), up = scan_on(f + 1, dx, dz, 1, 1);
    if (here != TILE_KIND_WALKWAY || (up != TILE_KIND_WALKWAY && up != 0)) return false;
    // The shaft runs to the top floor: its cell and its door must be free on every floor, or the
    // pieces above would be marked over what stands there.
    for (i32 k = 2; f + k <= g_map->floor_count; ++k) {
        // Counting starts at 2 because scan_lift_site tested the shaft cell on floors f and f + 1,
        // and the door was tested just above. From floor 1 of 4, this looks at floors 3 and 4.
        const i32 shaft = scan_on(f + k, l->grid_x, l->grid_y, 1, 1), door = scan_on(f + k, dx, dz, 1, 1);
        if ((shaft != TILE_KIND_WALKWAY && shaft != 0) || (door != TILE_KIND_WALKWAY && door != 0))
            return false;
    }
    if (!ensure_tile(dx, dz, f)) return false;
    set_kind(dx, dz, f, TILE_KIND_LIFT_ACCESS_C);
    // The bottom piece gets the shaft's car.
    l->start_car(CAR_HERE_FROM_ABOVE_2);
    cLift* e = l;
    for (i32 k = 1; f + k <= g_map->floor_count; ++k) {
        if (!g_map->tile(dx, dz, f + k)) {
            const bool laid = ensure_tile(dx, dz, f + k);
            // A missing door fails the placement only on the first floor above. Higher up the
            // piece is still grown, and set_kind skips the cell without a tile.
            if (!laid && k == 1) return false;
        }
        cLift* n = grow_shaft(e, dx, dz);
        if (!n) break;
        e = n;
    }
    return true;
}

} // namespace

bool place_lift_by_kind(cLift* l) {
    bool ok = false;
    l->floor = g_map->current_floor;
    switch (l->lift_kind) {
        case LIFT_STAIRS:
            ok = place_stairs(l);
            break;
        case LIFT_ESCALATOR:
            ok = place_escalator(l);
            break;
        case LIFT_ELEVATOR:
            ok = place_elevator(l);
            break;
        default:
            return false;
    }
    // Only a lift that was placed joins the list; on false it still belongs to the caller. An
    // elevator's upper pieces are in the list already by now.
    if (ok) l->append_to(&g_mall->lifts);
    return ok;
}

// On success the mall's list holds the lift. On false it is in no list and stays the caller's, and
// no money has moved.
bool place_lift(cLift* l) {
    if (!l || !g_mall || !g_map) return false;
    if (g_mall->cash < l->cost) {
        world_notify_not_enough_money();
        return false;
    }
    l->floor = g_map->current_floor;
    l->compute_access_cells(l->floor);
    // Taken before the question, to see afterwards whether the map grew: 2 floors before and 3
    // after set added_floor, which undo_place_lift needs.
    const i32 floors = g_map->floor_count;
    const i32 cost = l->cost;
    if (!ask_floor_above_for(&cost)) return false;
    l->added_floor = g_map->floor_count > floors ? 1 : 0;
    i32 w, d;
    extents(l, &w, &d);
    if (!lift_site_ok(scan_lift_site(l))) {
        lay_added_floor_back(l);
        return false;
    }
    // Comes after the site test, which changes nothing, and before the first mark.
    const cLiftSiteSnapshot before(l);
    if (!mark_lift_footprint(l->grid_x, w, l->grid_y, d) || !place_lift_by_kind(l)) {
        before.restore();
        lay_added_floor_back(l);
        return false;
    }
    if (g_sound) g_sound->play("s\\zq_con.wav", SOUND_STOP_ALL, g_volume_ambient - 10000, 0);
    set_undo_action(l, undo_place_lift);
    // The lift's own cost is the amount undo_place_lift credits, so it must not change while the
    // lift stands.
    charge(*g_mall, l->cost, MONEY_CONSTRUCTION);
    return true;
}

// Charges the fee, frees the cells and gives the lift to the undo store. A neighbour left with no
// other piece goes too, with a fee of its own. Removing floor 2 of 3 takes floors 1 and 3 as well;
// removing floor 1 of 3 leaves floors 2 and 3 as a shaft.
void remove_lift(cLift* l) {
    if (!l || !g_mall || !g_map) return;
    if (g_mall->cash < DEMOLITION_FEE) {
        world_notify_not_enough_money();
        return;
    }
    charge(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    give_back_cells(l);
    l->unlink_from(&g_mall->lifts);
    // Kept in locals because the lift's own links are cleared before it is stored: the neighbours
    // may be deleted while it waits there.
    cLift* below = l->below;
    cLift* above = l->above;
    l->below = l->above = nullptr;
    set_undo_action(l, undo_remove_lift, delete_lift);
    release_riders(l);
    if (below) {
        below->above = nullptr;
        if (!below->below) remove_lift(below);
    }
    if (above) {
        above->below = nullptr;
        if (!above->above) remove_lift(above);
    }
}

// Returns 1 when the lift stands again and 0 when it does not. By then the lift belongs to this
// handler, so each failure past the first test deletes it.
i32 undo_remove_lift(void* p) {
    cLift* l = static_cast<cLift*>(p);
    if (!l || !g_mall || !g_map) return 0;
    cFloorScope scope(l->floor);
    // The lift's floor could not be made current, so there is nowhere to put it back.
    if (g_map->current_floor != l->floor) {
        delete l;
        return 0;
    }
    i32 w, d;
    extents(l, &w, &d);
    l->compute_access_cells(l->floor);
    // Only a site that is still free takes the lift back; a put-back that fails half-way gives
    // its marks back.
    if (!lift_site_ok(scan_lift_site(l))) {
        delete l;
        return 0;
    }
    // From here it goes as in place_lift, but without asking for a floor or charging the cost. An
    // elevator grows its upper pieces anew, since its links were cleared on removal.
    const cLiftSiteSnapshot before(l);
    if (!mark_lift_footprint(l->grid_x, w, l->grid_y, d) || !place_lift_by_kind(l)) {
        before.restore();
        delete l;
        return 0;
    }
    // The fee comes back; the month's construction keeps it.
    credit(*g_mall, DEMOLITION_FEE, MONEY_REFUNDS);
    return 1;
}

i32 undo_place_lift(void* p) {
    cLift* l = static_cast<cLift*>(p);
    if (!l || !g_mall || !g_map) return 0;
    // First of all, as the lift is deleted below and the undo store must not keep a pointer to it.
    drop_undo_for(l);
    cFloorScope scope(l->floor);
    credit(*g_mall, l->cost, MONEY_REFUNDS);
    // Every piece the placement made goes: the shaft above the lift first.
    std::vector<cLift*> pieces;
    // Gathered before any is deleted, because discard_lift clears the links this walk follows.
    for (cLift* a = l->above; a; a = a->above) pieces.push_back(a);
    // From the top down, give_back_cells finds no piece above the one it frees, so each opening
    // becomes walkway again.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) discard_lift(*it);
    // Read now, since discard_lift deletes l.
    cLift* below = l->below;
    const bool added = l->added_floor != 0;
    discard_lift(l);
    if (below && !below->below) discard_lift(below);
    // Last, once no piece of the lift stands on that floor.
    if (added) g_map->remove_top_floor();
    return 1;
}

// Grows each shaft that ended just under the new floor: for floor 4, the elevators on floor 3 with
// nothing above. They are gathered first because grow_shaft appends to the mall's list. A floor
// below 2 has none beneath it to grow from.
void extend_elevators(cMall* mall, i32 new_floor) {
    if (!mall || !g_map || new_floor < 2) return;
    std::vector<cLift*> tops;
    for (cListNode* n = mall->lifts; n; n = n->next) {
        cLift* e = static_cast<cLift*>(n);
        if (e->lift_kind == LIFT_ELEVATOR && e->floor == new_floor - 1 && !e->above) tops.push_back(e);
    }
    for (cLift* e : tops) {
        const i32 cx = e->access_c[0], cz = e->access_c[1];
        if (!ensure_tile(cx, cz, new_floor)) return;
        grow_shaft(e, cx, cz);
    }
}

// Unlike discard_lift this gives back no cells, and unlike remove_lift it takes no fee, stores no
// undo and leaves a neighbour standing even when it is the last piece.
void remove_lifts_on_floor(cMall* mall, i32 floor) {
    if (!mall || !g_map) return;
    std::vector<cLift*> gone;
    for (cListNode* n = mall->lifts; n; n = n->next) {
        cLift* l = static_cast<cLift*>(n);
        if (l->floor == floor) gone.push_back(l);
    }
    for (cLift* l : gone) {
        if (l->below) l->below->above = nullptr;
        if (l->above) l->above->below = nullptr;
        l->unlink_from(&mall->lifts);
        release_riders(l);
        delete l;
    }
}

// Any cell of the footprint counts, but not the access cells: a lift 2 wide at x = 10 is hit at 10
// and 11.
void remove_lifts_at(i32 x, i32 z, i32 floor) {
    std::vector<cLift*> hit;
    for (cListNode* n = g_mall->lifts; n; n = n->next) {
        cLift* l = static_cast<cLift*>(n);
        i32 w, d;
        extents(l, &w, &d);
        if (l->floor == floor && x >= l->grid_x && x < l->grid_x + w && z >= l->grid_y && z < l->grid_y + d)
            hit.push_back(l);
    }
    // A removal may take shaft neighbours with it: act only on lifts still listed.
    for (cLift* l : hit) {
        bool listed = false;
        // Compares pointers without reading through l, which may already be deleted.
        for (cListNode* n = g_mall->lifts; n; n = n->next) listed |= n == l;
        if (listed) remove_lift(l);
    }
}
