// The simulation's calls upward with an empty services record give the defaults their members'
// comments state.
#include "sim/sim_services.h"
#include "support/services_guard.h"

#include <gtest/gtest.h>

TEST(SimServiceCalls, EmptyMembersGiveTheirStatedDefaults) {
    cServicesGuard guard(g_sim_services);
    g_sim_services = {};
    EXPECT_FALSE(sim_save_game("never.sav"));
    EXPECT_EQ(sim_collect_store_sales(), 0);
    EXPECT_EQ(sim_collect_store_rent(), 0);
    EXPECT_EQ(sim_monthly_wages(), 0);
    // The calls with nothing to answer simply return.
    sim_post_news("Messages", 1001, nullptr, true);
    sim_play_sound("s\\zq_bravo.wav");
    sim_close_tooltip();
    sim_pump_messages();
    sim_weekly_random_events();
    sim_spawn_dirt(10);
    sim_rebuild_store_appeal();
    sim_upgrade_employees(~0u);
    sim_update_appeal(true);
    sim_update_security_rating();

    g_sim_services.monthly_wages = [] { return 120; };
    g_sim_services.save_game = [](const char*) { return true; };
    EXPECT_EQ(sim_monthly_wages(), 120);
    EXPECT_TRUE(sim_save_game("a.sav"));
}
