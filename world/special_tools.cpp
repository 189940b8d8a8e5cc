// Specials on the grid: site test, placing, removing and their undo.
#include "engine/platform/sound_manager.h"
#include "world/construction.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <vector>

namespace {

// The sides swap at odd rotations exactly as in mark_tiles; if the two disagreed, clearing would
// visit other cells than those marked.
void extents(const cSpecial* sp, i32* w, i32* d) {
    *w = (sp->rotation & 1) ? sp->size_y : sp->size_x;
    *d = (sp->rotation & 1) ? sp->size_x : sp->size_y;
}

// Cash equal to the cost is enough. The money test comes first, so a poor player gets the notice
// and not the click of a bad site. With pay off the area is still scanned.
bool check_special_area(cSpecial* sp, bool pay) {
    if (pay && g_mall->cash < sp->cost) {
        world_notify_not_enough_money();
        return false;
    }
    i32 w, d;
    extents(sp, &w, &d);
    const i32 s = g_mall->scan_area(sp->grid_x, sp->grid_y, w, d, false);
    if (s != 1 && s != 2 && s != 3) {
        if (g_sound) g_sound->play("s\\zq_clic2.wav", 0, g_volume_wav - 10000, 0);
        return false;
    }
    return true;
}

// The cell is written out even when the test is skipped or fails. Without pay it is not scanned at
// all, and an answer of 3, good enough for the footprint, is refused here.
bool check_special_access(cSpecial* sp, i32* ax, i32* az, bool pay) {
    special_access_cell(sp, ax, az);
    if (!pay) return true;
    const i32 s = g_mall->scan_area(*ax, *az, 1, 1, false);
    if (s != 1 && s != 2) {
        world_message_box(MSGBOX_OK, MSG_DOOR_NOT_ON_FLOOR, nullptr);
        return false;
    }
    return true;
}

void register_special(cSpecial* sp, bool pay) {
    if (pay) charge(*g_mall, sp->cost, MONEY_CONSTRUCTION);
    sp->append_to(&g_mall->specials);
}

// Must run before mark_tiles, which overwrites the kind read here. The corner cell decides what
// clear_special_cells later gives back.
void set_outside_byte(cSpecial* sp) {
    sp->on_outside_ground =
        g_mall->scan_area(sp->grid_x, sp->grid_y, 1, 1, false) == TILE_KIND_OUTSIDE ? 1 : 0;
}

// Gives the special's cells back, on its own floor.
void clear_special_cells(cSpecial* sp) {
    const u16 kind = sp->on_outside_ground ? TILE_KIND_OUTSIDE : TILE_KIND_WALKWAY;
    i32 w, d;
    extents(sp, &w, &d);
    for (i32 i = 0; i < w; ++i)
        for (i32 j = 0; j < d; ++j)
            if (cTile* t = g_map->tile(sp->grid_x + i, sp->grid_y + j, sp->special_floor))
                if (t->owner_special == sp) {
                    // The owner test above leaves alone any cell that has since passed to another
                    // owner.
                    t->kind = kind;
                    t->owner_special = nullptr;
                }
    // The stored anchor is used, not a newly computed one, so the cell cleared is the one that was
    // marked.
    if (cTile* t = g_map->tile(sp->anchor_x, sp->anchor_z, sp->special_floor))
        if (t->owner_special == sp) {
            t->kind = kind;
            t->owner_special = nullptr;
        }
}

void release_visitors(cSpecial* sp) {
    world_special_removed(sp);
}

} // namespace

// Turns the anchor offset together with the footprint. For size 3 by 2 at (10, 20) with offset (1,
// -1), rotations 0 to 3 give (11, 19), (9, 21), (11, 22) and (12, 21), each still touching the
// footprint.
void special_access_cell(const cSpecial* sp, i32* x, i32* z) {
    const i32 gx = sp->grid_x, gy = sp->grid_y, a = sp->anchor_dx, b = sp->anchor_dz;
    const i32 sx = sp->size_x, sy = sp->size_y;
    switch (sp->rotation & 3) {
        case 0:
            *x = gx + a;
            *z = gy + b;
            break;
        case 1:
            *x = gx + b;
            *z = gy + sx - a - 1;
            break;
        case 2:
            *x = gx + sx - a - 1;
            *z = gy + sy - b - 1;
            break;
        default:
            *x = gx + sy - b - 1;
            *z = gy + a;
            break;
    }
}

