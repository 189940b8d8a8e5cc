// The build tools: the floor scope, floor areas, map objects, atriums and entrances with their undo.
#include "world/construction.h"

#include "engine/platform/sound_manager.h"
#include "world/atrium.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/floor_tools.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <vector>

// Builds and removes floor areas, map objects, atriums, entrances and event objects on g_map and
// g_mall, and registers an undo action for each change. A placing claims the object's footprint,
// links it into the mall's list and registers an undo that takes it down and deletes it. A removal
// runs the other way: the unlinked object stays alive for its undo, and a function to delete it
// goes with the action. A refused footprint stops a placing or a removal before any list changes.
// Undoing a removal enters the object's floor through cFloorScope and needs the site free before
// it links the object again.
cSoundBuffer* g_demolish_sound = nullptr;

// A floor outside 1..floor_count leaves the current floor as it was. Callers rely on this: after
// opening a scope they compare current_floor with the floor they asked for, to learn whether it
// still exists.
cFloorScope::cFloorScope(i32 floor) {
    if (!g_map) return;
    m_old = g_map->current_floor;
    if (floor >= 1 && floor <= g_map->floor_count) g_map->current_floor = static_cast<u8>(floor);
}

cFloorScope::~cFloorScope() {
    // A floor taken away meanwhile leaves the top floor in view.
    if (g_map)
        g_map->current_floor = static_cast<u8>(m_old <= g_map->floor_count ? m_old : g_map->floor_count);
}

namespace {

// A missing tile, an outside tile and a blank one all count as not built; undo_floor_area compares
// this before and after a restore to keep floor_tiles_built right.
bool counts_as_built(const cTile* t) {
    return t && t->kind != TILE_KIND_OUTSIDE && !t->is_blank();
}

// The undo action holds a bare void*, so the type must be named again here for the right
// destructor to run.
template <class T> void delete_object(void* p) {
    delete static_cast<T*>(p);
}

} // namespace

// ---- Floor areas ----------------------------------------------------------------------------

void build_floor_area(i32 x0, i32 z0, i32 x1, i32 z1, u16 kind) {
    if (!g_map || !g_mall) return;
    cMap* map = g_map;
    const i32 f = map->current_floor;
    // The backup covers the whole floor, not just the rectangle, and there is one per map, so each
    // new area overwrites the last. A null entry means the cell had no tile, which tells the undo
    // to clear it.
    for (i32 r = 0; r < MAP_SIZE; ++r)
        for (i32 c = 0; c < MAP_SIZE; ++c) {
            delete map->backup[r][c];
            map->backup[r][c] = nullptr;
            if (const cTile* t = map->tile(r, c, f)) {
                cTileBackup* b = new cTileBackup;
                b->floor_texture = t->floor_texture;
                b->kind = t->kind;
                b->flags = t->flags & TILE_BLOCKED;
                map->backup[r][c] = b;
            }
        }
    i32 cost = 0;
    for (i32 x = x0; x <= x1; ++x)
        for (i32 z = z0; z <= z1; ++z) {
            if (!map->in_bounds(x, z, true)) continue;
            const cTile* t = map->tile(x, z, f);
            // Cells under a store keep their floor, and cells above an atrium stay open.
            if (t && t->kind == TILE_KIND_STORE) continue;
            if (f > 1) {
                const cTile* below = map->tile(x, z, f - 1);
                if (below && below->kind == TILE_KIND_ATRIUM) continue;
            }
            const i32 paid = place_floor_tile(x, z, kind, true, false);
            // Only positive results count, so cells that cost nothing or were refused do not
            // change the sum the undo pays back. Results of 5, 0 and 5 give a cost of 10.
            if (paid > 0) cost += paid;
        }
    map->anchor_x = map->anchor_z = NO_ANCHOR;
    // The target is no object here: floor and cost are packed into the pointer value, and
    // undo_int_floor and undo_int_amount unpack them. It must not be dereferenced or deleted.
    set_undo_action(undo_int_target(f, cost), undo_floor_area);
}

