// Research: the weekly ratio and chance, completion with an injected draw, the cash test and
// the prerequisites.
#include "engine/platform/bin_file.h"
#include "sim/game_date.h"
#include "sim/tech.h"
#include "sim_fixture.h"
#include "world/mall.h"
#include "world/world_globals.h"

#include <gtest/gtest.h>

namespace {

using Research = cSimTest;

f32 g_draw = 0.0f;
i32 g_draws = 0;
f32 draw() {
    // Counting the calls shows in which weeks a draw was made at all, not just how it came out.
    ++g_draws;
    return g_draw;
}

// Adds a technology already being researched and returns a reference into g_techs. Another
// push_back may move the elements, so the reference must not be used after one.
cTech& under_way(i32 cost, u32 flags = 0) {
    cTech t;
    t.id = static_cast<i32>(g_techs.size());
    t.category = TECH_ADDON;
    t.name = "Test Tech";
    t.total_cost = t.cost_left = cost;
    t.flags = flags | TECH_UNDER_WAY;
    g_techs.push_back(t);
    return g_techs.back();
}

TEST(ResearchChance, ByRatio) {
    // Between 0 and 0.5 the chance is half the negative base-10 logarithm of the ratio: 0.1 gives
    // 0.5, and 0.25 gives 0.30103. From 0.5 up it is 0, at exactly 0 it is 0.99, and below 0 it is
    // 1.
    struct Case {
        f32 ratio, chance;
    } cases[] = {
        {0.75f, 0.0f}, {0.5f, 0.0f},  {0.25f, 0.30103f}, {0.375f, 0.21298f},
        {0.1f, 0.5f},  {0.0f, 0.99f}, {-0.25f, 1.0f},    {1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(research_chance(c.ratio), c.chance, 1e-4) << c.ratio;
}

TEST_F(Research, WeeklyRatiosByDifficultyAndQuickBits) {
    struct Case {
        i32 difficulty;
        u32 flags;
        // The ratio is the cost left over the total, scaled by 0.75, 1 or 1.25 for difficulty 0, 1
        // or 2: after one week 225 / 300 = 0.75, or 0.5625 and 0.9375. The bit 0x800 takes 0.5
        // off, turning 0.75 into 0.25.
        std::vector<f32> ratios; // after weeks 1, 2, 3, ...
    } cases[] = {
        {1, 0, {0.75f, 0.5f, 0.25f, 0.0f, -0.25f}},
        {0, 0, {0.5625f, 0.375f, 0.1875f, 0.0f}},
        {2, 0, {0.9375f, 0.625f, 0.3125f, 0.0f}},
        {1, 0x800, {0.25f, 0.0f, -0.25f}},
    };
    for (const Case& c : cases) {
        g_techs.clear();
        cTech& t = under_way(300, c.flags);
        for (size_t w = 0; w < c.ratios.size(); ++w) {
            t.cost_left -= 75;
            EXPECT_FLOAT_EQ(research_ratio(t, c.difficulty), c.ratios[w])
                << c.difficulty << " week " << w + 1;
        }
    }
}

TEST_F(Research, CompletesWhenTheDrawIsBelowTheChance) {
    struct Case {
        f32 draw;
        i32 weeks_to_complete; // cost 300 at difficulty 1
        // Weeks 1 and 2 have ratios of 0.75 and 0.5 and so no chance, and no draw is made for
        // them. Drawing starts in week 3.
        i32 draws;
    } cases[] = {
        {0.30f, 3, 1},  // week 3 has 0.301
        {0.31f, 4, 2},  // week 4 has 0.99
        {0.995f, 5, 3}, // week 5's ratio is below 0: certain
        {1.0f, 5, 3},   // even with the largest draw
    };
    for (const Case& c : cases) {
        g_techs.clear();
        g_draws = 0;
        g_draw = c.draw;
        cTech& t = under_way(300);
        mall->cash = 10000;
        i32 week = 0;
        // The limit of ten weeks ends the loop even if the research does not complete.
        while (!t.researched() && week < 10) {
            ++week;
            research_tick(draw);
        }
        EXPECT_EQ(week, c.weeks_to_complete) << c.draw;
        EXPECT_EQ(g_draws, c.draws) << c.draw;
        EXPECT_FALSE(t.under_way());
        // Completion sets the rest to 0 from either side: 75 were still left after week 3, and -75
        // after week 5.
        EXPECT_EQ(t.cost_left, 0);
        // Each week costs the full 75 even beyond the price, so five weeks take 375 for a
        // technology of 300.
        EXPECT_EQ(mall->cash, 10000 - 75 * week);
        EXPECT_EQ(g_month_research, 75 * week);
        // No month end is played here to clear the total, so it would run on into the next case.
        g_month_research = 0;
    }
    ASSERT_FALSE(g_recorder.news.empty());
    EXPECT_EQ(g_recorder.news.back().table, "tech");
    EXPECT_EQ(g_recorder.news.back().id, 3006);
    EXPECT_EQ(g_recorder.news.back().arg, "Test Tech");
}

TEST_F(Research, WithoutTheWeeksCashNothingAdvances) {
    cTech& t = under_way(300);
    // One short of the weekly 75. The week is skipped whole: no part payment, no progress, just
    // the news and one of two voices.
    mall->cash = 74;
    EXPECT_FALSE(research_tick(draw));
    EXPECT_EQ(t.cost_left, 300);
    EXPECT_EQ(mall->cash, 74);
    EXPECT_EQ(g_recorder.ids("tech"), (std::vector<i32>{3004}));
    ASSERT_EQ(g_recorder.sounds.size(), 1u);
    EXPECT_TRUE(g_recorder.sounds[0] == "s\\voice_5.wav" || g_recorder.sounds[0] == "s\\voice_6.wav");
}

TEST_F(Research, ATechnologyWithoutCostCompletesOnItsFirstWeek) {
    game.write("tech.csv", "0,ADDON,Free,None,-1,-1,-1,0,1,0,0\n1,ADDON,Waits,None,7,-1,-1,300,2,0,0\n");
    cBinFile file(game.file("tech.csv").c_str(), 0);
    ASSERT_TRUE(file.is_open());
    parse_tech_csv(&file);
    ASSERT_EQ(g_techs.size(), 2u);
    // The ratio divides by the total cost, so a cost of 0 in the table must be raised above it.
    // The first 75 then push the rest below 0, which completes the research even with a draw of 1.
    EXPECT_GT(g_techs[0].total_cost, 0);
    EXPECT_EQ(g_techs[1].prerequisites[0], -1); // no row 7: no prerequisite
    g_techs[0].flags |= TECH_UNDER_WAY;
    g_draw = 1.0f;
    mall->cash = 1000;
    EXPECT_TRUE(research_tick(draw));
    EXPECT_TRUE(g_techs[0].researched());
}

TEST_F(Research, TableNumbersOutOfTheirRangesAreTakenAtSaneValues) {
    // A year no calendar has would overflow the year tests; costs beyond money, the weekly sums.
    game.write("tech.csv", "0,ADDON,Old,None,-1,-1,-1,300,1,0,-2147483648\n"
                           "1,ADDON,Dear,None,-1,-1,-1,2147483647,2,0,2147483647\n"
                           "2,ADDON,Fine,None,-1,-1,-1,300,4,0,1960\n");
    cBinFile file(game.file("tech.csv").c_str(), 0);
    ASSERT_TRUE(file.is_open());
    parse_tech_csv(&file);
    ASSERT_EQ(g_techs.size(), 3u);
    // An unusable year becomes 0, which sets no date to wait for, so the technology is available
    // at once.
    EXPECT_EQ(g_techs[0].year, 0);
    EXPECT_EQ(g_techs[1].year, 0);
    EXPECT_EQ(g_techs[1].total_cost, MAX_MONEY);
    // The cost left is limited along with the total, so that research begins with a ratio of 1.
    EXPECT_EQ(g_techs[1].cost_left, MAX_MONEY);
    EXPECT_EQ(g_techs[2].year, 1960);
    set_game_date(1, 1, 1950);
    EXPECT_TRUE(g_techs[0].is_available());
    EXPECT_FALSE(g_techs[2].is_available());
}

TEST_F(Research, PrerequisitesAndYears) {
    g_techs.clear();
    for (i32 i = 0; i < 3; ++i) {
        cTech t;
        t.id = i;
        t.category = TECH_MERCHANDISE;
        t.total_cost = t.cost_left = 100;
        g_techs.push_back(t);
    }
    g_techs[1].prerequisites[0] = 950; // technology 0
    g_techs[2].year = 1960;
    set_game_date(1, 1, 1954);
    EXPECT_FALSE(g_techs[1].is_available());
    EXPECT_FALSE(g_techs[2].is_available());
    g_techs[0].complete();
    // Technology 1 was waiting for technology 0 to complete. Technology 2 was waiting for the
    // date: with the year 1960 it is closed at the start of 1954 but open at the start of 1955.
    set_game_date(1, 1, 1955);
    EXPECT_TRUE(g_techs[1].is_available());
    EXPECT_TRUE(g_techs[2].is_available());
}

TEST_F(Research, StartingAnotherDropsTheCurrentWhichKeepsItsCostLeft) {
    g_techs.clear();
    for (i32 i = 0; i < 2; ++i) {
        cTech t;
        t.id = i;
        t.category = TECH_ADDON;
        t.total_cost = t.cost_left = 300;
        g_techs.push_back(t);
    }
    mall->cash = 1000;
    ASSERT_TRUE(start_research(&g_techs[0]));
    // The value last left in g_draw does not matter: the two ticks given to this technology leave
    // ratios of 0.75 and 0.5, where the chance is 0.
    research_tick(draw);
    EXPECT_EQ(g_techs[0].cost_left, 225);
    EXPECT_FALSE(start_research(&g_techs[0])); // already under way
    // One technology is under way at a time. Starting the second stops the first but leaves its
    // 225, so the work resumes there later and reaches 150.
    ASSERT_TRUE(start_research(&g_techs[1]));
    EXPECT_EQ(current_research(), &g_techs[1]);
    EXPECT_FALSE(g_techs[0].under_way());
    EXPECT_EQ(g_techs[0].cost_left, 225);
    drop_research();
    EXPECT_EQ(current_research(), nullptr);
    ASSERT_TRUE(start_research(&g_techs[0]));
    research_tick(draw);
    EXPECT_EQ(g_techs[0].cost_left, 150);
    g_techs[0].complete();
    EXPECT_FALSE(start_research(&g_techs[0])); // researched
}

TEST_F(Research, QuestionsAndCounts) {
    g_techs.clear();
    cTech t;
    t.category = TECH_MERCHANDISE;
    // Bit 29 is the highest below the two state bits, so it must still be counted.
    t.flags = (1u << 29) | TECH_RESEARCHED;
    t.total_cost = 1;
    g_techs.push_back(t);
    t.category = TECH_EMPLOYEE;
    t.flags = 0x800 | 0x1000 | TECH_RESEARCHED;
    g_techs.push_back(t);
    t.flags = 0x4000; // not researched
    g_techs.push_back(t);
    EXPECT_TRUE(is_tech_researched(TECH_EMPLOYEE, 0x1000));
    EXPECT_FALSE(is_tech_researched(TECH_EMPLOYEE, 0x4000));
    // Bits have a meaning within their category: 0x800 is researched for employees, which says
    // nothing about add-ons.
    EXPECT_FALSE(is_tech_researched(TECH_ADDON, 0x800));
    // Bits are counted, not technologies: one from the first and two from the second. The third is
    // not researched and adds none.
    EXPECT_EQ(count_researched_techs(), 3); // the state bits 30 and 31 do not count
    // With technology switched off, even a researched bit is answered with no.
    g_tech_enabled = 0;
    EXPECT_FALSE(is_tech_researched(TECH_EMPLOYEE, 0x1000));
    EXPECT_EQ(current_research(), nullptr);
}

} // namespace
