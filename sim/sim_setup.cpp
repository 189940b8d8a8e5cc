// The simulation's tables and globals at start-up and between tests.
#include "sim/sim_setup.h"

#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/ledger.h"
#include "world/world_globals.h"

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

void reset_sim_globals() {
    free_sim_tables();
    *g_date = GameDate{};
    g_ledger.clear();
    g_month_loan_interest = 0;
    g_tech_enabled = 1;
    g_game_speed = SPEED_PAUSED;
    g_autosave = 0;
}
