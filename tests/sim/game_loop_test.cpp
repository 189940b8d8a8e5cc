// The game loop: the start-up check of the services, a new game, its frames and its end.
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "sim/sim.h"
#include "sim/sim_services.h"
#include "sim/sim_setup.h"
#include "support/headless.h"
#include "support/services_guard.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/store.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// The destructor's body runs before the members are destroyed, so the game is ended while the
// installed services are still in place, and only then do the guards put the old tables back. It
// runs after tests that ended their game themselves or never began one, so finish_game has to bear
// being called with no game.
class GameLoopTest : public cHeadlessTest {
  protected:
    ~GameLoopTest() override {
        finish_game();
        reset_sim_globals(RESET_ALL);
    }
    static bool names(const std::vector<std::string>& list, const char* member) {
        return std::find(list.begin(), list.end(), member) != list.end();
    }
    cServicesGuard<WorldServices> world_guard{g_world_services};
    cServicesGuard<SimServices> sim_guard{g_sim_services};
};

TEST_F(GameLoopTest, TheInstallFillsEveryMemberTheSimulationAnswers) {
    // The member is missing before the install; without this the empty list afterwards would prove
    // nothing.
    EXPECT_TRUE(names(missing_game_services(false), "g_world_services.update_sims"));
    install_game_services();
    const std::vector<std::string> missing = missing_game_services(false);
    // The names are joined so that a failure prints which members were left empty.
    std::string all;
    for (const std::string& m : missing) all += m + " ";
    EXPECT_TRUE(missing.empty()) << all;
    // The screens' members stay for the screens to fill.
    const std::vector<std::string> with_screens = missing_game_services(true);
    EXPECT_TRUE(names(with_screens, "g_world_services.message_box"));
    EXPECT_TRUE(names(with_screens, "g_sim_services.post_news"));
    EXPECT_FALSE(names(with_screens, "g_world_services.first_sim"));
}

TEST_F(GameLoopTest, AnEmptiedMemberIsNamed) {
    install_game_services();
    struct Case {
        void (*empty)();
        const char* name;
    } cases[] = {
        {[] { g_world_services.update_sims = nullptr; }, "g_world_services.update_sims"},
        {[] { g_world_services.free_sim_records = nullptr; }, "g_world_services.free_sim_records"},
        {[] { g_sim_services.monthly_wages = nullptr; }, "g_sim_services.monthly_wages"},
        {[] { g_world_services.game_speed = nullptr; }, "g_world_services.game_speed"},
    };
    for (const Case& c : cases) {
        // The guards restore both tables at the end of each round, so only the member emptied in
        // this round is missing and the count stays at 1.
        cServicesGuard<WorldServices> w(g_world_services);
        cServicesGuard<SimServices> s(g_sim_services);
        c.empty();
        const std::vector<std::string> missing = missing_game_services(false);
        EXPECT_EQ(missing.size(), 1u) << c.name;
        EXPECT_TRUE(names(missing, c.name)) << c.name;
    }
}

// The first game's counters, clock and month's spending are given odd values, so anything the
// second start fails to reset shows up. The starting money is a choice made before the game and
// has to survive the reset.
TEST_F(GameLoopTest, ANewGameStartsFromNothingOfTheLastOne) {
    install_game_services();
    g_starting_money = 50000;
    cMall* first = start_new_game();
    ASSERT_TRUE(first);
    g_next_store_id = 555;
    g_next_special_id = 123456;
    g_next_sim_id = 777;
    g_month_construction = 99;
    g_date->day_clock = 1500;
    cMall* mall = start_new_game();
    ASSERT_TRUE(mall);
    EXPECT_EQ(g_mall, mall);
    EXPECT_EQ(g_map, mall->map);
    EXPECT_EQ(g_date->month, 1);
    EXPECT_EQ(g_date->day, 1);
    EXPECT_EQ(g_date->year, 1950);
    EXPECT_EQ(g_date->day_clock, 0);
    EXPECT_EQ(mall->start_year, 1950);
    EXPECT_EQ(mall->start_month, 1);
    EXPECT_EQ(mall->cash, 50000);
    EXPECT_TRUE(mall->population);
    EXPECT_EQ(mall->map->rows, MAP_SIZE);
    EXPECT_EQ(mall->map->cols, MAP_SIZE);
    EXPECT_EQ(mall->map->floor_count, 1);
    EXPECT_EQ(g_next_store_id, 100);
    EXPECT_EQ(g_next_special_id, FIRST_SPECIAL_ID);
    EXPECT_EQ(g_next_sim_id, 100u);
    EXPECT_EQ(g_month_construction, 0);
    EXPECT_EQ(g_undo_action, nullptr);
    EXPECT_EQ(g_starting_money, 50000); // the new game's choice stays
    finish_game();
    EXPECT_EQ(g_mall, nullptr);
    EXPECT_EQ(g_map, nullptr);
    EXPECT_EQ(g_sims, nullptr);
}