i32 undo_floor_area(void* target) {
    if (!g_map) return 0;
    cMap* map = g_map;
    const i32 floor = undo_int_floor(target);
    const i32 cost = undo_int_amount(target);
    // When the floor has gone, the undo stops before the credit, so no money comes back for it.
    if (floor < 1 || floor > map->floor_count) return 0;
    if (g_mall) credit(*g_mall, cost, MONEY_CONSTRUCTION);
    for (i32 r = 0; r < MAP_SIZE && r < map->rows; ++r)
        for (i32 c = 0; c < MAP_SIZE && c < map->cols; ++c) {
            const cTileBackup* b = map->backup[r][c];
            cTile* t = map->tile(r, c, floor);
            // No backup means the area created this tile, so it goes altogether instead of being
            // reset.
            if (!b) {
                if (t) map->clear_tile(r, c, floor);
                continue;
            }
            if (!t) continue;
            const bool was_built = counts_as_built(t);
            t->set_floor_texture(b->floor_texture);
            t->kind = b->kind;
            // Only the blocked bit was saved; the tile's other flags keep their present state.
            t->flags = (t->flags & ~TILE_BLOCKED) | (b->flags & TILE_BLOCKED);
            const bool now_built = counts_as_built(t);
            // A walkway restored to an outside tile lowers the count by one, and the reverse
            // raises it; a change from one built kind to another leaves it alone. The test above
            // zero keeps the count from going negative.
            if (was_built && !now_built && map->floor_tiles_built > 0) --map->floor_tiles_built;
            if (!was_built && now_built) ++map->floor_tiles_built;
        }
    // Rows are rebuilt once after all cells are restored, since a row depends on all of its tiles.
    for (i32 r = 0; r < map->rows; ++r) map->rebuild_row(floor, r);
    return 1;
}

// ---- Map objects ----------------------------------------------------------------------------

bool place_map_object(cMapObject* o) {
    if (!o || !g_mall || !g_map) return false;
    if (!g_mall->claim_footprint(o->footprint(), TILE_KIND_MAP_OBJECT)) return false;
    o->append_to(&g_mall->map_objects);
    attach_map_object(g_map, o);
    set_undo_action(o, undo_place_map_object);
    return true;
}

void remove_map_object(cMapObject* o) {
    if (!o || !g_mall || !g_map) return;
    if (!g_mall->release_footprint(o->footprint())) return;
    o->unlink_from(&g_mall->map_objects);
    detach_map_object(g_map, o);
    // From here no list holds the object, so the undo action keeps it: the undo either links it
    // back or deletes it, and delete_object serves when the action is discarded.
    set_undo_action(o, undo_remove_map_object, delete_object<cMapObject>);
}

