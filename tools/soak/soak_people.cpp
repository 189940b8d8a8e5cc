// The soak run's people: the demo mall's stores, entrance, population and staff; the day's
// troublemakers and outbreaks; and the checks of the sims against the mall's counters.
#include "engine/platform/random.h"
#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/people_events.h"
#include "sim/population.h"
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

#include <set>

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
    const auto d = DEFAULT_POPULATION;
    mall.population = new cPopulation(d.males, d.young, d.adults, d.low, d.middle);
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

namespace {
// Whether a shopper who comes in at a corner of the ground floor, as arrivals do, finds a route to
// the store's door. The route's waypoints draw on the generator: its state is put back, so that the
// check leaves the run as it was.
bool door_reached(const cStore* s) {
    const f32 far_x = 4.0f * (g_map->rows - 1), far_z = 4.0f * (g_map->cols - 1);
    const i32 kept = g_random_state;
    bool reached = false;
    for (const Vector3& corner :
         {Vector3(0, 0, 0), Vector3(far_x, 0, 0), Vector3(far_x, 0, far_z), Vector3(0, 0, far_z)}) {
        SimRoute probe;
        probe.position = corner;
        reached = probe.find_route(s->door_x, s->floor, s->door_z);
        if (reached) break;
    }
    g_random_state = kept;
    return reached;
}
} // namespace

std::string check_people(const cMall& mall) {
    i32 population_shoppers = 0, own = 0, guards = 0, janitors = 0, greeters = 0, events[5] = {};
    std::set<i32> ids;
    for (const cListNode* n = g_sims; n; n = n->next) {
        const auto* s = static_cast<const cSim*>(n);
        if (s->dead()) return "no dead sim survives a sweep";
        if (!ids.insert(s->id).second) return "sim ids are unique";
        if (s->id < 100 || static_cast<u32>(s->id) >= g_next_sim_id) return "sim ids lie below the next id";
        if (s->state >= SIM_STATE_COUNT) return "sim states lie in 0 to 12";
        if (s->recent_count > 5) return "a sim remembers at most five stores";
        if (s->path_index > SIM_PATH_SIZE) return "path indexes stay within the path";
        if (s->position.x < 0 || s->position.z < 0 || s->tile_x() >= g_map->rows ||
            s->tile_z() >= g_map->cols)
            return "sims stand inside the grid";
        if (s->floor() < 1 || s->floor() > g_map->floor_count) return "sims stand on a floor of the map";
        if (s->state == SIM_IN_STORE) {
            const auto* in = static_cast<const cStore*>(s->target_store);
            const cTile* t = s->tile();
            if (!in || !t || t->owner_store != in) return "a sim in a store stands in that store";
        }
        if (const auto* sh = dynamic_cast<const cShopper*>(s)) {
            if (sh->population_index == SHOPPER_OWN_PROFILE)
                ++own;
            else
                ++population_shoppers;
        } else if (const auto* e = dynamic_cast<const cEmployee*>(s)) {
            guards += e->is_security();
            janitors += e->is_janitor();
            greeters += e->is_greeter() && !e->is_security() && !e->is_janitor();
        } else if (const auto* v = dynamic_cast<const cEventSim*>(s)) {
            if (v->subtype < 0 || v->subtype > 4) return "event subtypes lie in 0 to 4";
            ++events[v->subtype];
        }
    }
    if (population_shoppers > POPULATION_SIZE) return "at most 1024 population shoppers";
    if (population_shoppers != mall.shoppers_inside) return "shoppers inside = the population shoppers";
    if (mall.population && mall.population->count_in_mall() != population_shoppers)
        return "members in the mall = the population shoppers";
    if (own != mall.own_shoppers) return "own shoppers = the shoppers with their own profile";
    if (guards != mall.guards || janitors != mall.janitors || greeters != mall.greeters)
        return "staff counts = the employees by trade";
    if (events[1] != mall.event_sims_1 || events[2] != mall.event_sims_2 || events[3] != mall.event_sims_3 ||
        events[4] != mall.event_sims_4)
        return "event sim counts = the event sims by subtype";
    i32 dirt = 0;
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z) {
                const cTile* t = g_map->tile(x, z, f);
                if (!t) continue;
                dirt += (t->flags & TILE_DIRT) != 0;
            }
    if (dirt != g_dirt_count) return "the dirt count = the tiles with dirt";
    // The per-tile counts of subtypes 0 and 3 against the event sims standing there.
    for (const cListNode* n = g_sims; n; n = n->next)
        if (const auto* v = dynamic_cast<const cEventSim*>(static_cast<const cSim*>(n));
            v && (v->subtype == 0 || v->subtype == 3) && v->counted_tile && v->counted_tile != v->tile())
            return "per-tile event counts follow the sims";
    i32 counted0 = 0, counted3 = 0;
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z)
                if (const cTile* t = g_map->tile(x, z, f)) {
                    counted0 += t->subtype0_sims;
                    counted3 += t->subtype3_sims;
                }
    i32 standing0 = 0, standing3 = 0;
    for (const cListNode* n = g_sims; n; n = n->next)
        if (const auto* v = dynamic_cast<const cEventSim*>(static_cast<const cSim*>(n));
            v && v->counted_tile) {
            standing0 += v->subtype == 0;
            standing3 += v->subtype == 3;
        }
    if (counted0 != standing0 || counted3 != standing3) return "per-tile event counts = the event sims there";
    // Every store can be visited: once a month, a route from the way in reaches each door.
    if (g_date->day == 1)
        for (const cListNode* n = mall.stores; n; n = n->next)
            if (!door_reached(static_cast<const cStore*>(n))) return "a route reaches every store's door";
    // The sim list is consistent both ways.
    const cListNode* prev = nullptr;
    for (const cListNode* n = g_sims; n; prev = n, n = n->next)
        if (n->prev != prev) return "the sim list links both ways";
    return {};
}