bool special_site_ok(cSpecial* sp) {
    if (!sp || !g_map) return false;
    const i32 f = g_map->current_floor;
    // The outermost ring is excluded: with 100 rows, x may run from 1 to 98.
    auto inside = [](i32 x, i32 z) { return x >= 1 && z >= 1 && x < g_map->rows - 1 && z < g_map->cols - 1; };
    i32 w, d;
    extents(sp, &w, &d);
    for (i32 i = 0; i < w; ++i)
        for (i32 j = 0; j < d; ++j) {
            const i32 x = sp->grid_x + i, z = sp->grid_y + j;
            if (!inside(x, z)) return false;
            const cTile* t = g_map->tile(x, z, f);
            if (!t || (t->flags & TILE_BLOCKED)) return false;
            if (t->kind != TILE_KIND_WALKWAY && t->kind != TILE_KIND_OUTSIDE) return false;
            if (t->flags & TILE_DIRT) return false;
        }
    i32 ax, az;
    special_access_cell(sp, &ax, &az);
    if (!inside(ax, az)) return false;
    const cTile* t = g_map->tile(ax, az, f);
    if (!t || (t->flags & TILE_BLOCKED)) return false;
    // Outside ground serves as access on floor 1 only; higher up it must be a walkway.
    if (f == 1) return t->kind == TILE_KIND_WALKWAY || t->kind == TILE_KIND_OUTSIDE;
    return t->kind == TILE_KIND_WALKWAY;
}

// Both checks come before any cell or cash changes. On false the special is neither listed nor
// deleted, so it stays with the caller, though its floor fields have been set.
bool place_special(cSpecial* sp, bool pay) {
    if (!sp || !g_mall || !g_map) return false;
    sp->floor = sp->special_floor = g_map->current_floor;
    set_outside_byte(sp);
    i32 ax = 0, az = 0;
    if (!check_special_area(sp, pay) || !check_special_access(sp, &ax, &az, pay)) return false;
    sp->anchor_x = ax;
    sp->anchor_z = az;
    sp->mark_tiles(g_map, ax, az);
    register_special(sp, pay);
    set_undo_action(sp, undo_place_special);
    return true;
}

void remove_special(cSpecial* sp) {
    if (!sp || !g_mall || !g_map) return;
    if (g_mall->cash < DEMOLITION_FEE) {
        world_notify_not_enough_money();
        return;
    }
    charge(*g_mall, DEMOLITION_FEE, MONEY_FEES);
    clear_special_cells(sp);
    sp->unlink_from(&g_mall->specials);
    // The special is now in no list, so the undo entry holds it and gets a deleter for it.
    set_undo_action(sp, undo_remove_special, [](void* p) { delete static_cast<cSpecial*>(p); });
    release_visitors(sp);
}

i32 undo_remove_special(void* p) {
    cSpecial* sp = static_cast<cSpecial*>(p);
    if (!sp || !g_mall || !g_map) return 0;
    // The checks and marks below work on the current floor, so the special's own floor has to be
    // the current one first.
    cFloorScope scope(sp->special_floor);
    i32 ax = 0, az = 0;
    // Its floor may have gone meanwhile; it then stays demolished.
    if (g_map->current_floor != sp->special_floor) {
        delete sp;
        return 0;
    }
    set_outside_byte(sp);
    // With pay off the building cost is not asked for again. If the area is taken the special is
    // deleted, and the demolition fee stays spent.
    if (!check_special_area(sp, false) || !check_special_access(sp, &ax, &az, false)) {
        delete sp;
        return 0;
    }
    sp->anchor_x = ax;
    sp->anchor_z = az;
    sp->mark_tiles(g_map, ax, az);
    register_special(sp, false);
    credit(*g_mall, DEMOLITION_FEE, MONEY_FEES);
    return 1;
}

// Gives back the full cost. The undo entry goes first and the visitors are released while the
// pointer is still valid; deletion comes last.
i32 undo_place_special(void* p) {
    cSpecial* sp = static_cast<cSpecial*>(p);
    if (!sp || !g_mall || !g_map) return 0;
    drop_undo_for(sp);
    clear_special_cells(sp);
    sp->unlink_from(&g_mall->specials);
    credit(*g_mall, sp->cost, MONEY_REFUNDS);
    release_visitors(sp);
    delete sp;
    return 1;
}

void remove_specials_on_floor(cMall* mall, i32 floor) {
    if (!mall || !g_map) return;
    // Collected first, because deleting a node during the walk would lose its next pointer. No
    // fee, refund or cell change takes place here.
    std::vector<cSpecial*> gone;
    for (cListNode* n = mall->specials; n; n = n->next)
        if (static_cast<cSpecial*>(n)->special_floor == floor) gone.push_back(static_cast<cSpecial*>(n));
    for (cSpecial* sp : gone) {
        sp->unlink_from(&mall->specials);
        drop_undo_for(sp);
        release_visitors(sp);
        delete sp;
    }
}