i32 undo_remove_map_object(void* p) {
    cMapObject* o = static_cast<cMapObject*>(p);
    if (!o || !g_mall || !g_map) return 0;
    cFloorScope scope(o->floor);
    const Footprint fp = o->footprint();
    // The cells may have been taken meanwhile (dirt), or their floor gone; the object then stays
    // demolished.
    if (g_map->current_floor != o->floor || !g_mall->footprint_free(fp, TILE_KIND_MAP_OBJECT)) {
        delete o;
        return 0;
    }
    // Money moves only after the site check above, so a failed undo pays nothing.
    credit(*g_mall, o->cost, MONEY_CONSTRUCTION);
    credit(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    g_mall->claim_footprint(fp, TILE_KIND_MAP_OBJECT);
    o->append_to(&g_mall->map_objects);
    attach_map_object(g_map, o);
    return 1;
}

i32 undo_place_map_object(void* p) {
    cMapObject* o = static_cast<cMapObject*>(p);
    if (!o || !g_mall || !g_map) return 0;
    // The object is deleted below, so no pending undo action may keep pointing to it.
    drop_undo_for(o);
    // The fee credited here offsets the one that taking the object down costs. For an object that
    // cost 200 the player gets 10 for the fee and 200 as a refund, so the undone placing ends up
    // free.
    credit(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    credit(*g_mall, o->cost, MONEY_REFUNDS);
    if (!g_mall->release_footprint(o->footprint())) return 0;
    o->unlink_from(&g_mall->map_objects);
    detach_map_object(g_map, o);
    delete o;
    return 1;
}

// ---- Atriums --------------------------------------------------------------------------------

namespace {

// Turns the atrium's square of ATRIUM_CELLS by ATRIUM_CELLS back into outside ground. It
// overwrites the tile kinds, so callers run it after the footprint is released. Cells without a
// tile are skipped.
void lay_atrium_pavement(const cAtrium* a) {
    cTexture* pavement = get_texture("tiles/pavement.tex", 1);
    for (i32 r = a->grid_x; r < a->grid_x + ATRIUM_CELLS; ++r) {
        for (i32 c = a->grid_y; c < a->grid_y + ATRIUM_CELLS; ++c)
            if (cTile* t = g_map->tile(r, c, a->floor)) {
                t->kind = TILE_KIND_OUTSIDE;
                t->set_floor_texture(pavement);
            }
        if (r < g_map->rows) g_map->rebuild_row(a->floor, r);
    }
}

// Looks at one cell on the current floor, so undo_remove_atrium calls it inside its cFloorScope.
i32 scan_single(i32 x, i32 y) {
    return g_mall->scan_area(x, y, 1, 1, false);
}

} // namespace

bool place_atrium(cAtrium* a) {
    if (!a || !g_mall || !g_map) return false;
    cMap* map = g_map;
    const i32 x = a->grid_x, y = a->grid_y, f = map->current_floor;
    // The floor and on_pavement are written even when the placing is then refused; the next try
    // sets both afresh.
    a->floor = f;
    // Must be read before the footprint is claimed, which changes the cells' kind. The first cell
    // alone decides whether removal lays pavement again.
    a->on_pavement = scan_single(x, y) == TILE_KIND_OUTSIDE ? 1 : 0;
    const i32 s = g_mall->scan_area(x, y, ATRIUM_CELLS, ATRIUM_CELLS, false);
    // On an upper floor the scan must report walkway; the ground floor leaves other refusals to
    // claim_footprint.
    if (f > 1 && s != TILE_KIND_WALKWAY) return false;
    if (f < MAX_FLOORS) {
        i32 above;
        {
            cFloorScope up(f + 1);
            // The scope keeps the floor when there is none above: look at it by hand then.
            above = map->floor_count > f ? g_mall->scan_area(x, y, ATRIUM_CELLS, ATRIUM_CELLS, false) : 0;
        }
        // The space above must be empty (0) or outside, as the atrium opens upwards.
        if (above != 0 && above != TILE_KIND_OUTSIDE) return false;
    }
    if (!g_mall->claim_footprint(a->footprint(), TILE_KIND_ATRIUM)) return false;
    a->append_to(&g_mall->atriums);
    // Uses the scan taken before the claim: existing walkway keeps its own floor texture, while
    // other ground gets this one.
    if (a->floor == 1 && a->id < 100 && s != TILE_KIND_WALKWAY) {
        cTexture* tex = get_texture("tiles/floor_24.tex", 1);
        for (i32 r = x; r < x + a->size_x; ++r) {
            for (i32 c = y; c < y + a->size_y; ++c)
                if (cTile* t = map->tile(r, c, 1)) t->set_floor_texture(tex);
            if (r < map->rows) map->rebuild_row(f, r);
        }
    }
    a->mark_blocked_cells(map, 1, false);
    set_undo_action(a, undo_place_atrium);
    if (!g_mall->events && !g_tutorial_mode) {
        if (world_message_box(MSGBOX_NO_YES, MSG_ADVERTISE_QUESTION) != 0) {
            if (g_sound) g_sound->play("s\\zq_scen.wav", 0, g_volume_wav - 10000, 0);
            world_run_ads_dialog();
        }
    }
    // The standard centrepiece first; a special event of the month that runs (or starts now,
    // when it can be paid) puts its decoration in instead, and is never paid twice.
    a->restore_centrepiece(map);
    world_atrium_placed(g_mall);
    return true;
}

void remove_atrium(cAtrium* a) {
    if (!a || !g_mall || !g_map) return;
    // A refused release leaves the atrium standing and registers no undo.
    if (!g_mall->release_footprint(a->footprint())) return;
    a->unlink_from(&g_mall->atriums);
    a->mark_blocked_cells(g_map, 0, false);
    if (a->on_pavement) lay_atrium_pavement(a);
    set_undo_action(a, undo_remove_atrium, delete_object<cAtrium>);
}

i32 undo_remove_atrium(void* p) {
    cAtrium* a = static_cast<cAtrium*>(p);
    if (!a || !g_mall || !g_map) return 0;
    cFloorScope scope(a->floor);
    const Footprint fp = a->footprint();
    if (g_map->current_floor != a->floor || !g_mall->footprint_free(fp, TILE_KIND_ATRIUM)) {
        delete a;
        return 0;
    }
    // Read again because the ground may have changed since the removal, and before the claim
    // changes it. An atrium that stood on pavement had it laid back by remove_atrium, so this
    // normally gives 1 again.
    a->on_pavement = scan_single(a->grid_x, a->grid_y) == TILE_KIND_OUTSIDE ? 1 : 0;
    credit(*g_mall, a->cost, MONEY_CONSTRUCTION);
    credit(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    g_mall->claim_footprint(fp, TILE_KIND_ATRIUM);
    a->append_to(&g_mall->atriums);
    a->mark_blocked_cells(g_map, 1, false);
    return 1;
}

i32 undo_place_atrium(void* p) {
    cAtrium* a = static_cast<cAtrium*>(p);
    if (!a || !g_mall || !g_map) return 0;
    drop_undo_for(a);
    credit(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    credit(*g_mall, a->cost, MONEY_REFUNDS);
    if (!g_mall->release_footprint(a->footprint())) return 0;
    a->unlink_from(&g_mall->atriums);
    a->mark_blocked_cells(g_map, 0, false);
    if (a->on_pavement) lay_atrium_pavement(a);
    delete a;
    return 1;
}

// ---- Entrances ------------------------------------------------------------------------------

bool place_entrance(cEntrance* e) {
    if (!e || !g_mall || !g_map) return false;
    // The floor is set before the footprint is asked for, and the wall is opened on the same
    // floor.
    e->floor = g_map->current_floor;
    if (!g_mall->claim_footprint(e->footprint(), TILE_KIND_ENTRANCE)) return false;
    e->append_to(&g_mall->entrances);
    e->open_wall(g_map, g_map->tile(e->grid_x, e->grid_y, e->floor));
    set_undo_action(e, undo_place_entrance);
    return true;
}

void remove_entrance(cEntrance* e) {
    if (!e || !g_mall || !g_map) return;
    if (!g_mall->release_footprint(e->footprint())) return;
    // Closes what open_wall opened in place_entrance; each undo below makes the matching call, so
    // wall and entrance list stay in step.
    e->close_wall(g_map, g_map->tile(e->grid_x, e->grid_y, e->floor));
    e->unlink_from(&g_mall->entrances);
    set_undo_action(e, undo_remove_entrance, delete_object<cEntrance>);
}

i32 undo_remove_entrance(void* p) {
    cEntrance* e = static_cast<cEntrance*>(p);
    if (!e || !g_mall || !g_map) return 0;
    cFloorScope scope(e->floor);
    const Footprint fp = e->footprint();
    // The first test catches a floor that has gone: for an entrance on floor 3 of a mall now two
    // floors high, the scope stays on floor 1 or 2.
    if (g_map->current_floor != e->floor || !g_mall->footprint_free(fp, TILE_KIND_ENTRANCE)) {
        delete e;
        return 0;
    }
    credit(*g_mall, e->cost, MONEY_CONSTRUCTION);
    credit(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    g_mall->claim_footprint(fp, TILE_KIND_ENTRANCE);
    e->append_to(&g_mall->entrances);
    e->open_wall(g_map, g_map->tile(e->grid_x, e->grid_y, e->floor));
    return 1;
}

i32 undo_place_entrance(void* p) {
    cEntrance* e = static_cast<cEntrance*>(p);
    if (!e || !g_mall || !g_map) return 0;
    drop_undo_for(e);
    credit(*g_mall, DEMOLITION_FEE, MONEY_CONSTRUCTION);
    credit(*g_mall, e->cost, MONEY_REFUNDS);
    if (!g_mall->release_footprint(e->footprint())) return 0;
    e->close_wall(g_map, g_map->tile(e->grid_x, e->grid_y, e->floor));
    // Unlinking must come before the delete, or the mall's list would keep a dangling node.
    e->unlink_from(&g_mall->entrances);
    delete e;
    return 1;
}

// ---- Special-event objects -----------------------------------------------------------------

bool place_event_object(cEventObject* o) {
    if (!o || !g_mall || !g_map) return false;
    o->floor = g_map->current_floor;
    if (!g_mall->claim_footprint(o->footprint(), TILE_KIND_EVENT_OBJECT)) return false;
    o->append_to(&g_mall->event_objects);
    set_undo_action(o, undo_place_event_object);
    return true;
}

void remove_event_object(cEventObject* o) {
    if (!o || !g_mall || !g_map) return;
    if (!g_mall->release_footprint(o->footprint())) return;
    o->unlink_from(&g_mall->event_objects);
    // The object must outlive this call, since its undo links the same object back.
    set_undo_action(o, undo_remove_event_object, delete_object<cEventObject>);
}

i32 undo_place_event_object(void* p) {
    cEventObject* o = static_cast<cEventObject*>(p);
    if (!o || !g_mall || !g_map) return 0;
    drop_undo_for(o);
    if (!g_mall->release_footprint(o->footprint())) return 0;
    o->unlink_from(&g_mall->event_objects);
    delete o; // out of every list: nothing else holds it
    return 1;
}

i32 undo_remove_event_object(void* p) {
    cEventObject* o = static_cast<cEventObject*>(p);
    if (!o || !g_mall || !g_map) return 0;
    cFloorScope scope(o->floor);
    // The claim is itself the site test: no money is credited here, so nothing has to be checked
    // before it.
    if (g_map->current_floor != o->floor ||
        !g_mall->claim_footprint(o->footprint(), TILE_KIND_EVENT_OBJECT)) {
        delete o;
        return 0;
    }
    o->append_to(&g_mall->event_objects);
    return 1;
}

// ---- A top floor that goes ------------------------------------------------------------------

namespace {

// Every object of the list standing on the floor, as it stands before any goes.
template <class T> std::vector<T*> standing_on(cListNode* head, i32 floor) {
    std::vector<T*> out;
    // The pointers are gathered first because the caller unlinks and deletes each object;
    // following next from a deleted node would read freed memory.
    for (cListNode* n = head; n; n = n->next)
        if (static_cast<T*>(n)->floor == floor) out.push_back(static_cast<T*>(n));
    return out;
}

} // namespace

void remove_objects_on_floor(cMall* mall, i32 floor) {
    if (!mall || !g_map) return;
    // The floor's tiles go right after: the cells need no giving back, only the links to them.
    for (cMapObject* o : standing_on<cMapObject>(mall->map_objects, floor)) {
        // The map's own link to the object is cut before the delete, as no release_footprint call
        // does any clearing here.
        detach_map_object(g_map, o);
        o->unlink_from(&mall->map_objects);
        drop_undo_for(o);
        delete o;
    }
    for (cAtrium* a : standing_on<cAtrium>(mall->atriums, floor)) {
        a->unlink_from(&mall->atriums);
        drop_undo_for(a);
        delete a;
    }
    for (cEntrance* e : standing_on<cEntrance>(mall->entrances, floor)) {
        // Needs the entrance's position, so it runs while the entrance still exists.
        world_remove_greeter_at(e->grid_x, e->grid_y, e->floor);
        e->unlink_from(&mall->entrances);
        drop_undo_for(e);
        delete e;
    }
    for (cEventObject* o : standing_on<cEventObject>(mall->event_objects, floor)) {
        o->unlink_from(&mall->event_objects);
        drop_undo_for(o);
        delete o;
    }
}
