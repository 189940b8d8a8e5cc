// The month end: the statement's fields, the upkeep of the built area and the month's news.
#include "sim/game_date.h"
#include "sim/month_end.h"
#include "sim/monthly_statement.h"
#include "sim/tech.h"
#include "sim_fixture.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <gtest/gtest.h>

namespace {

using MonthEnd = cSimTest;

// A 10 x 10 ground floor whose tiles all have the kind.
cMap* make_map(u16 kind) {
    auto* map = new cMap(nullptr, 0, 0, 656, 600, 10, 10);
    for (i32 x = 0; x < 10; ++x)
        for (i32 z = 0; z < 10; ++z) map->set_tile(x, z, 1, nullptr)->kind = kind;
    return map;
}

void research(i32 category, u32 bits) {
    cTech t;
    // The id is the place the technology is about to take in g_techs, so it has to be read before
    // the push.
    t.id = static_cast<i32>(g_techs.size());
    t.category = category;
    t.flags = bits | TECH_RESEARCHED;
    t.total_cost = 100;
    g_techs.push_back(t);
}

TEST_F(MonthEnd, UpkeepWeighsTheTilesByKindLessTheResearch) {
    cMap* map = make_map(TILE_KIND_OUTSIDE);
    mall->map = map;
    EXPECT_EQ(monthly_upkeep(map), 8); // 100 x 2 / 25
    for (i32 x = 0; x < 5; ++x)
        for (i32 z = 0; z < 5; ++z) map->tile(x, z, 1)->kind = TILE_KIND_STORE;
    EXPECT_EQ(monthly_upkeep(map), 12); // (75 x 2 + 25 x 6) / 25
    // Each of the two technologies takes off a tenth of the full 12, truncated to 1. Taking 20%
    // off in one step would give 9.6 and so 9.
    research(TECH_ADDON, 1);
    research(TECH_EMPLOYEE, 512);
    EXPECT_EQ(monthly_upkeep(map), 10); // 12 - 12/10 - 12/10
    const struct {
        u16 kind;
        i32 weight;
    } weights[] = {{1, 2},   {2, 3},   {4, 6},   {8, 4},    {16, 4},   {32, 4},   {64, 3},
                   {128, 4}, {256, 3}, {512, 5}, {1024, 5}, {2048, 6}, {4096, 3}, {0, 3}};
    // Each kind but the last is a single bit. The last has no bit set and still weighs 3, so a
    // tile without a kind costs upkeep too.
    for (const auto& w : weights) EXPECT_EQ(upkeep_weight(w.kind), w.weight) << w.kind;
}

TEST_F(MonthEnd, TheStatementHoldsTheMonthsFiguresAndResetsTheTotals) {
    mall->cash = 10000;
    g_recorder.sales = 300;
    g_recorder.rent = 200;
    g_recorder.wages = 50;
    // These totals are set directly, without moving any cash. They therefore count in the profit,
    // while the closing cash changes just by the sales, rent and wages that the month end books
    // itself.
    g_month_construction = 40;
    g_month_marketing = 20;
    g_month_events = 10;
    g_month_research = 75;
    g_month_loan_interest = 5;
    set_game_date(3, 31, 1951);
    mall->new_day();
    const cMonthlyStatement* s = mall->statements;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->month, 3);
    EXPECT_EQ(s->year, 1951);
    EXPECT_EQ(s->sales, 300);
    EXPECT_EQ(s->rent, 200);
    EXPECT_EQ(s->wages, 50);
    EXPECT_EQ(s->upkeep, 0); // no map
    EXPECT_EQ(s->construction, 40);
    EXPECT_EQ(s->marketing, 20);
    EXPECT_EQ(s->events, 10);
    EXPECT_EQ(s->research, 75);
    EXPECT_EQ(s->loan_interest, 5);
    // 500 of income less 200 of costs gives 300, whereas the cash rises by 450 to 10450.
    EXPECT_EQ(s->profit, 500 - (40 + 50 + 20 + 10 + 75 + 5));
    EXPECT_EQ(s->cash, 10000 + 500 - 50);
    EXPECT_EQ(mall->cash, s->cash);
    EXPECT_EQ(mall->sales_total, 300);
    EXPECT_EQ(mall->sales_total_2, 300);
    for (i32 total : {g_month_construction, g_month_marketing, g_month_events, g_month_research,
                      g_month_other, g_month_loan_interest})
        EXPECT_EQ(total, 0);
    // The date has moved on to April while the statement above is still March's.
    EXPECT_TRUE(same_date(*g_date, GameDate{4, 1, 1951, 0}));
    // The ledger's month is what the month end itself moved: income in, wages out.
    EXPECT_EQ(g_ledger.closed[MONEY_SALES], 300);
    EXPECT_EQ(g_ledger.closed[MONEY_RENT], 200);
    EXPECT_EQ(g_ledger.closed[MONEY_WAGES], 50);
}

