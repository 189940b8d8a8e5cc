// The scenario editor headless on the demo mall: it opens on a copy with the defaults and every
// goal off, the goal buttons switch their values' edits, the date and numbers are checked and
// clamped, and only Save reaches the game and the disk; a free game never becomes a scenario won
// by opening and closing the editor.
#include "game_fixture.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "gui/dispatch.h"
#include "screens/dialog_registry.h"
#include "screens/new_scenario_dialog.h"
#include "sim/game_date.h"
#include "world/scenario.h"

#include "dialogs/quorvane/NewScenario.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

cDialog* editor() {
    auto* d = g_focus_window ? static_cast<cDialog*>(cDialog::owner_dialog(g_focus_window)) : nullptr;
    return d && d->get_child(NEWSCENARIO_SAVE) ? d : nullptr;
}

// The dialog's screen point of a control's centre.
Point centre_of(cDialog* d, i32 id) {
    cWindow* c = d->get_child(id);
    return Point{(c->screen_rect.left + c->screen_rect.right) / 2,
                 (c->screen_rect.top + c->screen_rect.bottom) / 2};
}

class NewScenarioTest : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        // The fixture's walkers stand in for people the game's file does not know: a saved
        // game holds the mall's own.
        free_demo_sims();
        g_world_log = WorldServiceLog{};
        month = g_date->month;
        day = g_date->day;
        year = g_date->year;
        cash = g_mall->cash;
    }
    void TearDown() override {
        delete g_scenario;
        g_scenario = nullptr;
        std::filesystem::current_path(data_dir);
        init_base_dirs(nullptr);
        cGameTest::TearDown();
    }
    // Saves land in the test's own folder, not in the data folder the game reads (files are
    // found from the base folder, which follows).
    void save_into_scratch() {
        std::filesystem::current_path(game.dir.path);
        init_base_dirs(nullptr);
    }
    bool unchanged() const {
        return g_date->month == month && g_date->day == day && g_date->year == year && g_mall->cash == cash;
    }
    i32 month = 0, day = 0, year = 0, cash = 0;
    std::filesystem::path data_dir = std::filesystem::current_path();
};

TEST_F(NewScenarioTest, OpensOnTheDefaultsAndEscLeavesAFreeGameFree) {
    static bool looked;
    looked = false;
    game.app->script_key(1, 27, [] {
        cDialog* d = editor();
        if (!d) return false;
        looked = true;
        EXPECT_EQ(d->text(NEWSCENARIO_NAME), "untitled");
        EXPECT_EQ(d->text(NEWSCENARIO_DESCRIPTION).substr(0, 8), "You need");
        EXPECT_EQ(d->text(NEWSCENARIO_MONTH), std::to_string(g_date->month));
        EXPECT_EQ(d->text(NEWSCENARIO_CASH), std::to_string(g_mall->cash));
        for (i32 id : {NEWSCENARIO_RATING_VALUE, NEWSCENARIO_ITEMS_VALUE, NEWSCENARIO_LOSE_YEAR_VALUE,
                       NEWSCENARIO_SHOPPERS_VALUE}) {
            EXPECT_TRUE(d->get_child(id)->style & GWS_DISABLED) << id;
            EXPECT_EQ(d->value(id + 2), 0) << "its goal button is off";
        }
        EXPECT_EQ(g_game_speed, SPEED_PAUSED);
        // What is typed before Esc reaches nothing.
        d->set_text(NEWSCENARIO_CASH, "5");
        return true;
    });
    run_new_scenario_dialog();
    EXPECT_TRUE(looked);
    EXPECT_EQ(g_game_speed, SPEED_NORMAL);
    EXPECT_EQ(g_scenario, nullptr);
    EXPECT_EQ(new_scenario_editing(), nullptr);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(daily_goal_check(), 0) << "no scenario to win the next day";
    EXPECT_FALSE(std::filesystem::exists("untitled.scn"));
}

TEST_F(NewScenarioTest, AGoalButtonSwitchesItsValueEdit) {
    static std::vector<bool> enabled;
    enabled.clear();
    for (int k = 0; k < 2; ++k)
        game.app->script_input(GWM_LBUTTONDOWN, 0, 0, [] {
            cDialog* d = editor();
            if (!d) return false;
            const Point p = centre_of(d, NEWSCENARIO_ITEMS_ON);
            d->handle_message(GWM_LBUTTONDOWN, p.x, p.y);
            d->handle_message(GWM_LBUTTONUP, p.x, p.y);
            enabled.push_back(!(d->get_child(NEWSCENARIO_ITEMS_VALUE)->style & GWS_DISABLED));
            return true;
        });
    game.app->script_key(1, 27);
    run_new_scenario_dialog();
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
}

