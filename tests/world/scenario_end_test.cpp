// The end of a scenario game: each goal won when met and lost at the deadline when not, the
// result kept once decided, and the end shown once with the scenario's own text.
#include "support/world_fixture.h"
#include "world/map_object.h"
#include "world/scenario.h"
#include "world/store.h"
#include "world/world_globals.h"

#include <string>

namespace {

constexpr i32 DEADLINE = 1951; // goal value 8: lost from 1 January 1951 on

struct Date {
    i32 month, day, year;
};
Date s_today{12, 31, 1950};
i32 s_debt = 0;
i32 s_games_ended = 0;

class ScenarioEndTest : public cWorldTest {
  protected:
    ScenarioEndTest() {
        s_today = {12, 31, 1950};
        s_debt = 0;
        s_games_ended = 0;
        g_world_services.current_date = [](i32* m, i32* d, i32* y) {
            *m = s_today.month;
            *d = s_today.day;
            *y = s_today.year;
        };
        g_world_services.total_debt = [](const cMall*) { return s_debt; };
        g_world_services.end_game = [] { ++s_games_ended; };
    }

    // A new scenario in play with these goals and the deadline.
    cScenario* play(u32 goals) {
        delete g_scenario;
        g_scenario = new cScenario;
        g_scenario->goal_flags = goals | GOAL_LOSE_YEAR;
        g_scenario->goal_values[7] = DEADLINE;
        g_scenario->set_win_text("You won.");
        g_scenario->set_lose_text("You lost.");
        g_world_log = WorldServiceLog{};
        s_games_ended = 0;
        return g_scenario;
    }

    // check_scenario_end, with what it showed: "" when nothing, else the box's kind and text.
    std::string shown() {
        const size_t before = g_world_log.box_kinds.size();
        EXPECT_TRUE(check_scenario_end());
        if (g_world_log.box_kinds.size() == before) return "";
        EXPECT_EQ(g_world_log.box_kinds.size(), before + 1);
        return std::string(g_world_log.box_kinds.back() == MSGBOX_NO_YES ? "no/yes " : "ok ") +
               g_world_log.box_texts.back();
    }
};

void add_store(cMall* m, i32 items, i32 sales) {
    cStore* s = new cStore;
    s->total_items = items;
    s->total_sales = sales;
    s->append_to(&m->stores);
}

void add_map_object(cMall* m, u8 type) {
    cMapObject* o = new cMapObject;
    o->type = type;
    o->append_to(&m->map_objects);
}

// Sets the mall's figure of one goal to n.
using SetFigure = void (*)(cMall*, i32 n);

struct GoalCase {
    const char* name;
    u32 bit;
    i32 value_index; // goal value (1-based) - 1
    bool at_most;    // met at or below the value, else at or above
    i32 value;
    SetFigure set;
};

const GoalCase GOALS[] = {
    {"rating", GOAL_RATING, 0, false, 40,
     [](cMall* m, i32 n) {
         m->rating_bonus = 0;
         m->rating_bonus = n - m->compute_rating();
     }},
    {"cash", GOAL_CASH, 1, false, 2000000, [](cMall* m, i32 n) { m->cash = n; }},
    {"value", GOAL_VALUE, 2, false, 75000, [](cMall* m, i32 n) { m->value = n; }},
    {"appeal", GOAL_APPEAL, 3, false, 60, [](cMall* m, i32 n) { m->appeal = n; }},
    {"items sold", GOAL_ITEMS_SOLD, 5, false, 900,
     [](cMall* m, i32 n) {
         add_store(m, n / 3, 0);
         add_store(m, n - n / 3, 0);
     }},
    {"sales", GOAL_SALES, 6, false, 50000,
     [](cMall* m, i32 n) {
         add_store(m, 0, n / 2);
         add_store(m, 0, n - n / 2);
     }},
    {"debt", GOAL_MAX_DEBT, 8, true, 30000, [](cMall*, i32 n) { s_debt = n; }},
    {"type-7 objects", GOAL_MAX_TYPE7, 9, true, 2,
     [](cMall* m, i32 n) {
         add_map_object(m, 3); // other types do not count
         for (i32 i = 0; i < n; ++i) add_map_object(m, 7);
     }},
    {"visitors", GOAL_VISITORS, 4, false, 5000, [](cMall* m, i32 n) { m->visitors = n; }},
    {"shoppers", GOAL_SHOPPERS, 10, false, 120, [](cMall* m, i32 n) { m->shoppers_inside = n; }},
};

// A fresh mall in play, so that the figures of one case do not reach the next.
void fresh_mall(cMap* map) {
    cMall* m = new cMall; // its reset clears g_map
    m->map = map;
    g_mall = m;
    g_map = map;
}

void drop_mall() {
    g_mall->map = nullptr; // the fixture's map stays with the fixture's mall
    delete g_mall;
}

} // namespace

