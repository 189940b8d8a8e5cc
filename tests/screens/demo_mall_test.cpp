// The demo mall of the stand-ins, opened for trade and run for a game year headless in the game's
// frame order: its stores and floors are reachable, so no sim's news tells of a lost way.
#include "construction/construction_fixture.h"
#include "screens/demo_mall.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "sim/sim_services.h"
#include "sim/sim_setup.h"
#include "strings/messages_ids.h"
#include "world/world_services.h"

#include <algorithm>
#include <vector>

namespace {

class cDemoMallTest : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        if (HasFatalFailure()) return;
        install_game_services();
        s_news.clear();
        g_sim_services.post_news = [](const char*, i32 id, const char*, bool) { s_news.push_back(id); };
        // The building's questions answer no by themselves, as in the game stand-in's run.
        g_world_services.message_box = nullptr;
        ASSERT_EQ(load_sim_tables(), nullptr);
    }
    void TearDown() override {
        finish_game();
        free_sim_tables();
    }
    static i32 news_count(i32 id) { return static_cast<i32>(std::count(s_news.begin(), s_news.end(), id)); }
    static inline std::vector<i32> s_news;
};

TEST_F(cDemoMallTest, AYearOfTradeLosesNobodysWay) {
    cMall* demo = build_demo_mall(nullptr);
    ASSERT_NE(demo, nullptr);
    open_demo_mall(*demo);
    g_game_speed = SPEED_FAST;
    g_autosave = 0;
    // The game stand-in's step: 40 ms frames at the fast speed.
    for (i32 days = 0; days < 365;) days += advance_game(40).day_passed ? 1 : 0;
    EXPECT_GT(demo->visitors, 500);
    EXPECT_EQ(news_count(MSG_SHOPPER_NO_ROUTE), 0);
    EXPECT_EQ(news_count(MSG_EMPLOYEE_NO_ROUTE), 0);
}

} // namespace
