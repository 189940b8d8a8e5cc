// The demo mall (see demo_mall.h).
#include "screens/demo_mall.h"

#include "sim/employee.h"
#include "sim/game_loop.h"
#include "sim/tech.h"
#include "world/commod.h"
#include "world/atrium.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/ledger.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"

#include <utility>

namespace {

void floor_area(i32 floor, i32 x0, i32 z0, i32 x1, i32 z1) {
    g_map->current_floor = static_cast<u8>(floor);
    build_floor_area(x0, z0, x1, z1, TILE_KIND_WALKWAY);
    g_map->autowall();
}

void lift(i32 id, i32 x, i32 z, i32 rotation) {
    const cLift* t = find_lift_template(id);
    if (!t) return;
    cLift* l = t->clone();
    l->rotation = rotation;
    l->set_position(x, z, g_map->current_floor);
    l->compute_access_cells(g_map->current_floor);
    if (!place_lift(l)) delete l; // a refused lift stays the caller's
}

void entrance(i32 id, i32 x, i32 z, i32 rotation) {
    const cEntrance* t = find_entrance_template(id);
    if (!t) return;
    cEntrance* e = t->clone();
    e->rotation = rotation;
    e->set_position(x, z, 1);
    if (!place_entrance(e)) delete e;
}

// Every map object of the catalogue once, in rows over the floor's rectangle.
void map_objects(i32 floor, i32 x0, i32 z0, i32 x1, i32 z1, i32 first, i32 step) {
    g_map->current_floor = static_cast<u8>(floor);
    i32 x = x0, z = z0, index = 0;
    for (cListNode* n = g_map_object_catalogue; n; n = n->next, ++index) {
        const auto* t = static_cast<const cMapObject*>(n);
        if (t->placeholder || t->type == 9 || t->type == 10 || index % step != first) continue;
        cMapObject* o = t->clone();
        bool placed = false;
        while (!placed && x <= x1) {
            o->set_position(x, z, floor);
            placed = place_map_object(o);
            z += 4;
            if (z > z1) {
                z = z0;
                x += 4;
            }
        }
        if (!placed) delete o;
    }
}

void store(u8 type, i32 x, i32 z, i32 floor, u8 rotation) {
    g_map->current_floor = static_cast<u8>(floor);
    cStore* s = new_store(type, x, z, static_cast<u8>(floor), rotation);
    if (!store_site_ok(s) || !place_store(s, true)) delete s;
}

} // namespace

cMall* build_demo_mall(cWindow* parent) {
    cMall* mall = start_new_game(parent);
    if (!mall) return nullptr;
    mall->cash = 50000000;
    open_ledger(*mall); // a cash set, not earned
    cMap* map = mall->map;
    // The atrium first: the floors above leave its opening free.
    map->current_floor = 1;
    if (const cAtrium* t = find_atrium_template(1)) {
        cAtrium* a = t->clone();
        a->set_position(28, 12, 1);
        if (!place_atrium(a)) delete a;
    }
    floor_area(1, 8, 8, 41, 41);
    map->add_floor();
    floor_area(2, 10, 10, 39, 39);
    map->add_floor();
    floor_area(3, 14, 14, 35, 35);
    map->current_floor = 1;
    entrance(1, 8, 20, 1);
    entrance(3, 8, 30, 1);
    entrance(2, 41, 24, 3);
    lift(1, 14, 14, 0);
    lift(2, 18, 30, 0);
    lift(3, 24, 24, 0);
    map->current_floor = 2;
    lift(1, 16, 34, 2);
    // Stores of every size along the walls of the floors.
    store(STORE_BOUTIQUE, 9, 36, 1, 2);
    store(STORE_6X3, 33, 9, 1, 0);
    store(STORE_3X6, 11, 26, 2, 1);
    store(STORE_DEPARTMENT, 30, 29, 1, 0);
    map_objects(1, 10, 10, 39, 39, 0, 3);
    map_objects(2, 12, 12, 37, 37, 1, 3);
    map_objects(3, 16, 16, 33, 33, 2, 3);
    map->current_floor = 3;
    map->build_grid_lines(); // over the floor now shown
    clear_undo_action();
    map->set_camera_distance(150);
    return mall;
}

void open_demo_mall(cMall& mall) {
    // Goods the store types take, two or three a store, so that the stores sell.
    const i32 goods[][3] = {{101, 201, 0}, {301, 401, 0}, {201, 601, 0}, {101, 301, 501}};
    i32 n = 0;
    for (cListNode* node = mall.stores; node; node = node->next, ++n)
        for (i32 id : goods[n % 4])
            if (const cCommod* c = id ? cCommod::find_template(id) : nullptr)
                static_cast<cStore*>(node)->add_commod(c, true, true);
    // The services of the staff it hires are researched: the basics first (the others' prerequisite).
    for (cTech& t : g_techs)
        if (t.id == 0 || (t.category == TECH_EMPLOYEE && (t.flags & (0x800 | 0x1000 | 0x2000)) != 0))
            t.complete();
    hire_employee(EMPLOYEE_JANITOR, tile_centre(20, 20, 1));
    hire_employee(EMPLOYEE_GUARD, tile_centre(24, 18, 1));
    hire_employee(EMPLOYEE_GREETER, tile_centre(10, 20, 1));
}
