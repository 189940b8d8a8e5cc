// The world's calls upward with an empty services record: each gives the default its member's
// comment states, and with a member set it hands the call and its answer through.
#include "support/world_fixture.h"

#include "engine/platform/bin_file.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WorldServiceCalls : public cWorldTest {
  protected:
    WorldServiceCalls() { g_world_services = {}; }
};

TEST_F(WorldServiceCalls, EmptyMembersGiveTheirStatedDefaults) {
    EXPECT_EQ(message_box_default_answer(MSGBOX_OK), MSGBOX_OK);
    struct Box {
        i32 kind;
        i32 answer;
    } boxes[] = {{MSGBOX_OK, 1}, {MSGBOX_YES_NO, 0}, {MSGBOX_NO_YES, 0}, {MSGBOX_YES_NO_CANCEL, 0}};
    for (const Box& b : boxes) EXPECT_EQ(world_message_box(b.kind, -1, "text"), b.answer) << b.kind;

    EXPECT_EQ(world_first_sim(), nullptr);
    Vector3 pos(7, 7, 7), corners[4];
    EXPECT_FALSE(world_sim_sprite(nullptr, &pos, corners));
    EXPECT_EQ(pos.x, 7.0f);
    EXPECT_EQ(world_count_researched_techs(), 0);
    EXPECT_EQ(world_count_loans(mall), 0);
    EXPECT_TRUE(world_tutorial_allows_double_click());
    i32 year = -1;
    bool researched = true;
    EXPECT_FALSE(world_find_tech(1, &year, &researched));
    i32 m = 0, d = 0, y = 0;
    world_current_date(&m, &d, &y);
    EXPECT_EQ(m * 10000 + d * 100 + (y - 2000), 10100) << m << "/" << d << "/" << y;
    EXPECT_EQ(world_game_speed(), 2);
    EXPECT_FALSE(world_pick_sim_at(map, 1, 1));
    EXPECT_FALSE(world_is_tech_researched(0, 1));
    EXPECT_EQ(world_total_debt(mall), 0);
    // The calls with nothing to answer simply return.
    world_post_news(1001, true);
    world_notify_not_enough_money();
    world_reroute_all_sims();
    world_commit_sim_state(true);
    world_end_game();
}

TEST_F(WorldServiceCalls, SetMembersAreCalledAndAnswer) {
    static i32 s_calls;
    s_calls = 0;
    g_world_services.message_box = [](i32, i32, const char*) { return ++s_calls + 4; };
    g_world_services.game_speed = [] { return 0; };
    g_world_services.current_date = [](i32* m, i32* d, i32* y) { *m = 5, *d = 6, *y = 1951; };
    g_world_services.tutorial_allows_double_click = [] { return false; };
    EXPECT_EQ(world_message_box(MSGBOX_OK, 1001), 5);
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(world_game_speed(), 0);
    i32 m = 0, d = 0, y = 0;
    world_current_date(&m, &d, &y);
    EXPECT_EQ(y, 1951);
    EXPECT_FALSE(world_tutorial_allows_double_click());
}

// Without the simulation the game state's parts are its empty forms, and reading takes the
// date and speed and refuses any record.
TEST_F(WorldServiceCalls, TheSimulationsStateWithoutTheSimulation) {
    const std::string path = "sim.bin"; // in the test's own folder
    {
        cBinFile f(path.c_str(), 1);
        EXPECT_EQ(world_write_sim_state(mall, &f, SIM_STATE_CLOCK), 0);
        EXPECT_EQ(world_write_sim_state(mall, &f, SIM_STATE_LOANS), 0);
    }
    {
        cBinFile f(path.c_str(), 0);
        std::string why;
        EXPECT_EQ(world_read_sim_state(mall, &f, GAME_STATE_VERSION, SIM_STATE_CLOCK, &why), 0) << why;
        EXPECT_EQ(world_read_sim_state(mall, &f, GAME_STATE_VERSION, SIM_STATE_LOANS, &why), 1);
        EXPECT_NE(why.find("simulation's records"), std::string::npos) << why;
        why.clear();
        EXPECT_EQ(world_read_sim_state(mall, &f, GAME_STATE_VERSION, SIM_STATE_CLOCK, &why), 1);
        EXPECT_EQ(why, "the file ends in the date");
    }
    std::string why;
    EXPECT_EQ(world_read_sim_state(mall, nullptr, 1400, SIM_STATE_RESEARCH, &why), 0);
    EXPECT_TRUE(why.empty());
}

} // namespace