TEST_F(ScenarioEndTest, EachGoalWinsWhenMetAndIsLostAtTheDeadlineWhenNot) {
    cMall* own = g_mall;
    for (const GoalCase& c : GOALS) {
        const i32 short_of = c.at_most ? c.value + 1 : c.value - 1;
        struct Run {
            const char* what;
            i32 figure;
            Date day;
            i32 result;
            const char* shown;
        };
        const Run runs[] = {
            {"met exactly, on the deadline", c.value, {1, 1, DEADLINE}, 1, "no/yes You won."},
            {"met exactly, before it", c.value, {6, 1, DEADLINE - 1}, 1, "no/yes You won."},
            {"short by one, before it", short_of, {12, 31, DEADLINE - 1}, 0, ""},
            {"short by one, on it", short_of, {1, 1, DEADLINE}, 2, "ok You lost."},
            {"short by one, after it", short_of, {3, 9, DEADLINE + 4}, 2, "ok You lost."},
        };
        for (const Run& r : runs) {
            SCOPED_TRACE(std::string(c.name) + ": " + r.what);
            fresh_mall(map);
            s_debt = 0;
            c.set(g_mall, r.figure);
            play(c.bit)->goal_values[c.value_index] = c.value;
            s_today = r.day;
            EXPECT_EQ(daily_goal_check(), r.result);
            EXPECT_EQ(shown(), r.shown);
            EXPECT_EQ(s_games_ended, r.result ? 1 : 0);
            EXPECT_EQ(g_scenario == nullptr, r.result != 0);
            drop_mall();
        }
    }
    g_mall = own;
    g_map = map;
}

TEST_F(ScenarioEndTest, SeveralGoalsWinOnlyTogether) {
    mall->cash = 500000;
    mall->visitors = 300;
    play(GOAL_CASH | GOAL_VISITORS | GOAL_MAX_DEBT);
    g_scenario->goal_values[1] = 500000;
    g_scenario->goal_values[4] = 301;
    g_scenario->goal_values[8] = 0;
    EXPECT_EQ(daily_goal_check(), 0);
    s_debt = 1;
    mall->visitors = 301;
    EXPECT_EQ(daily_goal_check(), 0); // the visitors are there, but now a debt
    s_debt = 0;
    EXPECT_EQ(daily_goal_check(), 1);
    EXPECT_EQ(shown(), "no/yes You won.");

    play(GOAL_CASH | GOAL_VISITORS);
    g_scenario->goal_values[1] = 500001;
    s_today = {1, 1, DEADLINE};
    EXPECT_EQ(daily_goal_check(), 2);
    EXPECT_EQ(shown(), "ok You lost.");
}

