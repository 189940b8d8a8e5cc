// The demolition tool: removes what stands on one cell, by the cell's kind.
#include "engine/platform/sound_manager.h"
#include "world/atrium.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/ledger.h"
#include "world/lift_tools.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <vector>

namespace {

// Runs when the sound ends; clearing the pointer lets play_demolish_sound start another one.
bool demolish_sound_done(cDialog*, u32, intptr_t, intptr_t) {
    g_demolish_sound = nullptr;
    return true;
}

void play_demolish_sound() {
    // One demolition sound at a time: quick repeated clicks do not stack it.
    if (g_demolish_sound || !g_sound) return;
    g_demolish_sound =
        g_sound->play_file("s\\zq_demo.wav", 0, g_volume_ambient - 10000, 0, demolish_sound_done);
}

// An odd rotation swaps width and depth. With size_x 4, size_y 2 and rotation 1 at cell (10, 20),
// the object covers x 10..11 and z 20..23; the far edges are exclusive.
bool covers(const cMallObject* o, i32 x, i32 z, i32 floor) {
    const i32 w = (o->rotation & 1) ? o->size_y : o->size_x;
    const i32 d = (o->rotation & 1) ? o->size_x : o->size_y;
    return o->floor == floor && x >= o->grid_x && x < o->grid_x + w && z >= o->grid_y && z < o->grid_y + d;
}

// Removes a bare floor cell; false when a walkable floor above keeps it.
bool demolish_floor(i32 x, i32 z, i32 floor) {
    if (g_mall->cash < DEMOLITION_FEE) {
        world_notify_not_enough_money();
        return true;
    }
    const cTile* above = floor < MAX_FLOORS ? g_map->tile(x, z, floor + 1) : nullptr;
    // A tile above with the blocked flag set, or no tile at all, does not hold this cell in place.
    // The charge follows this test, so a refused cell costs nothing.
    if (floor != MAX_FLOORS && above && !(above->flags & TILE_BLOCKED)) return false;
    charge(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    g_map->clear_tile(x, z, floor);
    return true;
}

} // namespace

// Dispatches on the cell's kind to the matching removal, which does its own undo. True means the
// tool handled the cell, not that something went: doors and lift accesses return true silently.
bool demolish_at(i32 x, i32 z, i32 floor) {
    if (!g_map || !g_mall) return false;
    // The outermost ring is off limits: with 50 rows, x may run from 1 to 48.
    if (x < 1 || z < 1 || x > g_map->rows - 2 || z > g_map->cols - 2) return false;
    cTile* t = g_map->tile(x, z, floor);
    if (!t) return false;
    if (g_tutorial_mode && t->kind != TILE_KIND_MAP_OBJECT) return false;
    bool sound = true;
    u16 kind = t->kind;
    // Outside ground with flags of 0 or 1 has nothing to remove; with higher flags it is
    // demolished like walkway, through the local kind, leaving the tile's own untouched.
    if (kind == TILE_KIND_OUTSIDE) {
        if (t->flags <= 1) return true;
        kind = TILE_KIND_WALKWAY;
    }
    switch (kind) {
        case TILE_KIND_WALKWAY:
            sound = demolish_floor(x, z, floor);
            break;
        case TILE_KIND_STORE: {
            // store_at takes no floor and looks on the current one, so the scope selects the
            // cell's floor first.
            cFloorScope scope(floor);
            if (cListNode* n = g_map->store_at(x, z)) remove_store(static_cast<cStore*>(n));
            break;
        }
        case TILE_KIND_LIFT_ACCESS_A:
        case TILE_KIND_LIFT_ACCESS_B:
        case TILE_KIND_LIFT_ACCESS_C:
        case TILE_KIND_DOOR:
            sound = false;
            break;
        case TILE_KIND_ENTRANCE:
            if (cEntrance* e = find_entrance_at(g_mall->entrances, x, z, floor)) remove_entrance(e);
            break;
        case TILE_KIND_LIFT:
            remove_lifts_at(x, z, floor);
            break;
        case TILE_KIND_MAP_OBJECT: {
            cMapObject* o = t->occupant;
            // The tutorial allows only kid rides to be demolished; another object, or none, ends
            // here without a sound.
            if (g_tutorial_mode && (!o || o->category != MAP_OBJECT_CATEGORY_KID_RIDE)) {
                sound = false;
                break;
            }
            if (o) remove_map_object(o);
            break;
        }
        case TILE_KIND_ATRIUM: {
            // Matches are collected before any removal, because remove_atrium unlinks nodes from
            // the list being walked.
            std::vector<cAtrium*> hit;
            for (cListNode* n = g_mall->atriums; n; n = n->next) {
                cAtrium* a = static_cast<cAtrium*>(n);
                if (covers(a, x, z, floor)) hit.push_back(a);
            }
            for (cAtrium* a : hit) remove_atrium(a);
            break;
        }
        case TILE_KIND_EVENT_OBJECT:
            for (cListNode* n = g_mall->event_objects; n; n = n->next) {
                cEventObject* o = static_cast<cEventObject*>(n);
                // Only the object's own grid cell matches, not its whole extent. The break right
                // after the removal keeps the loop from stepping on from an unlinked node.
                if (o->grid_x == x && o->grid_y == z && o->floor == floor) {
                    remove_event_object(o);
                    break;
                }
            }
            break;
        case TILE_KIND_SPECIAL: {
            cFloorScope scope(floor);
            if (cListNode* n = g_map->special_at(x, z)) remove_special(static_cast<cSpecial*>(n));
            break;
        }
        default:
            return false;
    }
    if (sound) play_demolish_sound();
    return true;
}