// The form's checks, each on a fresh editor: the date is refused with a notice that says why;
// numbers are read up to their first other character and clamped.
TEST_F(NewScenarioTest, DatesAreCheckedAndNumbersClamped) {
    struct Case {
        const char *name, *month, *day, *year, *cash, *goal;
        bool accepted;
        const char* notice; // the refusal's start
        i32 cash_read, goal_read;
    } cases[] = {
        {"ok", "3", "14", "1951", "777", "500", true, "", 777, 500},
        {"ok", "2", "29", "1952", "0", "0", true, "", 0, 0},
        {"ok", "2", "29", "1951", "0", "0", false, "The day must be a number from 1 to 28", 0, 0},
        {"ok", "2", "30", "1952", "0", "0", false, "The day must be a number from 1 to 29", 0, 0},
        {"ok", "4", "31", "1950", "0", "0", false, "The day must be a number from 1 to 30", 0, 0},
        {"ok", "1", "0", "1950", "0", "0", false, "The day must", 0, 0},
        {"ok", "13", "1", "1950", "0", "0", false, "The month must", 0, 0},
        {"ok", "0", "1", "1950", "0", "0", false, "The month must", 0, 0},
        {"ok", "x", "1", "1950", "0", "0", false, "The month must", 0, 0},
        {"ok", "1", "1", "1899", "0", "0", false, "The year must be a number from 1900 to 2999", 0, 0},
        {"ok", "1", "1", "3000", "0", "0", false, "The year must", 0, 0},
        {"", "1", "1", "1950", "0", "0", false, "Give the scenario a name", 0, 0},
        {"??", "1", "1", "1950", "0", "0", false, "Give the scenario a name", 0, 0},
        {"ok", "1", "1", "1950", "-500", "-3", true, "", 0, 0},
        {"ok", "1", "1", "1950", "99999999999", "99999999999", true, "", SCENARIO_CASH_MAX,
         SCENARIO_GOAL_MAX},
        {"ok", "1", "1", "1950", " +42k", "12abc", true, "", 42, 12},
        {"ok", "1", "1", "1950", "abc", "", true, "", 0, 0},
    };
    const DialogRow& row = dialog_row(DIALOG_NEW_SCENARIO);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.day + "/" + c.year + " cash " + c.cash);
        cDialog* d = new_dialog(row);
        NewScenarioProc(d, GWM_INIT, 0, 0);
        d->set_text(NEWSCENARIO_NAME, c.name);
        d->set_text(NEWSCENARIO_MONTH, c.month);
        d->set_text(NEWSCENARIO_DAY, c.day);
        d->set_text(NEWSCENARIO_YEAR, c.year);
        d->set_text(NEWSCENARIO_CASH, c.cash);
        d->set_text(NEWSCENARIO_ITEMS_VALUE, c.goal);
        cScenario s;
        ScenarioForm form;
        std::string refusal;
        EXPECT_EQ(read_scenario_form(d, &s, &form, &refusal), c.accepted);
        EXPECT_EQ(refusal.substr(0, std::strlen(c.notice)), c.notice);
        if (c.accepted) {
            EXPECT_EQ(form.cash, c.cash_read);
            EXPECT_EQ(s.goal_values[5], c.goal_read);
        }
        NewScenarioProc(d, GWM_CLOSING, 0, 0);
        delete d;
    }
}

// A date refused by Save leaves the editor open with everything as it was.
TEST_F(NewScenarioTest, ARefusedSaveChangesNothing) {
    game.app->script_key(0, 0, [this] {
        cDialog* d = editor();
        if (!d) return false;
        save_into_scratch();
        d->set_text(NEWSCENARIO_NAME, "refused");
        d->set_text(NEWSCENARIO_MONTH, "14");
        d->set_value(NEWSCENARIO_ITEMS_ON, 1);
        d->call_proc(GWM_SELECT, NEWSCENARIO_SAVE, 0);
        EXPECT_NE(editor(), nullptr);
        return true;
    });
    game.app->script_key(1, 27);
    run_new_scenario_dialog();
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0], "The month must be a number from 1 to 12.");
    EXPECT_EQ(g_scenario, nullptr);
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(std::filesystem::exists("refused.scn"));
}

