// The tutorial's completion tests: what each building step waits for on the map, and the taking
// back of what was built in the wrong place (see tutorial.h).
#include "screens/tutorial.h"

#include "gui/cursor.h"
#include "sim/tech.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/tile.h"
#include "world/world_globals.h"

namespace {

constexpr i32 BOUTIQUE = 0;
constexpr i32 MENS_APPAREL_ID = 101;

const cTutorialStep* step() {
    return g_tutorial_step;
}

template <typename T> bool at_target(const T* o) {
    const cTutorialStep* s = step();
    return s && o->grid_x == s->target_x && o->grid_y == s->target_z;
}

// The placement taken back with its refund. The handler also drops the undo slot when it names
// the object, so that U afterwards cannot act on an object that is gone.
void take_back(void* object, i32 (*undo)(void*)) {
    undo(object);
}

// The first goods of a store, in its goods list; null when it holds none.
cCommod* first_goods(const cStore* s) {
    return static_cast<cCommod*>(s->goods);
}

// The goods taken off the store for the removal's fee; they stay when the mall can't pay it.
void remove_goods(cStore* s, cCommod* c) {
    if (s->remove_commod(c)) delete c;
}

void drop_the_tool() {
    reset_mouse_cursor();
    g_tool_mode = TOOL_NONE;
}

} // namespace

bool tutorial_check_store_at_target() {
    const cTutorialStep* s = step();
    if (!g_mall || !s) return false;
    for (cListNode* n = g_mall->stores; n;) {
        auto* st = static_cast<cStore*>(n);
        n = n->next; // the store may go
        if (st->width != s->target_width || st->depth != s->target_depth) continue;
        if (st->x == s->target_x && st->z == s->target_z) return true;
        // A store with goods stays where it is (its undo does nothing).
        if (!st->goods) take_back(st, undo_place_store);
    }
    return false;
}

bool tutorial_check_store_goods() {
    if (!g_mall) return false;
    cStore* boutique = nullptr;
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        auto* st = static_cast<cStore*>(n);
        if (st->type != BOUTIQUE) {
            if (cCommod* c = first_goods(st)) remove_goods(st, c);
        } else {
            boutique = st;
        }
    }
    if (!boutique) return false;
    cCommod* c = first_goods(boutique);
    if (!c) return false;
    if (c->id == MENS_APPAREL_ID) return true;
    remove_goods(boutique, c);
    return false;
}

bool tutorial_check_stores_stocked() {
    if (!g_mall) return true;
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        const auto* st = static_cast<const cStore*>(n);
        if (st->commod_count() < st->slots) return false;
    }
    return true;
}

bool tutorial_check_floor_area() {
    const cTutorialStep* s = step();
    cMap* map = g_map;
    if (!s || !map) return false;
    const i32 x0 = s->target_x, z0 = s->target_z, x1 = x0 + s->target_width, z1 = z0 + s->target_depth;
    for (i32 x = x0; x < x1; ++x)
        for (i32 z = z0; z < z1; ++z) {
            const cTile* t = map->tile(x, z, s->target_floor);
            if (!t || (t->kind != TILE_KIND_WALKWAY && t->kind != TILE_KIND_DOOR)) return false;
        }
    // Mall floor laid outside the area goes again, except on the map's outermost ring.
    for (i32 x = 1; x <= map->rows - 2; ++x)
        for (i32 z = 1; z <= map->cols - 2; ++z) {
            if (x >= x0 && x < x1 && z >= z0 && z < z1) continue;
            const cTile* t = map->tile(x, z, 1);
            if (t && t->kind == TILE_KIND_WALKWAY) map->clear_tile(x, z, 1);
        }
    drop_the_tool();
    return true;
}

bool tutorial_check_entrance_at_target() {
    if (!g_mall || !g_mall->entrances) return false;
    auto* e = static_cast<cEntrance*>(g_mall->entrances);
    if (at_target(e)) return true;
    take_back(e, undo_place_entrance);
    return false;
}

bool tutorial_check_atrium_at_target() {
    if (!g_mall) return false;
    // A large structure from the same list is taken back before the atrium is looked at.
    if (g_mall->specials) {
        take_back(g_mall->specials, undo_place_special);
        return false;
    }
    if (!g_mall->atriums) return false;
    auto* a = static_cast<cAtrium*>(g_mall->atriums);
    if (at_target(a)) return true;
    take_back(a, undo_place_atrium);
    return false;
}

bool tutorial_check_map_object_at_target() {
    if (!g_mall || !g_mall->map_objects) return false;
    auto* o = static_cast<cMapObject*>(g_mall->map_objects);
    if (at_target(o)) return true;
    take_back(o, undo_place_map_object);
    return false;
}

bool tutorial_check_kid_ride_at_target() {
    if (!g_mall) return false;
    for (cListNode* n = g_mall->map_objects; n;) {
        auto* o = static_cast<cMapObject*>(n);
        n = n->next; // the ride may go
        if (o->category != MAP_OBJECT_CATEGORY_KID_RIDE) continue;
        if (at_target(o)) return true;
        take_back(o, undo_place_map_object);
    }
    return false;
}

bool tutorial_check_no_kid_ride() {
    if (g_mall)
        for (cListNode* n = g_mall->map_objects; n; n = n->next)
            if (static_cast<const cMapObject*>(n)->category == MAP_OBJECT_CATEGORY_KID_RIDE) return false;
    drop_the_tool();
    return true;
}

bool tutorial_check_lift_at_target() {
    if (!g_mall || !g_mall->lifts) return false;
    auto* l = static_cast<cLift*>(g_mall->lifts);
    if (l->lift_kind == LIFT_STAIRS && at_target(l)) return true;
    take_back(l, undo_place_lift);
    return false;
}

bool tutorial_check_research() {
    return current_research() != nullptr;
}
