// The calendar and the daily tick: the date arithmetic and which work each day brings.
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim_fixture.h"
#include "world/mall.h"
#include "world/scenario.h"

#include <gtest/gtest.h>

namespace {

// The years cover each branch of the leap rule: 1952 divides by 4, 1900 by 100 but not by 400, and
// 2000 by 400. Only the second of these century years has its 29th of February.
TEST(GameDate, MonthLengthsFollowTheGregorianLeapRules) {
    EXPECT_EQ(month_length(2, 1952), 29);
    EXPECT_EQ(month_length(2, 1950), 28);
    EXPECT_EQ(month_length(2, 2000), 29);
    EXPECT_EQ(month_length(2, 1900), 28);
    EXPECT_EQ(month_length(4, 1950), 30);
    EXPECT_EQ(month_length(12, 1950), 31);
    // A month outside 1 to 12 answers 0, so a caller gets no days for it instead of a neighbour's
    // length.
    EXPECT_EQ(month_length(0, 1950), 0);
    EXPECT_EQ(month_length(13, 1950), 0);
}

// The day is added to the lengths of the months before it without being checked against its own
// month, so January 32 and February 1 are both day 32. In a leap year March 1 is 31 + 29 + 1 = 61.
// December 32 is the first of January still counted in the old year, as day 366 or 367.
TEST(GameDate, DayOfYearCountsDaysPastTheMonthsEnd) {
    struct Case {
        GameDate date;
        i32 day;
    } cases[] = {
        {{1, 1, 1950}, 1},    {{1, 32, 1950}, 32},   {{2, 1, 1950}, 32},    {{3, 1, 1950}, 60},
        {{3, 1, 1952}, 61},   {{12, 31, 1950}, 365}, {{12, 32, 1950}, 366}, {{12, 32, 1952}, 367},
        {{13, 1, 1950}, 366}, // a month past December counts the whole year before it
    };
    for (const Case& c : cases) EXPECT_EQ(day_of_year(c.date), c.day) << c.date.month << "/" << c.date.day;
}

// The faster the game, the shorter its day. Paused answers 0, which stands for no day at all, so a
// clock must not be compared with it as if it were a length.
TEST(GameDate, DayLengthByGameSpeed) {
    EXPECT_EQ(day_length_ms(SPEED_SLOW), 6000);
    EXPECT_EQ(day_length_ms(SPEED_NORMAL), 4000);
    EXPECT_EQ(day_length_ms(SPEED_FAST), 2000);
    EXPECT_EQ(day_length_ms(SPEED_PAUSED), 0);
}

using DailyTick = cSimTest;

// Weekly work falls on days of the year that leave 1 when divided by 7, and dirt on those that
// leave 1 when divided by 14. Day 274 is 39 * 7 + 1 but 19 * 14 + 8, so it is weekly without dirt;
// day 365 is 26 * 14 + 1 and brings both. The first of January counts as day 366 or 367 of the old
// year, so it brings neither.
TEST_F(DailyTick, EachDayBringsItsWeeklyFortnightlyMonthAndYearWork) {
    struct Case {
        GameDate from, to;
        bool weekly, dirt;
        i32 statement_month; // 0: none written
        bool new_year;
    } cases[] = {
        {{1, 1, 1950}, {1, 2, 1950}, false, false, 0, false},
        {{1, 7, 1950}, {1, 8, 1950}, true, false, 0, false},
        {{1, 14, 1950}, {1, 15, 1950}, true, true, 0, false},
        {{1, 28, 1950}, {1, 29, 1950}, true, true, 0, false},
        {{1, 31, 1950}, {2, 1, 1950}, false, false, 1, false},
        {{2, 28, 1952}, {2, 29, 1952}, false, false, 0, false},
        {{2, 29, 1952}, {3, 1, 1952}, false, false, 2, false},
        {{2, 28, 1950}, {3, 1, 1950}, false, false, 2, false},
        {{2, 28, 2000}, {2, 29, 2000}, false, false, 0, false},
        {{2, 28, 1900}, {3, 1, 1900}, false, false, 2, false},
        {{9, 30, 1950}, {10, 1, 1950}, true, false, 9, false},  // day 274: weekly and month end
        {{12, 30, 1950}, {12, 31, 1950}, true, true, 0, false}, // day 365
        {{12, 31, 1950}, {1, 1, 1951}, false, false, 12, true}, // day 366 of the old year
        {{12, 31, 1952}, {1, 1, 1953}, false, false, 12, true}, // day 367
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.month << "/" << c.from.day << "/" << c.from.year);
        // The recorder starts empty for each row, so the counts below come from a single tick.
        g_recorder = SimRecorder{};
        set_game_date(c.from.month, c.from.day, c.from.year);
        // The statements pile up from row to row with the newest at the head, so a changed head
        // shows that this tick wrote one.
        cMonthlyStatement* before = mall->statements;
        mall->new_day();
        EXPECT_TRUE(same_date(*g_date, c.to)) << g_date->month << "/" << g_date->day << "/" << g_date->year;
        EXPECT_EQ(g_recorder.weekly_events, c.weekly ? 1 : 0);
        EXPECT_EQ(g_recorder.dirt_calls, c.dirt ? 1 : 0);
        EXPECT_EQ(g_recorder.appeal_rebuilds, c.new_year ? 1 : 0);
        if (c.statement_month) {
            ASSERT_NE(mall->statements, before);
            EXPECT_EQ(mall->statements->month, c.statement_month);
            // The statement carries the year that ended: the one written on 1 January 1951 says
            // 12/1950, although the date has already moved on.
            EXPECT_EQ(mall->statements->year, c.from.year);
        } else {
            EXPECT_EQ(mall->statements, before);
        }
    }
}