// Each frame adds its milliseconds to the day clock, and a day passes when the clock reaches the
// day length: 1960 is not enough, and 40 more make exactly 2000.
TEST_F(GameLoopTest, DaysPassByTheFramesAtTheGameSpeed) {
    install_game_services();
    ASSERT_TRUE(start_new_game());
    g_game_speed = SPEED_PAUSED;
    g_date->day_clock = 1000;
    GameAdvance a = advance_game(5000);
    EXPECT_FALSE(a.day_passed);
    EXPECT_EQ(g_date->day_clock, 0); // a paused game loses the part of the day run
    g_game_speed = SPEED_FAST;       // 2000 ms a day
    EXPECT_FALSE(advance_game(1960).day_passed);
    a = advance_game(40);
    EXPECT_TRUE(a.day_passed);
    EXPECT_EQ(g_date->day, 2);
    EXPECT_EQ(g_date->day_clock, 0);
    // At most one day a frame; the rest carries over.
    a = advance_game(5000);
    EXPECT_TRUE(a.day_passed);
    EXPECT_EQ(g_date->day, 3);
    EXPECT_EQ(g_date->day_clock, 3000);
    // The 3000 left over is still more than a day, so even a frame of no time passes one, leaving
    // 1000 on the clock.
    EXPECT_TRUE(advance_game(0).day_passed);
    EXPECT_EQ(g_date->day, 4);
    // The month's end is told.
    for (i32 i = 0; i < 27; ++i) EXPECT_FALSE(advance_game(2000).month_ended) << i;
    EXPECT_EQ(g_date->day, 31);
    a = advance_game(2000);
    EXPECT_TRUE(a.month_ended);
    EXPECT_EQ(g_date->month, 2);
}

// The checks compare the cash with the opening cash plus the ledger, so 5 added straight to the
// cash breaks them. With the setting off the same fault goes unreported on the tick to 2 January;
// with it on, the tick to 3 January names it.
TEST_F(GameLoopTest, TheChecksRunEveryDayUnderTheSetting) {
    install_game_services();
    cMall* mall = start_new_game();
    ASSERT_TRUE(mall);
    g_game_speed = SPEED_FAST;
    mall->cash += 5; // money that no ledger booked
    EXPECT_EQ(advance_game(2000).broken, "");
    g_check_game = 1;
    EXPECT_EQ(advance_game(2000).broken, "money ledger: cash equals the opening cash plus the ledger");
    // Taking the 5 back mends the sum, and the next check passes: the result belongs to the day
    // and does not stick.
    mall->cash -= 5;
    EXPECT_EQ(advance_game(2000).broken, "");
    // The log names the first broken invariant of a game once, not every day it is broken.
    mall->cash += 5;
    for (i32 i = 0; i < 3; ++i) EXPECT_NE(advance_game(2000).broken, "");
    std::ifstream in(game.file("log.txt"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "Game check failed on 1950-01-03: money ledger";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The search starts again just past the first entry, so a second one for the three later
    // broken days would be found.
    EXPECT_EQ(log.find("Game check failed", log.find(line) + 1), std::string::npos) << log;
    // The game's end tells how many days were checked.
    finish_game();
    std::ifstream end(game.file("log.txt"));
    const std::string ended((std::istreambuf_iterator<char>(end)), std::istreambuf_iterator<char>());
    // The five checked days are 3 to 7 January. The first tick ran with the setting off and is not
    // counted.
    EXPECT_NE(ended.find("Game checks ran on 5 days, one failed\n"), std::string::npos) << ended;
}

// With no game begun, both calls must report failure and not reach for a mall that is not there.
TEST_F(GameLoopTest, NoGameNoFrame) {
    EXPECT_FALSE(advance_game(2000).day_passed);
    EXPECT_FALSE(start_loaded_game());
}

} // namespace
