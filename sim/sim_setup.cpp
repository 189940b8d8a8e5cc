// The simulation's tables and globals at start-up and between tests.
#include "sim/sim_setup.h"

#include "sim/game_clock.h"
#include "sim/game_loop.h"
#include "sim/game_date.h"
#include "sim/marketing_campaign.h"
#include "sim/people_events.h"
#include "sim/people_texture_set.h"
#include "sim/route_search.h"
#include "sim/sim.h"
#include "sim/sim_services.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/ledger.h"
#include "world/world_globals.h"

// Loads, frees and resets what the simulation keeps globally. Loading stops at the first table
// that fails and returns its name, leaving the tables before it loaded. A reset has two depths:
// one game's state, or that and everything that outlasts a game.
const char* load_sim_tables() {
    if (!load_campaign_types()) return "marketing.csv";
    if (!load_event_types()) return "sedemos.csv";
    if (!load_tech_table()) return "tech.csv";
    return nullptr;
}

void free_sim_tables() {
    free_campaign_types();
    free_event_types();
    g_techs.clear();
}

void reset_sim_globals(ResetScope scope) {
    // The sims of a game whose mall went without the simulation's services: their tiles are gone.
    for (cListNode* n = g_sims; n; n = n->next) static_cast<cSim*>(n)->counted_tile = nullptr;
    // Must come after the loop above, so that no sim still points at a freed tile while it is
    // deleted.
    delete_all_sims();
    g_next_sim_id = 100;
    g_selected_sim = nullptr;
    g_sim_load_error = nullptr;
    *g_date = GameDate{};
    g_ledger.clear();
    g_month_loan_interest = 0;
    g_money_notice_sound = 0;
    g_route_map = nullptr;
    // Tables, looks, services and settings stay in place from one game to the next.
    if (scope == RESET_GAME) return;
    free_sim_tables();
    free_people_sets();
    free_sim_drawing();
    // Every pointer becomes null, so the sim_ calls give their default answers until the record is
    // filled again.
    g_sim_services = {};
    g_tech_enabled = 1;
    g_game_speed = SPEED_PAUSED;
    g_autosave = 0;
    g_shadows = 1;
    g_check_game = 0;
}