// From 1 January, 365 ticks reach the next 1 January. The weekly work runs (365 - 1) / 7 = 52
// times and the dirt 364 / 14 = 26 times, since the start day itself is never ticked into.
TEST_F(DailyTick, AYearFromTheFirstOfJanuary) {
    days(365);
    EXPECT_TRUE(same_date(*g_date, GameDate{1, 1, 1951, 0}));
    EXPECT_EQ(g_recorder.weekly_events, 52); // days 8, 15, ... 365
    EXPECT_EQ(g_recorder.dirt_calls, 26);    // days 15, 29, ... 365
    i32 statements = 0;
    for (cMonthlyStatement* s = mall->statements; s; s = s->next) ++statements;
    EXPECT_EQ(statements, 12);
    EXPECT_EQ(mall->statements->month, 12);
    EXPECT_EQ(mall->statements->year, 1950);
}

// The tick into 1 October is both day 274, a weekly day, and a month end. The charge has to be
// booked before September's statement is closed; in the other order September would show 0 and the
// 100 would slip into October.
TEST_F(DailyTick, WeeklyChargesOnAMonthEndBelongToTheEndingMonth) {
    auto* c = new cMarketingCampaign;
    c->medium = MEDIUM_RADIO;
    c->cost = 100;
    const GameDate bought{9, 15, 1950, 0}; // runs past the 1st of October
    c->set_period(&bought);
    mall->add_campaign(c);
    set_game_date(9, 30, 1950);
    mall->new_day();
    ASSERT_NE(mall->statements, nullptr);
    EXPECT_EQ(mall->statements->month, 9);
    EXPECT_EQ(mall->statements->marketing, 100);
}

// A new day takes one day length off the clock instead of clearing it: 4500 - 4000 leaves 500, and
// 2000 - 2000 leaves 0. Clearing it would lose time whenever a frame runs over the day's end.
TEST_F(DailyTick, TheDayClockKeepsWhatIsLeftOfTheDay) {
    g_game_speed = SPEED_NORMAL;
    g_date->day_clock = 4500;
    mall->new_day();
    EXPECT_EQ(g_date->day_clock, 500);
    g_game_speed = SPEED_FAST;
    g_date->day_clock = 2000;
    mall->new_day();
    EXPECT_EQ(g_date->day_clock, 0);
}

// The months are counted across the year's end: 12 * (1951 - 1950) + (2 - 11) = 3.
TEST_F(DailyTick, MonthsSinceStart) {
    mall->start_year = 1950;
    mall->start_month = 11;
    set_game_date(2, 10, 1951);
    EXPECT_EQ(mall->months_since_start(), 3);
    set_game_date(11, 1, 1950);
    EXPECT_EQ(mall->months_since_start(), 0);
}

TEST_F(DailyTick, AutosaveAtAMonthEndReplacesTheOldFileOnlyOnceTheNewOneIsWritten) {
    g_autosave = 1;
    game.write("autosave.sav", "old game");
    // A missing file reads as "(none)", so a lost autosave is told apart from an empty or an old
    // one.
    auto contents = [&] {
        std::FILE* f = std::fopen(game.file("autosave.sav").c_str(), "rb");
        if (!f) return std::string("(none)");
        char buf[64] = {};
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        return std::string(buf, n);
    };
    // With the save made to fail, the old file must survive. Item 1103 is posted on both runs,
    // 1104 only when the save failed.
    g_recorder.save_ok = false;
    set_game_date(1, 31, 1950);
    mall->new_day();
    EXPECT_EQ(contents(), "old game");
    EXPECT_EQ(g_recorder.ids(), (std::vector<i32>{1103, 1104}));

    // A fresh recorder drops the first run's news and paths and lets the save succeed again.
    g_recorder = SimRecorder{};
    set_game_date(2, 28, 1950);
    mall->new_day();
    EXPECT_EQ(contents(), "new game");
    EXPECT_EQ(g_recorder.ids(), (std::vector<i32>{1103}));
    // The new game went to another file first.
    ASSERT_EQ(g_recorder.saved_paths.size(), 1u);
    EXPECT_NE(g_recorder.saved_paths[0], "autosave.sav");
}

// The goal asks for one more than the cash in hand, with 1951 as the losing year. The check still
// answers 0 on 31 December and turns to 2 on 1 January. The answer then sticks: the million added
// afterwards meets the cash goal but changes nothing.
TEST_F(DailyTick, TheDayEndsWithTheScenariosGoalCheckWhichKeepsItsAnswer) {
    EXPECT_EQ(mall->new_day(), 0); // free play
    cScenario* s = new cScenario;
    g_scenario = s;
    s->goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
    s->goal_values[1] = mall->cash + 1;
    s->goal_values[7] = 1951;
    set_game_date(12, 30, 1950);
    EXPECT_EQ(mall->new_day(), 0);
    EXPECT_EQ(s->result, 0);
    EXPECT_EQ(mall->new_day(), 2); // 1 January 1951
    EXPECT_EQ(s->result, 2);
    mall->cash += 1000000;
    EXPECT_EQ(mall->new_day(), 2); // met too late
    EXPECT_EQ(s->result, 2);
    delete s;
    // The global must not outlive the scenario just deleted, since each new day looks at it.
    g_scenario = nullptr;
}

} // namespace
