// The save-file tests' mall.
#include "savefile_fixture.h"

#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/sim_setup.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/atrium.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/map_object.h"
#include "world/scenario.h"
#include "world/special.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <fstream>
#include <tuple>
#include <sstream>

// Sets up the simulation on top of the base fixture's mall and fills that mall with fixed,
// repeatable content for the save tests to write and read back. The constructor loads catalogues
// and tables, and the destructor undoes it through the shared globals. A test calls
// build_full_mall first and add_people after it, because the people need the stores, floors and
// date already in place. The byte helpers let tests compare or damage whole files.
cSaveFileTest::cSaveFileTest() {
    load_catalogues();
    install_sim_world_services();
    load_sim_tables();
    reset_all_techs();
    set_game_date(3, 14, 1952);
}

// The mall goes while the simulation's tables are still loaded. A test may leave a scenario in
// play or none; deleting null does nothing, and clearing the pointer keeps the next test from
// meeting a deleted scenario.
cSaveFileTest::~cSaveFileTest() {
    replace_mall(nullptr);
    delete g_scenario;
    g_scenario = nullptr;
    free_sim_tables();
    reset_sim_globals(RESET_ALL);
}

// A file that is absent or empty gives an empty string, with no error raised.
std::string cSaveFileTest::read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream closes on return, so the bytes can be read back at once.
void cSaveFileTest::write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void cSaveFileTest::build_full_mall() {
    // The second floor has to exist before the loop below asks for its tiles.
    map->add_floor();
    cTexture* floor = get_texture("tiles/floor_02.tex", 1);
    for (i32 f = 1; f <= 2; ++f)
        for (i32 x = 1; x < 40; ++x)
            for (i32 z = 1; z < 40; ++z) {
                cTile* t = map->tile(x, z, f);
                // Only missing cells get a new tile; existing ones are kept and turned into
                // walkway. Row and column 0 are left as they were.
                if (!t) t = map->set_tile(x, z, f, floor);
                t->kind = TILE_KIND_WALKWAY;
                t->set_floor_texture(floor);
            }
    map->tile(3, 3, 1)->add_wall(0);
    map->rebuild_all_rows();
    mall->cash = 250000;
    mall->set_name("Saved Mall");
    mall->visitors = 77;
    g_month_construction = 1234;
    g_month_marketing = 55;

    // Both stores stand at x 5, so each gets total sales of 905. The footprint is claimed from the
    // door cell that new_store worked out, before the store joins the mall's list.
    for (auto [type, x, z] : {std::tuple{0, 5, 5}, {1, 5, 15}}) {
        cStore* s = new_store(static_cast<u8>(type), x, z, 1, 0);
        claim_store_footprint(s, s->door_x, s->door_z);
        s->total_sales = 900 + x;
        s->append_to(&mall->stores);
    }
    for (i32 id : {1, 2}) {
        if (cLift* t = find_lift_template(id)) {
            // The template belongs to the catalogue, so a copy is placed. Ids 1 and 2 land at z 9
            // and 13; an id without a template is skipped.
            cLift* l = t->clone();
            l->set_position(25, 5 + 4 * id, 1);
            // Its cells marked as a read lift marks them.
            if (cLift::s_mark_footprint) cLift::s_mark_footprint(l, map);
            l->append_to(&mall->lifts);
        }
    }
    if (cAtrium* t = find_atrium_template(1)) {
        cAtrium* a = t->clone();
        a->set_position(25, 25, 1);
        a->append_to(&mall->atriums);
    }
    if (cEntrance* t = find_entrance_template(1)) {
        cEntrance* e = t->clone();
        e->set_position(1, 30, 1);
        e->append_to(&mall->entrances);
    }
    auto* sp = new cSpecial();
    sp->set_model_name("photobooth.mod");
    sp->set_name("Photo Booth");
    sp->set_position(30, 30, 1);
    sp->anchor_x = 30;
    sp->anchor_z = 30;
    sp->mark_tiles(map, 30, 30);
    sp->append_to(&mall->specials);
    auto* eo = new cEventObject();
    eo->set_model_name("stage.mod");
    eo->set_position(20, 20, 1);
    eo->append_to(&mall->event_objects);
    for (i32 n = 0; n < 2; ++n)
        if (cMapObject* t = find_map_object_of_type(1, n)) {
            cMapObject* o = static_cast<cMapObject*>(t->clone());
            // The two objects stand at x 10 and 13.
            o->set_position(10 + 3 * n, 34, 1);
            attach_map_object(map, o);
            o->append_to(&mall->map_objects);
        }

    // The placing tools rebuild the rows they change.
    map->rebuild_all_rows();

    auto* st = new cMonthlyStatement(1, 1952);
    st->sales = 400;
    mall->add_statement(st);
    mall->add_statement(new cMonthlyStatement(2, 1952));
    auto* c = new cMarketingCampaign();
    c->set_name("Radio spot");
    c->medium = MEDIUM_RADIO;
    c->set_period(g_date);
    mall->add_campaign(c);
    auto* e = new cSpecialEvent();
    e->set_name("Fair");
    e->medium = 1;
    e->set_month(6);
    mall->add_event(e);
    mall->add_loan(new cLoan(1000, 0.1f));
    mall->add_loan(new cLoan(5000, 0.05f));
    // Only the first available technology is started. SavedGameTest then completes another one
    // that is not under way, so a game holds both kinds.
    for (cTech& t : g_techs)
        if (t.is_available()) {
            start_research(&t);
            break;
        }
}