// Save puts the cash, the date and (with a goal on) the scenario in the game and writes the file,
// whose header, goals and values read back as typed.
TEST_F(NewScenarioTest, SaveInstallsTheScenarioAndWritesItsFile) {
    game.app->script_key(0, 0, [this] {
        cDialog* d = editor();
        if (!d) return false;
        save_into_scratch();
        d->set_text(NEWSCENARIO_NAME, "quay side");
        d->set_text(NEWSCENARIO_DESCRIPTION, "Ships bring shoppers.");
        d->set_text(NEWSCENARIO_WIN_TEXT, "Won!");
        d->set_text(NEWSCENARIO_LOSE_TEXT, "Lost.");
        d->set_text(NEWSCENARIO_CASH, "12345");
        d->set_text(NEWSCENARIO_MONTH, "3");
        d->set_text(NEWSCENARIO_DAY, "14");
        d->set_text(NEWSCENARIO_YEAR, "1951");
        d->set_value(NEWSCENARIO_ITEMS_ON, 1);
        d->set_text(NEWSCENARIO_ITEMS_VALUE, "500");
        d->set_value(NEWSCENARIO_LOSE_YEAR_ON, 1);
        d->set_text(NEWSCENARIO_LOSE_YEAR_VALUE, "1953");
        // A value typed behind a goal that is off is kept all the same.
        d->set_text(NEWSCENARIO_VISITORS_VALUE, "77");
        d->set_value(NEWSCENARIO_CLEAR_CLOSED, 1);
        d->call_proc(GWM_SELECT, NEWSCENARIO_SAVE, 0);
        return true;
    });
    run_new_scenario_dialog();
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0], "The scenario is saved as quay side.scn.");
    EXPECT_EQ(g_mall->cash, 12345);
    EXPECT_EQ(g_date->month, 3);
    EXPECT_EQ(g_date->day, 14);
    EXPECT_EQ(g_date->year, 1951);
    ASSERT_NE(g_scenario, nullptr);
    EXPECT_STREQ(g_scenario->name, "quay side");
    EXPECT_EQ(g_scenario->goal_flags, GOAL_ITEMS_SOLD | GOAL_LOSE_YEAR);

    cBinFile f("quay side.scn", 0);
    ASSERT_TRUE(f.is_open());
    u32 version = 0, flags = 0;
    EXPECT_EQ(f.read_dword(&version), 4);
    EXPECT_EQ(version, SCENARIO_VERSION);
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        char* t = f.read_string();
        texts.push_back(t ? t : "");
        delete[] t;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"quay side", "Ships bring shoppers.", "Won!", "Lost."}));
    EXPECT_EQ(f.read_dword(&flags), 4);
    EXPECT_EQ(flags, GOAL_ITEMS_SOLD | GOAL_LOSE_YEAR);
    // Values 1, 2, 3, 4, 6, 7, 8, 9, 10, 5, 11, then 12.
    const i32 expected[12] = {0, 0, 0, 0, 500, 0, 1953, 0, 0, 77, 0, 1};
    for (i32 v : expected) {
        u32 read = 0;
        EXPECT_EQ(f.read_dword(&read), 4);
        EXPECT_EQ(static_cast<i32>(read), v);
    }
}

// In a free game a scenario without a goal to meet is written but not put in play: it would be
// won on the next day's check.
TEST_F(NewScenarioTest, AFreeGameSavedWithoutGoalsStaysFree) {
    game.app->script_key(0, 0, [this] {
        cDialog* d = editor();
        if (!d) return false;
        save_into_scratch();
        d->set_text(NEWSCENARIO_NAME, "plain");
        d->set_value(NEWSCENARIO_LOSE_YEAR_ON, 1);
        d->set_text(NEWSCENARIO_LOSE_YEAR_VALUE, "1960");
        d->call_proc(GWM_SELECT, NEWSCENARIO_SAVE, 0);
        return true;
    });
    run_new_scenario_dialog();
    EXPECT_TRUE(std::filesystem::exists("plain.scn"));
    EXPECT_EQ(g_scenario, nullptr);
    EXPECT_EQ(daily_goal_check(), 0);
}

// A scenario game's own scenario is edited in place and keeps its standing.
TEST_F(NewScenarioTest, AScenarioGameIsEditedInPlace) {
    g_scenario = new cScenario;
    g_scenario->set_name("harbour");
    g_scenario->goal_flags = GOAL_VISITORS;
    g_scenario->goal_values[4] = 1000;
    g_scenario->voice_pending = 0;
    cScenario* before = g_scenario;
    static std::string shown;
    game.app->script_key(0, 0, [this] {
        cDialog* d = editor();
        if (!d) return false;
        save_into_scratch();
        shown = d->text(NEWSCENARIO_VISITORS_VALUE);
        EXPECT_FALSE(d->get_child(NEWSCENARIO_VISITORS_VALUE)->style & GWS_DISABLED);
        EXPECT_EQ(d->value(NEWSCENARIO_VISITORS_ON), 1);
        d->set_text(NEWSCENARIO_VISITORS_VALUE, "2000");
        d->call_proc(GWM_SELECT, NEWSCENARIO_SAVE, 0);
        return true;
    });
    run_new_scenario_dialog();
    EXPECT_EQ(shown, "1000");
    EXPECT_EQ(g_scenario, before);
    EXPECT_EQ(g_scenario->goal_values[4], 2000);
    EXPECT_EQ(g_scenario->voice_pending, 0);
    EXPECT_TRUE(std::filesystem::exists("harbour.scn"));
}

} // namespace
