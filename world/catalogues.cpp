// Reading the catalogues, the world's object operations and the catalogues' teardown.
#include "world/catalogues.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/object_ops.h"
#include "world/special.h"
#include "world/store.h"
#include "world/store_object.h"
#include "world/store_tools.h"
#include "world/tile.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

namespace {

// Ties the life of the object catalogues together and hands the world code its table of object
// operations. Start-up installs the operations, puts placeholder heads into four empty lists and
// then reads the tables behind them. That order matters, because add_placeholder leaves a list
// alone once it has an entry. The operations are small functions stored in g_world_object_ops,
// through which callers create, draw, save and value objects without using their classes directly.
// Teardown deletes the lists again.
template <class T> void add_placeholder(cListNode** head) {
    if (*head) return;
    T* p = new (std::nothrow) T();
    if (!p) return;
    p->placeholder = true;
    p->append_to(head);
}

// name serves both as the file name inside the Excel folder and as the key load_catalogue_table
// searches for.
struct Table {
    const char* name;
    i32 (*read)(cBinFile*);
};

// Both loading functions walk this array, so a new table needs just a row here.
const Table TABLES[] = {
    {"mapobjects.csv", cMapObject::csv_load}, {"commods.csv", cCommod::csv_load},
    {"lifts.csv", cLift::csv_load},           {"atriums.csv", cAtrium::csv_load},
    {"entrances.csv", cEntrance::csv_load},   {"storeObjects.csv", cStoreObject::csv_load},
};

cMallObject* as_object(cListNode* n) {
    return dynamic_cast<cMallObject*>(n);
}

} // namespace

// Repeating the call is harmless: the operations are assigned again and lists with entries stay as
// they are.
void make_catalogue_heads() {
    install_object_ops();
    add_placeholder<cAtrium>(&g_atrium_catalogue);
    add_placeholder<cEntrance>(&g_entrance_catalogue);
    add_placeholder<cLift>(&g_lift_catalogue);
    add_placeholder<cStoreObject>(&g_store_object_catalogue);
}

bool load_catalogue_table(const char* name) {
    if (!name) return false;
    for (const Table& t : TABLES) {
        // Compares the text, not the pointers, and case counts: "storeobjects.csv" finds nothing.
        if (std::string_view(t.name) != name) continue;
        std::string path = std::string("Excel\\") + t.name;
        cBinFile file(path.c_str(), 0);
        if (!file.is_open()) return false;
        // The reader's count is dropped, so a table that opens but yields no entries still counts
        // as loaded.
        t.read(&file);
        return true;
    }
    return false;
}

const char* load_catalogues() {
    make_catalogue_heads();
    // The returned name points at a literal in TABLES and stays valid for the whole run.
    for (const Table& t : TABLES)
        if (!load_catalogue_table(t.name)) return t.name;
    return nullptr;
}

void load_catalogues_or_exit() {
    if (const char* missing = load_catalogues()) g_app->fatal_exit("Failed to open %s", missing);
}

void free_catalogues() {
    delete_list(&g_map_object_catalogue);
    delete_list(&g_dirt_catalogue);
    delete_list(&g_commod_catalogue);
    delete_list(&g_lift_catalogue);
    delete_list(&g_atrium_catalogue);
    delete_list(&g_entrance_catalogue);
    delete_list(&g_store_object_catalogue);
    // The dirt count is kept apart from its list, so it has to be reset along with it.
    g_dirt_catalogue_count = 0;
}

