// The soak run's people: the demo mall's stores, entrance and staff; the day's
// troublemakers and outbreaks.
#include "engine/platform/random.h"
#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/people_events.h"
#include "sim/shopper.h"
#include "sim/sim_route.h"
#include "soak.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/tile.h"
#include "world/world_globals.h"

namespace {

// A store of the type at (x, z) on the ground floor, on a site the placement tool would take: a store
// laid over an atrium or off the walkway takes cells its door needs and may be cut off.
void place_demo_store(cMall& mall, u8 type, i32 x, i32 z, std::initializer_list<i32> goods) {
    cStore* s = new_store(type, x, z, 1, 0);
    if (!store_site_ok(s) || !claim_store_footprint(s, s->door_x, s->door_z)) {
        delete s;
        return;
    }
    s->append_to(&mall.stores);
    for (i32 id : goods) s->add_commod(cCommod::find_template(id), true, true);
    s->rebuild_appeal();
}

Vector3 centre(i32 x, i32 z) {
    return tile_centre(x, z, 1);
}

} // namespace

void build_demo_people(cMall& mall) {
    g_map->current_floor = 1;
    // Clear of the two atriums (cells 14 to 23 and 26 to 35 by 24 to 33).
    place_demo_store(mall, STORE_BOUTIQUE, 25, 14, {101, 201});
    place_demo_store(mall, STORE_6X3, 30, 14, {301, 401});
    place_demo_store(mall, STORE_DEPARTMENT, 20, 30, {101, 301, 501});
    place_demo_store(mall, STORE_3X6, 14, 28, {201, 601});
    if (g_entrance_catalogue) {
        cEntrance* e = static_cast<cEntrance*>(g_entrance_catalogue)->clone();
        if (e) {
            e->rotation = 1;
            e->grid_x = 12;
            e->grid_y = 24;
            if (!place_entrance(e)) delete e;
        }
    }
    hire_employee(EMPLOYEE_JANITOR, centre(16, 20));
    hire_employee(EMPLOYEE_JANITOR, centre(28, 34));
    hire_employee(EMPLOYEE_GUARD, centre(18, 24));
    hire_employee(EMPLOYEE_GUARD, centre(34, 22));
    hire_employee(EMPLOYEE_GREETER, centre(13, 24));
    // The floor above has no stairs in the demo mall: its dirt needs a janitor of its own.
    hire_employee(EMPLOYEE_JANITOR, tile_centre(24, 24, 2));
    create_marker();
}

namespace {
i32 s_closed_days = 0;

// The player's clean-up crew for dirt the janitors cannot reach (pockets walled off by stores):
// every dirty tile cleaned as a janitor cleans it, the last one reopening the mall.
void clean_all_dirt() {
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z) {
                cTile* t = g_map->tile(x, z, f);
                if (!t || !(t->flags & TILE_DIRT)) continue;
                t->flags &= ~TILE_DIRT;
                cMapObject* dirt = t->occupant;
                t->detach_object();
                delete dirt;
                if (g_dirt_count > 0) --g_dirt_count;
            }
    if (g_dirt_count == 0 && g_mall->event0_active) clear_subtype0_event_sims();
}
// A cell of the middle of the mall. The draws are statements of their own: the order in which
// a call's arguments are worked out differs between compilers.
Vector3 random_cell() {
    const i32 x = random_range(13, 36);
    const i32 z = random_range(13, 36);
    return centre(x, z);
}
} // namespace

void play_people_day(cMall& mall) {
    s_closed_days = mall.event0_active ? s_closed_days + 1 : 0;
    if (s_closed_days > 30) clean_all_dirt();
    // Now and then troublemakers, and an outbreak that closes the mall until the dirt is gone.
    if (mall.event_sims_4 < 8 && random_int() % 20 == 0) spawn_event_sim(4, random_cell());
    if (random_int() % 30 == 0) {
        const i32 subtype = 1 + random_int() % 2;
        spawn_event_sim(subtype, random_cell());
    }
    if (!mall.event0_active && random_int() % 90 == 0) {
        mall.event0_active = 1;
        for (i32 i = 0; i < 6; ++i) spawn_event_sim(0, random_cell());
        spawn_dirt(1000);
        if (g_dirt_count == 0) clear_subtype0_event_sims();
    }
    // Watchers only where the marker can fly to them.
    if (mall.event_sims_3 < 5 && mall.marker && mall.marker->model && random_int() % 40 == 0) {
        cEventSim* w = spawn_event_sim(3, centre(25, 25));
        w->state = SIM_WATCHING;
        queue_marker_point(centre(25, 25));
    }
}