namespace {
// The middle of a cell in world units: cells are 4 wide and floors 4 high, with floor 1 at height
// 0. Cell (12, 20) on floor 1 gives (50, 0, 82).
Vector3 centre(i32 x, i32 z, i32 floor = 1) {
    return Vector3(4.0f * x + 2, 4.0f * (floor - 1), 4.0f * z + 2);
}
} // namespace

// Needs a mall with at least one store, since the first store's id becomes the shoppers' target.
// It also takes the walkway kind off the upper floor, so anything that needs walkway there must
// run before it.
void cSaveFileTest::add_people() {
    // The people's random goals stay on the ground floor, where every cell can be reached: a
    // goal out of reach would leave a sim standing when it is read, and the file changed.
    for (i32 x = 0; x < map->rows; ++x)
        for (i32 z = 0; z < map->cols; ++z)
            if (cTile* t = map->tile(x, z, 2); t && t->kind == TILE_KIND_WALKWAY) t->kind = 0;
    mall->population =
        new cPopulation(DEFAULT_POPULATION.males, DEFAULT_POPULATION.young, DEFAULT_POPULATION.adults,
                        DEFAULT_POPULATION.low, DEFAULT_POPULATION.middle);
    const i32 store = mall->stores->id;
    for (i32 i = 0; i < 4; ++i) {
        // Members 100, 107, 114 and 121, so no two shoppers share a profile.
        const u16 index = static_cast<u16>(100 + 7 * i);
        Demographic& m = mall->population->members[index];
        m.flags |= DEMOGRAPHIC_IN_MALL;
        auto* s = new cShopper(&m, index);
        // The odd shoppers stand on floor 2, so positions on both floors are saved.
        s->set_position(centre(12 + i, 20 + i, 1 + i % 2));
        s->set_waypoint(s->position);
        s->set_target(static_cast<u32>(store));
        s->recent_stores[0] = 5;
        s->recent_count = 1;
        // Hunger runs from 3 to 6 and purchases from 0 to 3, so shoppers swapped or mixed up on
        // reading would show.
        s->hunger = static_cast<u8>(3 + i);
        s->purchases = static_cast<u16>(i);
    }
    hire_employee(EMPLOYEE_GUARD, centre(20, 12));
    hire_employee(EMPLOYEE_JANITOR, centre(21, 12));
    hire_employee(EMPLOYEE_GREETER, centre(1, 30));
    mall->event0_active = 1;
    for (i32 subtype = 0; subtype <= 4; ++subtype) spawn_event_sim(subtype, centre(8 + subtype, 8));
    auto* own = new cShopper();
    // This shopper is built without a population member, and the mall's count of such shoppers is
    // raised by hand to match.
    ++mall->own_shoppers;
    own->set_position(centre(16, 16));
    own->set_waypoint(own->position);
    own->set_target(static_cast<u32>(store));
    own->state = SIM_WATCHING;
}