// Must run before anything calls through g_world_object_ops or cLift::s_mark_footprint, since both
// are filled here.
void install_object_ops() {
    WorldObjectOps& ops = g_world_object_ops;
    ops.full_tile = [](const cMapObject* o) -> u8 { return o->full_tile; };
    ops.occupancy = [](const cMapObject* o, u8 out[16]) {
        // The caller supplies room for 16 bytes and gets a copy, so changing it does not alter the
        // object.
        for (int i = 0; i < 16; ++i) out[i] = o->occupancy[i];
    };
    ops.type = [](const cMapObject* o) -> i32 { return o->type; };
    // Points into the object itself, so writing through it changes the flag; it must not be kept
    // beyond the object's life.
    ops.drawn_flag = [](cMapObject* o) -> u8* { return &o->drawn; };
    ops.draw = [](cMapObject* o) { o->draw(&o->transform, 0); };
    // Adds to *failed instead of setting it, so one counter can run across many objects. An object
    // whose record failed is still returned, and the caller owns it; null comes back only when
    // memory runs out.
    ops.load = [](cBinFile* f, i32 version, i32* failed) -> cMapObject* {
        cMapObject* o = new (std::nothrow) cMapObject();
        if (!o) {
            if (failed) ++*failed;
            return nullptr;
        }
        i32 n = o->load(f, version);
        if (failed) *failed += n;
        return o;
    };
    ops.anchored_at = map_object_anchored_at;
    ops.save = [](cMapObject* o, cBinFile* f) -> i32 { return o->save(f); };
    // The conversion to the base class needs the full class definition, which is why callers ask
    // for it here.
    ops.node_of = [](cMapObject* o) -> cListNode* { return o; };
    ops.destroy = [](cMapObject* o) { delete o; };
    ops.make_edge_object = [](i32 side, const Vector3* centre) -> cMapObject* {
        cMapObject* t = find_map_object_of_type(MAP_OBJECT_TYPE_EDGE);
        // Without an edge template, or without memory for the clone, the answer is null and no
        // object is made.
        cMapObject* c = t ? t->clone() : nullptr;
        if (!c) return nullptr;
        // The template's railing stands on its tile's -z edge (side 2) when unturned.
        c->rotation = (side + 2) & 3;
        // Grid cells and floors are four units apart, hence the shifts by two, and floors count
        // from one here: a centre of (10, 4, 18) gives cell (2, 4) on floor 2.
        c->set_position(static_cast<i32>(centre->x) >> 2, static_cast<i32>(centre->z) >> 2,
                        (static_cast<i32>(centre->y) >> 2) + 1);
        return c;
    };
    // Stores, lifts, atriums, entrances and special-event objects, each worth its cost until it
    // is seven age units old and then less in proportion to its age. A store's age is its timer.
    ops.object_value = [](const cMall* mall) -> i32 {
        // The factor is one seventh, and the maximum keeps young objects at full cost. Cost 1000
        // at age 3.5 stays 1000; at age 14 it is divided by 2 and gives 500. Fractions are dropped
        // per object, before summing.
        const auto aged = [](i32 cost, f32 age) {
            return static_cast<i32>(cost / std::max(1.0f, age * 0.14285715f));
        };
        i32 sum = 0;
        for (cListNode* n = mall->stores; n; n = n->next)
            if (const cStore* s = dynamic_cast<const cStore*>(n)) sum += aged(s->cost, s->timer);
        // The four lists share one loop because their entries carry cost and age in the common
        // base class; a node of another class is passed over.
        for (cListNode* head : {mall->lifts, mall->atriums, mall->entrances, mall->event_objects})
            for (cListNode* n = head; n; n = n->next)
                if (const cMallObject* o = dynamic_cast<const cMallObject*>(n)) sum += aged(o->cost, o->age);
        return sum;
    };
    ops.footprint_of = [](const cListNode* n, Footprint* out) -> bool {
        // Stores keep their place in fields of their own, so their footprint is put together here,
        // while other mall objects answer for themselves. A node that is neither gives false and
        // leaves out untouched.
        if (const cStore* s = dynamic_cast<const cStore*>(n)) {
            // A store's width and depth already describe its grid rectangle.
            *out = Footprint{s->x, s->z,   s->floor, static_cast<u8>(s->width), static_cast<u8>(s->depth),
                             0,    s->cost};
            return true;
        }
        const cMallObject* o = dynamic_cast<const cMallObject*>(n);
        if (!o) return false;
        *out = o->footprint();
        return true;
    };
    ops.free_held_objects = [](cMap* map) { map->drop_held(); };
    ops.floor_added = [](cMall* mall, i32 floor) {
        extend_elevators(mall, floor);
        extend_department_stores(mall, floor);
    };
    ops.floor_removing = [](cMall* mall, i32 floor) {
        remove_lifts_on_floor(mall, floor);
        remove_stores_on_floor(mall, floor);
        remove_specials_on_floor(mall, floor);
        remove_objects_on_floor(mall, floor);
    };
    cLift::s_mark_footprint = [](cLift* lift, const cMap* map) {
        if (!map) return;
        // An odd rotation is a quarter turn, which swaps the sides: a lift of 2 by 3 with rotation
        // 1 covers 3 by 2 cells. Positions for which the map has no tile are skipped.
        const i32 w = (lift->rotation & 1) ? lift->size_y : lift->size_x;
        const i32 d = (lift->rotation & 1) ? lift->size_x : lift->size_y;
        for (i32 i = 0; i < w; ++i)
            for (i32 j = 0; j < d; ++j)
                if (cTile* t = map->tile(lift->grid_x + i, lift->grid_y + j, lift->floor))
                    t->kind = TILE_KIND_LIFT;
    };
    (void)as_object;
}