TEST_F(MonthEnd, ProfitNewsAfterTheFirstYearOnlyBeyondTheThresholds) {
    struct Case {
        i32 year, profit;
        std::vector<i32> news;
        const char* sound;
    } cases[] = {
        {1951, 500, {}, nullptr},   {1951, 501, {1007}, "s\\zq_bravo.wav"},
        {1951, -1000, {}, nullptr}, {1951, -1001, {1008}, "s\\zq_boo.wav"},
        {1950, 5000, {}, nullptr}, // the mall's first year is never judged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.profit);
        // The cases share one mall and one recorder, so news and sounds left from the case before
        // would be counted again.
        g_recorder.clear_news();
        g_recorder.sounds.clear();
        // The profit is made from one side alone: 501 comes from sales of 501 and no wages, -1001
        // from wages of 1001 and no sales. Without a map there is no upkeep to disturb it.
        g_recorder.sales = c.profit > 0 ? c.profit : 0;
        g_recorder.wages = c.profit < 0 ? -c.profit : 0;
        set_game_date(6, 30, c.year);
        mall->new_day();
        EXPECT_EQ(mall->statements->profit, c.profit);
        EXPECT_EQ(g_recorder.ids(), c.news);
        if (c.sound) {
            ASSERT_EQ(g_recorder.sounds.size(), 1u);
            EXPECT_EQ(g_recorder.sounds[0], c.sound);
        } else {
            EXPECT_TRUE(g_recorder.sounds.empty());
        }
    }
}

TEST_F(MonthEnd, AppealNewsEveryMonth) {
    struct Case {
        i32 appeal;
        std::vector<i32> news;
    } cases[] = {{101, {1032}}, {100, {}}, {-100, {}}, {-101, {1033}}};
    for (const Case& c : cases) {
        g_recorder.clear_news();
        mall->appeal = c.appeal;
        // Going back to the same 31 January lets each case run the same month end with another
        // appeal.
        set_game_date(1, 31, 1950);
        mall->new_day();
        EXPECT_EQ(g_recorder.ids(), c.news) << c.appeal;
    }
}

TEST_F(MonthEnd, SpecialsPayTheirShareTruncatedEachAndTheirRent) {
    const struct {
        f32 share;
        i32 sales;
        u32 rent;
    } specials[] = {{0.5f, 3, 20}, {0.06f, 1000, 30}};
    std::vector<cSpecial*> made;
    for (const auto& sp : specials) {
        auto* s = new cSpecial;
        s->share = sp.share;
        s->month_sales = sp.sales;
        s->month_items = 4;
        s->month_visits = 9;
        s->rent = sp.rent;
        s->append_to(&mall->specials);
        made.push_back(s);
    }
    g_recorder.sales = 100; // the stores'
    set_game_date(8, 31, 1950);
    mall->new_day();
    EXPECT_EQ(mall->statements->sales, 100 + 1 + 60);
    // 20 + 30: rent is taken whole, and the share applies to the sales alone.
    EXPECT_EQ(mall->statements->rent, 50);
    // The monthly counters start again from zero, or the next month end would pay out the same
    // sales a second time.
    for (cSpecial* s : made) {
        EXPECT_EQ(s->month_sales, 0);
        EXPECT_EQ(s->month_items, 0);
        EXPECT_EQ(s->month_visits, 0);
    }
}

TEST_F(MonthEnd, DecemberIsFiledUnderTheOldYear) {
    set_game_date(12, 31, 1955);
    // The day played ends in January 1956, so the statement has to take its month and year from
    // the day that closed, not from the new date.
    mall->new_day();
    EXPECT_EQ(mall->statements->month, 12);
    EXPECT_EQ(mall->statements->year, 1955);
    EXPECT_TRUE(same_date(*g_date, GameDate{1, 1, 1956, 0}));
}

} // namespace