TEST_F(ScenarioEndTest, ADecidedResultIsKept) {
    // Won: a later day short of the goal does not take the win back before it is shown.
    play(GOAL_CASH)->goal_values[1] = mall->cash;
    EXPECT_EQ(daily_goal_check(), 1);
    mall->cash -= 1;
    EXPECT_EQ(daily_goal_check(), 1);
    EXPECT_EQ(shown(), "no/yes You won.");

    // Lost: meeting the goal after the deadline does not win the scenario.
    play(GOAL_CASH)->goal_values[1] = mall->cash + 1;
    s_today = {1, 1, DEADLINE};
    EXPECT_EQ(daily_goal_check(), 2);
    mall->cash += 1;
    EXPECT_EQ(daily_goal_check(), 2);
    EXPECT_EQ(g_scenario->voice_pending, 0); // the lose voice, once
    EXPECT_EQ(shown(), "ok You lost.");
}

TEST_F(ScenarioEndTest, FreePlayAndUndecidedScenariosNeverEnd) {
    EXPECT_EQ(daily_goal_check(), 0);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(s_games_ended, 0);

    // Without a deadline an unmet goal keeps the game going in any year.
    play(GOAL_CASH);
    g_scenario->goal_flags &= ~GOAL_LOSE_YEAR;
    g_scenario->goal_values[1] = mall->cash + 1;
    for (i32 year : {1950, 1951, 1999, 2400}) {
        s_today = {1, 1, year};
        EXPECT_EQ(daily_goal_check(), 0) << year;
        EXPECT_EQ(shown(), "") << year;
    }
    EXPECT_EQ(s_games_ended, 0);
    EXPECT_NE(g_scenario, nullptr);
}

TEST_F(ScenarioEndTest, NoGoalIsWonOnTheFirstCheck) {
    play(0);
    g_scenario->goal_flags = 0;
    EXPECT_EQ(daily_goal_check(), 1);
    EXPECT_EQ(shown(), "no/yes You won.");
}

TEST_F(ScenarioEndTest, TheEndShowsOnceWhateverTheAnswer) {
    for (i32 answer : {1, 0, -1}) {
        SCOPED_TRACE(answer);
        play(0)->result = 1;
        g_world_log.answer = answer;
        EXPECT_EQ(shown(), "no/yes You won.");
        EXPECT_EQ(g_scenario, nullptr);
        EXPECT_EQ(shown(), ""); // later tooltip requests find no scenario
        EXPECT_EQ(daily_goal_check(), 0);
        EXPECT_EQ(s_games_ended, 1);
    }
}

TEST_F(ScenarioEndTest, TheBoxsOwnFrameLoopDoesNotEndTheGameAgain) {
    // The box runs a frame loop of its own: its tooltip requests and days come back in here.
    static i32 inner_boxes = 0;
    inner_boxes = 0;
    g_world_services.message_box = [](i32, i32, const char*) {
        ++inner_boxes;
        EXPECT_EQ(daily_goal_check(), 0);
        EXPECT_TRUE(check_scenario_end());
        return 1;
    };
    play(0)->result = 2;
    EXPECT_TRUE(check_scenario_end());
    EXPECT_EQ(inner_boxes, 1);
    EXPECT_EQ(s_games_ended, 1);
    EXPECT_EQ(g_scenario, nullptr);
}

TEST_F(ScenarioEndTest, AnyResultButAWinIsALoss) {
    play(0)->result = 7;
    EXPECT_EQ(shown(), "ok You lost.");
}

TEST_F(ScenarioEndTest, WithoutServicesTheScenarioStillGoes) {
    g_world_services.message_box = nullptr;
    g_world_services.end_game = nullptr;
    play(0)->set_lose_text(nullptr);
    g_scenario->result = 2;
    EXPECT_TRUE(check_scenario_end());
    EXPECT_EQ(g_scenario, nullptr);
}

TEST_F(ScenarioEndTest, AMissingTextShowsAnEmptyBox) {
    play(0)->set_win_text(nullptr);
    g_scenario->result = 1;
    EXPECT_EQ(shown(), "no/yes ");
    EXPECT_EQ(g_world_log.boxes.back(), -1);
}
