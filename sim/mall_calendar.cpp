// The daily tick of the game state and its weekly and yearly work.
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/marketing_campaign.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/scenario.h"
#include "strings/messages_ids.h"

#include <cstdio>
#include <string>

// Advances the game by one day and runs what falls due: weekly work, the month end, the turn of
// the year, loan interest, campaigns and events, then the optional autosave. The order matters,
// because later steps read the date and the money totals that earlier ones change.
i8 g_game_speed = SPEED_PAUSED;
u8 g_autosave = 0;

namespace {

void post_news(i32 id, bool arrival_sound) {
    sim_post_news("Messages", id, nullptr, arrival_sound);
}
} // namespace

bool autosave_game() {
    // Saving under a temporary name first keeps a half-written save from replacing the previous
    // autosave.
    const std::string temp = std::string(AUTOSAVE_FILE) + ".new";
    bool ok = sim_save_game(temp.c_str());
    if (ok) ok = std::rename(temp.c_str(), AUTOSAVE_FILE) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        post_news(MSG_AUTOSAVE_FAILED, true);
    }
    return ok;
}

i32 cMall::months_since_start() const {
    // From month 6 of one year to month 2 two years later: 24 - 4 = 20.
    return 12 * (g_date->year - start_year) + (g_date->month - start_month);
}

void cMall::weekly_costs() {
    research_tick();
    for (cMarketingCampaign* c = campaigns; c; c = c->next) charge(*this, c->cost, MONEY_MARKETING);
}

void cMall::clear_year_events() {
    events_this_year = 0;
}

void cMall::new_year() {
    clear_year_events();
    sim_rebuild_store_appeal();
}

i32 cMall::new_day() {
    g_date->day += 1;
    const i32 d = day_of_year();
    const bool weekly = (d - 1) % 7 == 0;
    if (weekly) sim_weekly_random_events();
    if ((d - 1) % 14 == 0) sim_spawn_dirt(shoppers_inside);
    const i32 length = month_length(g_date->month, g_date->year);
    // A month length of 0 never ends the month.
    const bool month_ended = length > 0 && g_date->day > length;
    // Weekly charges come before the month end, so they count in the statement about to be made.
    if (weekly) weekly_costs();
    if (month_ended) end_month();
    bool year_turned = false;
    // end_month may leave month 13. It has to become January before the due checks below, or a
    // loan dated 1 January would miss its anniversary.
    if (g_date->month > 12) {
        g_date->month = 1;
        g_date->year += 1;
        year_turned = true;
    }
    accrue_loan_interest();
    end_due_campaigns();
    end_due_events();
    start_due_events();
    if (year_turned) new_year();
    if (month_ended && g_autosave) {
        post_news(MSG_AUTOSAVING, true);
        autosave_game();
    }
    // Subtracting instead of zeroing carries surplus milliseconds into the next day.
    g_date->day_clock -= day_length_ms(g_game_speed);
    sim_update_appeal(true);
    return daily_goal_check();
}
