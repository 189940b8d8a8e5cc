// The shipped scenarios played as a player would: each file loads, a plan of building steps
// (stores, goods, staff) is carried out on its first day, and the days run at the fast speed
// until the goal check decides. Each is won before its deadline with its plan, and lost when
// nothing is done.
#include "objects/objects_fixture.h"

#include "scenario_source.h"
#include "sim/game_checks.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "sim/sim_setup.h"
#include "sim/tech.h"
#include "support/services_guard.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/scenario.h"
#include "sim/sim_services.h"
#include "world/world_globals.h"

#include "strings/messages_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr u32 FRAME_MS = 40;
std::vector<i32> g_news; // the ids of the simulation's news, in order

struct Outcome {
    i32 result = 0;
    i32 year = 0, month = 0, day = 0;
    i32 days = 0;
    std::string broken;
};

class ScenarioPlayTest : public cObjectsTest {
  protected:
    ScenarioPlayTest() {
        install_game_services();
        EXPECT_EQ(load_catalogues(), nullptr);
        EXPECT_EQ(load_sim_tables(), nullptr);
        reset_all_techs();
    }
    ~ScenarioPlayTest() override {
        finish_game();
        free_sim_tables();
        reset_sim_globals(RESET_ALL);
    }
    // Loads the shipped file, carries out the plan, then runs days until the scenario is decided
    // or max_days have gone.
    Outcome play(const char* file, const std::vector<std::string>& plan, i32 max_days) {
        Outcome out;
        std::string why;
        // The game's end deletes the scenario in play; goals keeps its goals to ask again.
        auto* playing = new cScenario;
        if (!playing->load(file, &why) || !start_loaded_game()) {
            ADD_FAILURE() << file << ": " << why;
            delete playing;
            return out;
        }
        goals.goal_flags = playing->goal_flags;
        for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) goals.goal_values[i] = playing->goal_values[i];
        goals.voice_pending = 0;
        g_scenario = playing;
        for (const std::string& step : plan) {
            std::string error;
            EXPECT_TRUE(apply_mall_step(step, &error)) << step << ": " << error;
        }
        g_map->rebuild_all_rows();
        g_news.clear();
        g_sim_services.post_news = [](const char*, i32 id, const char*, bool) { g_news.push_back(id); };
        g_game_speed = SPEED_FAST;
        g_check_game = 1;
        while (out.days < max_days) {
            const GameAdvance a = advance_game(FRAME_MS);
            if (!a.day_passed) continue;
            ++out.days;
            if (!a.broken.empty()) {
                out.broken = a.broken;
                break;
            }
            if (a.scenario_result != 0) {
                out.result = a.scenario_result;
                break;
            }
        }
        out.year = g_date->year;
        out.month = g_date->month;
        out.day = g_date->day;
        g_check_game = 0;
        delete g_scenario;
        return out;
    }
    cScenario goals; // the goals of the scenario played, out of play
    cServicesGuard<WorldServices> world_guard{g_world_services};
    cServicesGuard<SimServices> sim_guard{g_sim_services};
};

struct Plan {
    const char* file;
    std::vector<std::string> steps;
};

// The plans: the easy mall needs nothing more; the middle one more stores and staff; the hard
// one everything from its first store on.
const Plan PLANS[] = {
    {"cornerstone.scn", {}},
    {"riverside.scn",
     {"store 6x3 30 14 401 402", "store department 20 30 101 301 501", "store 3x6 14 28 601 602",
      "hire guard 18 24", "hire janitor 28 34"}},
    {"skyline.scn",
     {"store boutique 25 14 101 201", "store 6x3 30 14 301 401", "store department 20 30 101 301 501",
      "store 3x6 14 28 601 603", "atrium 1 14 14", "hire janitor 16 20", "hire janitor 28 34",
      "hire guard 18 24", "hire janitor 24 24 2"}},
};

TEST_F(ScenarioPlayTest, EachShippedScenarioIsWonByItsPlanBeforeItsDeadline) {
    for (const Plan& p : PLANS) {
        SCOPED_TRACE(p.file);
        const Outcome o = play(p.file, p.steps, 6 * 365);
        std::printf("%s: result %d on %04d-%02d-%02d after %d days\n", p.file, o.result, o.year, o.month,
                    o.day, o.days);
        EXPECT_EQ(o.broken, "");
        // The shipped malls and their plans leave no shopper stuck.
        for (i32 id : {MSG_SHOPPER_NO_ROUTE, MSG_SHOPPER_OFF_FLOOR})
            EXPECT_EQ(std::count(g_news.begin(), g_news.end(), id), 0) << id;
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(goals.check_goals(), 1);
        EXPECT_LT(o.year, goals.goal_values[7]) << "won before the lose year";
        finish_game();
    }
}

// A scenario's file keeps its cash but no starting money: whatever starting money the program
// held before (another game's, or the default of a million) leaves the rating of the mall read
// the same, its money counted from the cash it starts with.
TEST_F(ScenarioPlayTest, AScenariosRatingDoesNotDependOnTheMoneyOfAnotherGame) {
    std::vector<i32> ratings;
    for (const i32 before : {1000000, 50000, 10000}) {
        SCOPED_TRACE(before);
        g_starting_money = before;
        cScenario playing;
        std::string why;
        ASSERT_TRUE(playing.load("cornerstone.scn", &why) && start_loaded_game()) << why;
        EXPECT_EQ(g_starting_money, g_mall->cash);
        ratings.push_back(g_mall->compute_rating());
        EXPECT_EQ(ratings.back(), g_mall->value / 1000 + world_count_researched_techs());
        finish_game();
    }
    EXPECT_EQ(ratings, std::vector<i32>(3, ratings[0]));
}

TEST_F(ScenarioPlayTest, AScenarioLeftAloneIsLostInItsLoseYear) {
    const Outcome o = play("skyline.scn", {}, 6 * 365);
    EXPECT_EQ(o.result, 2);
    EXPECT_EQ(o.year, goals.goal_values[7]);
    EXPECT_EQ(o.month, 1);
    EXPECT_EQ(o.day, 1);
    EXPECT_EQ(goals.check_goals(), 2);
}

} // namespace
