// The game's one loop: its services, its start, its frame and its end.
#include "sim/game_loop.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"

#include "sim/game_checks.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/monthly_statement.h"
#include "sim/people_events.h"
#include "sim/population.h"
#include "sim/sim.h"
#include "sim/sim_services.h"
#include "sim/sim_setup.h"
#include "sim/tech.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/world_globals.h"
#include "world/world_services.h"

// Runs a game from start to end on top of two records of function pointers, g_world_services and
// g_sim_services. The services are installed first and can be checked for gaps; then a game is
// started new or taken over from a reader, advanced frame by frame, and finished. Those steps
// share the game in play through g_mall, g_map and g_date. Both ways of starting reset s_baseline,
// which the daily checks then update and the closing log line reads.
u8 g_check_game = 0;

namespace {

// Belongs to one game at a time: a start that left it alone would carry the old game's statement
// count and its reported flag into the next one.
GameCheckBaseline s_baseline;

// Who fills a member: the simulation (install_game_services) or the screens.
enum Filler : u8 { BY_SIM, BY_SCREENS };

// A snapshot: filled tells whether the pointer was set when members() ran, so the table is built
// anew for each query.
struct Member {
    const char* name;
    bool filled;
    Filler by;
};

// Stringizes its arguments, so the row for g_sim_services and post_news is named
// "g_sim_services.post_news" and cannot drift from the pointer it tests.
#define QV_MEMBER(record, member, by)                                                                        \
    { #record "." #member, record.member != nullptr, by }

// Every member of both records, in their order. The sizes below fail the build when a member is
// added to a record and not here.
std::vector<Member> members() {
    return {
        QV_MEMBER(g_world_services, message_box, BY_SCREENS),
        QV_MEMBER(g_world_services, post_news, BY_SCREENS),
        QV_MEMBER(g_world_services, notify_not_enough_money, BY_SIM),
        QV_MEMBER(g_world_services, reroute_all_sims, BY_SIM),
        QV_MEMBER(g_world_services, release_lift_riders, BY_SIM),
        QV_MEMBER(g_world_services, first_sim, BY_SIM),
        QV_MEMBER(g_world_services, sim_sprite, BY_SIM),
        QV_MEMBER(g_world_services, map_changed, BY_SCREENS),
        QV_MEMBER(g_world_services, set_list_control, BY_SCREENS),
        QV_MEMBER(g_world_services, count_researched_techs, BY_SIM),
        QV_MEMBER(g_world_services, count_loans, BY_SIM),
        QV_MEMBER(g_world_services, free_sim_records, BY_SIM),
        QV_MEMBER(g_world_services, atrium_placed, BY_SIM),
        QV_MEMBER(g_world_services, tutorial_allows_double_click, BY_SCREENS),
        QV_MEMBER(g_world_services, pump_messages_while_loading, BY_SCREENS),
        QV_MEMBER(g_world_services, find_tech, BY_SIM),
        QV_MEMBER(g_world_services, current_date, BY_SIM),
        QV_MEMBER(g_world_services, update_lift_riders, BY_SIM),
        QV_MEMBER(g_world_services, remove_greeter_at, BY_SIM),
        QV_MEMBER(g_world_services, run_ads_dialog, BY_SCREENS),
        QV_MEMBER(g_world_services, special_removed, BY_SIM),
        QV_MEMBER(g_world_services, game_speed, BY_SIM),
        QV_MEMBER(g_world_services, update_sims, BY_SIM),
        QV_MEMBER(g_world_services, add_arrivals, BY_SIM),
        QV_MEMBER(g_world_services, draw_sims, BY_SIM),
        QV_MEMBER(g_world_services, marker_arrived, BY_SIM),
        QV_MEMBER(g_world_services, ambient_sound_at, BY_SCREENS),
        QV_MEMBER(g_world_services, pick_sim_at, BY_SCREENS),
        QV_MEMBER(g_world_services, clear_selected_sim, BY_SIM),
        QV_MEMBER(g_world_services, open_store_info, BY_SCREENS),
        QV_MEMBER(g_world_services, open_special_info, BY_SCREENS),
        QV_MEMBER(g_world_services, reset_cursor, BY_SCREENS),
        QV_MEMBER(g_world_services, store_removed, BY_SIM),
        QV_MEMBER(g_world_services, floor_tiles_going, BY_SIM),
        QV_MEMBER(g_world_services, is_tech_researched, BY_SIM),
        QV_MEMBER(g_world_services, total_debt, BY_SIM),
        QV_MEMBER(g_world_services, read_sim_state, BY_SIM),
        QV_MEMBER(g_world_services, write_sim_state, BY_SIM),
        QV_MEMBER(g_world_services, commit_sim_state, BY_SIM),
        QV_MEMBER(g_world_services, end_game, BY_SCREENS),
        QV_MEMBER(g_sim_services, post_news, BY_SCREENS),
        QV_MEMBER(g_sim_services, play_sound, BY_SCREENS),
        QV_MEMBER(g_sim_services, close_tooltip, BY_SCREENS),
        QV_MEMBER(g_sim_services, pump_messages, BY_SCREENS),
        QV_MEMBER(g_sim_services, save_game, BY_SCREENS),
        QV_MEMBER(g_sim_services, weekly_random_events, BY_SIM),
        QV_MEMBER(g_sim_services, spawn_dirt, BY_SIM),
        QV_MEMBER(g_sim_services, collect_store_sales, BY_SIM),
        QV_MEMBER(g_sim_services, collect_store_rent, BY_SIM),
        QV_MEMBER(g_sim_services, monthly_wages, BY_SIM),
        QV_MEMBER(g_sim_services, rebuild_store_appeal, BY_SIM),
        QV_MEMBER(g_sim_services, upgrade_employees, BY_SIM),
        QV_MEMBER(g_sim_services, update_appeal, BY_SIM),
        QV_MEMBER(g_sim_services, update_security_rating, BY_SIM),
    };
}
#undef QV_MEMBER

// Counts of pointers, 40 and 14. The asserts hold only while the records consist of nothing but
// function pointers; a new member needs a row above and a higher count here.
constexpr size_t WORLD_MEMBERS = 40, SIM_MEMBERS = 14;
static_assert(sizeof(WorldServices) == WORLD_MEMBERS * sizeof(void (*)()), "a member is missing above");
static_assert(sizeof(SimServices) == SIM_MEMBERS * sizeof(void (*)()), "a member is missing above");

} // namespace

void install_game_services() {
    // The people's world services wrap the records' freeing that the simulation's installs.
    install_sim_world_services();
    install_people_world_services();
    install_people_services();
    // Reads g_game_speed at each call, so a change of speed is seen without installing again.
    g_world_services.game_speed = [] { return static_cast<i32>(g_game_speed); };
    // The day's appraisal and the security rating are the game state's own work.
    g_sim_services.update_appeal = [](bool age_objects) {
        if (g_mall) g_mall->update_appeal(age_objects);
    };
    g_sim_services.update_security_rating = [] {
        if (g_mall) g_mall->update_security_rating();
    };
}

std::vector<std::string> missing_game_services(bool with_screens) {
    std::vector<std::string> out;
    const std::vector<Member> all = members();
    // The asserts compare the records with the counts; this compares the rows with them, 54 in
    // all. A row left out after a count was raised shows up here as an entry of its own.
    if (all.size() != WORLD_MEMBERS + SIM_MEMBERS) out.push_back("(the member table)");
    for (const Member& m : all)
        if (!m.filled && (m.by == BY_SIM || (with_screens && m.by == BY_SCREENS))) out.push_back(m.name);
    return out;
}

cMall* start_new_game(cWindow* map_parent, cPopulation* population) {
    // The previous game is cleared before anything of the new one is made, so the resets cannot
    // touch the new mall.
    reset_world_globals(RESET_GAME);
    reset_sim_globals(RESET_GAME);
    auto* mall = new cMall;
    mall->map = new cMap(map_parent, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    set_game_date(1, 1, 1950);
    // Start year and month match the date just set; the state reader falls back on them to date a
    // file that carries no date.
    mall->start_year = 1950;
    mall->start_month = 1;
    const PopulationCounts d = DEFAULT_POPULATION;
    mall->population = population ? population : new cPopulation(d.males, d.young, d.adults, d.low, d.middle);
    mall->cash = g_starting_money; // before the mall goes into play, which opens the ledger at its cash
    replace_mall(mall);
    mall->map->new_empty_mall();
    reset_all_techs();
    s_baseline = GameCheckBaseline{};
    return mall;
}

bool start_loaded_game() {
    cMall* mall = g_mall;
    // A mall made but never given its floors (or its map) is no game to run.
    if (!mall || !mall->map || mall->map->floor_count < 1) return false;
    g_map = mall->map;
    s_baseline = GameCheckBaseline{};
    // Statements already in the file are counted as seen, so that only those added from now on are
    // new to the checks.
    for (const cMonthlyStatement* st = mall->statements; st; st = st->next) ++s_baseline.statements;
    s_baseline.partial_month = true;
    return true;
}

GameAdvance advance_game(u32 ms) {
    GameAdvance out;
    cMall* mall = g_mall;
    if (!mall) return out;
    // Runs on a paused game too, and before any new day of this frame.
    if (g_map) g_map->update(ms);
    if (g_game_speed <= SPEED_PAUSED) {
        g_date->day_clock = 0;
    } else {
        g_date->day_clock += static_cast<i32>(ms);
        // At normal speed a day lasts 4000 ms: a clock at 3990 plus a 33 ms frame reaches 4023 and
        // starts a day. This is an if, not a loop, so a very long frame still runs a single day.
        if (g_date->day_clock >= day_length_ms(g_game_speed)) {
            // The head of the statement list is remembered because a changed head after new_day is
            // the sign that a month was closed.
            const cMonthlyStatement* newest = mall->statements;
            out.scenario_result = mall->new_day();
            out.day_passed = true;
            out.month_ended = mall->statements != newest;
        }
    }
    // Comes after the day and before the checks, so that check_people compares the counters with a
    // list already swept. It also runs on frames without a new day.
    sweep_dead_sims();
    if (out.day_passed && g_check_game) {
        ++s_baseline.days_checked;
        out.broken = check_invariants(*mall, s_baseline, out.month_ended);
        // Runs only when the records held, so broken names one invariant, the first found.
        if (out.broken.empty()) out.broken = check_people(*mall);
        // Only the first failure of a game is logged, though out.broken is still filled on every
        // later day that fails.
        if (!out.broken.empty() && !s_baseline.reported) {
            s_baseline.reported = true;
            cLog::printf(g_app ? g_app->log : nullptr, "Game check failed on %04d-%02d-%02d: %s\n",
                         g_date->year, g_date->month, g_date->day, out.broken.c_str());
        }
    }
    // Stays last: the checks above still use mall, and a decided scenario may end the game here.
    check_scenario_end();
    return out;
}

void finish_game() {
    // The log tells that the checks ran (and on how many days), not only when one failed.
    if (g_check_game && g_mall)
        cLog::printf(g_app ? g_app->log : nullptr, "Game checks ran on %d days%s\n", s_baseline.days_checked,
                     s_baseline.reported ? ", one failed" : " and held");
    reset_world_globals(RESET_GAME);
    reset_sim_globals(RESET_GAME);
}
