// The new-game and shopper population screens: the population arithmetic with its truncations,
// the read-outs, the money field's parsing, difficulty and starting money, the tooltips, the
// backdrops, and the player's roads through both dialogs (start, cancel by Back, Cancel and Esc,
// a population kept over a later Cancel).
#include "engine/platform/string_table.h"
#include "gui/dispatch.h"
#include "gui/text_button.h"
#include "gui/tooltip.h"
#include "screen_fixture.h"
#include "screens/new_game_dialog.h"
#include "screens/set_demographic_dialog.h"
#include "world/world_globals.h"

#include "dialogs/quorvane/NewGame.h"
#include "dialogs/quorvane/SetDemographic.h"

#include <array>
#include <functional>
#include <string>

namespace {

using Counts = std::array<i32, 5>;

Counts counts_of(const PopulationCounts& c) {
    return {c.males, c.young, c.adults, c.low, c.middle};
}
Counts counts_of(const cPopulation& p) {
    return {p.males, p.young, p.adults, p.low_income, p.middle_income};
}

class NewGameTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        copy_data("quorvane.res");
        copy_data("strings.res");
        saved_money = g_starting_money;
        saved_difficulty = g_difficulty;
        saved_tutorial = g_tutorial_mode;
        g_starting_money = -1;
        g_difficulty = 0;
        // The script's clicks land only once the dialogs have drawn a frame or two; a script
        // that misses its dialog ends every loop instead of hanging.
        display->on_present = [this] {
            if (++presented > GIVE_UP_FRAMES) g_app->post_event(0, GWM_END_LOOP, -1, 0);
        };
    }
    void TearDown() override {
        display->on_present = nullptr;
        app->script.clear();
        g_starting_money = saved_money;
        g_difficulty = saved_difficulty;
        g_tutorial_mode = saved_tutorial;
        ScreenTest::TearDown();
    }

    // A dialog of quorvane.res opened with its procedure as a modal run would, without the run.
    cDialog* open(const char* entry, DialogProc proc) {
        auto* d = new cDialog(nullptr, "quorvane.res", entry);
        d->proc = proc;
        d->prepare_controls();
        return d;
    }
    void close(cDialog* d) {
        d->call_proc(GWM_CLOSING, 0, 0);
        delete d;
    }
    std::array<std::string, 8> read_outs(cDialog* d) {
        return {d->text(SETDEMOGRAPHIC_MEN),     d->text(SETDEMOGRAPHIC_WOMEN),
                d->text(SETDEMOGRAPHIC_YOUNG),   d->text(SETDEMOGRAPHIC_ADULTS),
                d->text(SETDEMOGRAPHIC_SENIORS), d->text(SETDEMOGRAPHIC_LOW),
                d->text(SETDEMOGRAPHIC_MIDDLE),  d->text(SETDEMOGRAPHIC_HIGH)};
    }
    // A slider moved as the player's drag moves it: its new position, then the word to the dialog.
    void slide(cDialog* d, i32 id, i32 value) {
        d->set_value(id, value);
        d->handle_message(GWM_CHANGED, id, value);
    }

    // Whether the dialog with the keyboard is the entry's (each has a control the other lacks).
    static bool showing(const char* entry) {
        auto* d = dynamic_cast<cDialog*>(g_focus_window);
        const bool new_game = std::string(entry) == "NewGame";
        return d && d->get_child(new_game ? NEWGAME_DIFFICULTY : SETDEMOGRAPHIC_MONEY);
    }
    // Waits until the entry's dialog has shown for a few frames.
    std::function<bool()> once_shown(const char* entry) {
        return [this, entry] {
            if (!showing(entry)) {
                shown_since = -1;
                return false;
            }
            if (shown_since < 0) shown_since = presented;
            return presented - shown_since >= 3;
        };
    }
    // The player's click on a control of the entry's dialog once it shows: the pointer moves
    // onto it, then presses and lets go.
    void click(const char* entry, i32 control, i32 dx = 0) {
        const Point p = centre(entry, control, dx);
        app->script_input(GWM_MOUSEMOVE, p.x, p.y, once_shown(entry));
        app->script_click(p.x, p.y);
    }
    void press_esc(const char* entry) { app->script_key(1, 27, once_shown(entry)); }
    // The centre of the entry's control (both dialogs lie at (0, 0)); dx moves along from its
    // left edge instead (a scroll bar's arrows).
    static Point centre(const char* entry, i32 control, i32 dx = 0) {
        cDialog d(nullptr, "quorvane.res", entry);
        cWindow* c = d.get_child(control);
        if (!c) {
            ADD_FAILURE() << "no control " << control << " in " << entry;
            return Point{0, 0};
        }
        return Point{dx ? c->x + dx : c->x + c->w / 2, c->y + c->h / 2};
    }

    static constexpr i32 GIVE_UP_FRAMES = 3000;
    i32 presented = 0, shown_since = -1;
    i32 saved_money = 0;
    u8 saved_difficulty = 0, saved_tutorial = 0;
};

TEST(DemographicCounts, SharesOfTheMembersTruncatedWithOnePercentInSinglePrecision) {
    struct Case {
        Counts sliders;
        Counts counts;
    } cases[] = {
        // 50 percent of 1024 is 511, since one percent is a little less than 0.01.
        {{50, 34, 50, 33, 51}, {511, 348, 327, 337, 348}},
        {{100, 100, 100, 100, 100}, {1023, 1023, 0, 1023, 0}},
        // Adults are a share of the members that are not young, truncated before it scales.
        {{0, 0, 100, 0, 100}, {0, 0, 1013, 0, 1013}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {{1, 1, 1, 1, 1}, {10, 10, 0, 10, 0}},
        {{25, 75, 40, 10, 90}, {255, 767, 92, 102, 819}},
        {{-5, 150, 100, -1, 101}, {0, 1023, 0, 0, 1013}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sliders));
        const i32 s[5] = {c.sliders[0], c.sliders[1], c.sliders[2], c.sliders[3], c.sliders[4]};
        EXPECT_EQ(counts_of(demographic_counts(s)), c.counts);
    }
}

// The number at the start of the field, with the money kept between 0 and a billion dollars:
// an overflowing, negative or missing number makes no debt and no wrapped cash.
TEST(StartingMoney, TheNumberAtTheStartOfTheFieldClampedToNonNegative) {
    struct Case {
        std::string text;
        i32 money;
    } cases[] = {
        {"1000000", 1000000},
        {"  250 dollars", 250},
        {"+42", 42},
        {"0", 0},
        {"", 0},
        {"lots", 0},
        {"$5000", 0},
        {"-500", 0},
        {"-99999999999999999999999", 0},
        {"2147483648", STARTING_MONEY_MAX},
        {"99999999999999999999999", STARTING_MONEY_MAX},
        {"1000000001", STARTING_MONEY_MAX},
        {"1000000000", 1000000000},
        {"999999999", 999999999},
        // Only the first 255 characters count.
        {std::string(253, ' ') + "123", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_starting_money(c.text.c_str()), c.money);
    }
    EXPECT_EQ(parse_starting_money(nullptr), 0);
}

TEST_F(NewGameTest, ReadOutsFollowTheSliders) {
    cDialog* d = open("SetDemographic", SetDemographicProc);
    EXPECT_EQ(d->value(SETDEMOGRAPHIC_MALE_SHARE), 50);
    EXPECT_EQ(d->value(SETDEMOGRAPHIC_MIDDLE_SHARE), 51);
    EXPECT_EQ(d->text(SETDEMOGRAPHIC_MONEY), "1000000");
    // Half of the 66 not young truncates to 32 adults; 51 percent of 67 to 34 middle incomes.
    using R = std::array<std::string, 8>;
    EXPECT_EQ(read_outs(d), (R{"50%", "50%", "34%", "32%", "34%", "33%", "34%", "33%"}));
    struct Case {
        i32 slider, value;
        R shown;
    } cases[] = {
        {SETDEMOGRAPHIC_MALE_SHARE, 100, {"100%", "0%", "34%", "32%", "34%", "33%", "34%", "33%"}},
        {SETDEMOGRAPHIC_YOUNG_SHARE, 99, {"100%", "0%", "99%", "0%", "1%", "33%", "34%", "33%"}},
        {SETDEMOGRAPHIC_ADULT_SHARE, 100, {"100%", "0%", "99%", "0%", "1%", "33%", "34%", "33%"}},
        {SETDEMOGRAPHIC_YOUNG_SHARE, 0, {"100%", "0%", "0%", "99%", "1%", "33%", "34%", "33%"}},
        {SETDEMOGRAPHIC_LOW_SHARE, 20, {"100%", "0%", "0%", "99%", "1%", "20%", "40%", "40%"}},
        {SETDEMOGRAPHIC_MIDDLE_SHARE, 0, {"100%", "0%", "0%", "99%", "1%", "20%", "0%", "80%"}},
        {SETDEMOGRAPHIC_MALE_SHARE, 0, {"0%", "100%", "0%", "99%", "1%", "20%", "0%", "80%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slider) + " at " + std::to_string(c.value));
        slide(d, c.slider, c.value);
        EXPECT_EQ(read_outs(d), c.shown);
    }
    close(d);
}

TEST_F(NewGameTest, OkMakesThePopulationOfTheSlidersAndTheTypedMoney) {
    struct Case {
        const char* what;
        const char* money;
        i32 starting_money;
    } cases[] = {{"as it opens", nullptr, 1000000},
                 {"a modest sum", "75000", 75000},
                 {"a debt typed in", "-75000", 0},
                 {"more than the cash can hold", "123456789012", STARTING_MONEY_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_starting_money = -1;
        if (c.money) {
            // Typed into the field once the screen shows: a click on it, the old text taken
            // away, the new one typed.
            click("SetDemographic", SETDEMOGRAPHIC_MONEY);
            for (int i = 0; i < 8; ++i) app->script_key(14, 8);
            for (const char* k = c.money; *k; ++k) app->script_key(0, static_cast<u32>(*k));
        }
        click("SetDemographic", SETDEMOGRAPHIC_OK);
        std::unique_ptr<cPopulation> population;
        EXPECT_TRUE(run_set_demographic_dialog(&population));
        ASSERT_NE(population, nullptr);
        EXPECT_EQ(counts_of(*population), (Counts{511, 348, 327, 337, 348}));
        EXPECT_EQ(population->seniors, 1024 - 348 - 327);
        EXPECT_EQ(g_starting_money, c.starting_money);
        app->script.clear();
    }
}

TEST_F(NewGameTest, CancelAndEscOnTheShoppersScreenChangeNothing) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        g_starting_money = 1234;
        auto* kept = new cPopulation(1, 2, 3, 4, 5);
        std::unique_ptr<cPopulation> population(kept);
        // The sliders moved first: the cancel drops what they would have made.
        click("SetDemographic", SETDEMOGRAPHIC_MALE_SHARE, 8);
        if (esc)
            press_esc("SetDemographic");
        else
            click("SetDemographic", SETDEMOGRAPHIC_CANCEL);
        EXPECT_FALSE(run_set_demographic_dialog(&population));
        EXPECT_EQ(population.get(), kept);
        EXPECT_EQ(g_starting_money, 1234);
        EXPECT_TRUE(app->script.empty());
        app->script.clear();
    }
}

TEST_F(NewGameTest, TheDifficultySetsTheStartingMoney) {
    const std::array<const char*, 3> captions = {"~Difficulty: easy", "~Difficulty: normal",
                                                 "~Difficulty: hard"};
    struct Case {
        i32 state;
        i32 money;
    } cases[] = {{0, 50000}, {1, 30000}, {2, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        cDialog* d = open("NewGame", NewGameProc);
        EXPECT_EQ(d->value(NEWGAME_DIFFICULTY), 0);
        ASSERT_TRUE(d->set_value(NEWGAME_DIFFICULTY, c.state));
        // The third state's caption comes from the tip table.
        EXPECT_EQ(d->text(NEWGAME_DIFFICULTY), captions[static_cast<size_t>(c.state)]);
        g_difficulty = 9;
        d->handle_message(GWM_SELECT, NEWGAME_START, 0);
        EXPECT_EQ(d->result, NEW_GAME_END_START);
        EXPECT_EQ(g_difficulty, c.state);
        EXPECT_EQ(g_starting_money, c.money);
        close(d);
    }
    // Three states: there is no fourth.
    cDialog* d = open("NewGame", NewGameProc);
    EXPECT_FALSE(d->set_value(NEWGAME_DIFFICULTY, 3));
    close(d);
}

TEST_F(NewGameTest, TooltipsByControlAndByDifficulty) {
    cDialog* d = open("NewGame", NewGameProc);
    set_focus_window(d);
    const cStringTable tips("strings.res", "newgame");
    auto tip_at = [&](i32 control) -> std::string {
        app->release_gui_objects();
        const Point p = centre("NewGame", control);
        d->handle_message(GWM_TOOLTIP, p.x, p.y);
        return app->tooltip ? app->tooltip->text : "(none)";
    };
    for (i32 state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        d->set_value(NEWGAME_DIFFICULTY, state);
        EXPECT_EQ(tip_at(NEWGAME_DIFFICULTY), tips.get(NEWGAME_DIFFICULTY + state));
        EXPECT_NE(tip_at(NEWGAME_DIFFICULTY), "(null)");
    }
    EXPECT_EQ(tip_at(NEWGAME_START), tips.get(NEWGAME_START));
    EXPECT_EQ(tip_at(NEWGAME_POPULATION), tips.get(NEWGAME_POPULATION));
    // Pressing the difficulty button takes the old state's tip away.
    tip_at(NEWGAME_DIFFICULTY);
    ASSERT_NE(app->tooltip, nullptr);
    d->handle_message(GWM_SELECT, NEWGAME_DIFFICULTY, 0);
    EXPECT_EQ(app->tooltip, nullptr);
    // A control without a text and a point on no control show nothing; nor does a dialog
    // without the keyboard.
    EXPECT_EQ(tip_at(NEWGAME_INTRO), "(none)");
    app->release_gui_objects();
    d->handle_message(GWM_TOOLTIP, 5, 5);
    EXPECT_EQ(app->tooltip, nullptr);
    set_focus_window(g_root_window);
    EXPECT_EQ(tip_at(NEWGAME_START), "(none)");
    close(d);
}

TEST_F(NewGameTest, BothBackdropsAreTwelveTilesOverTheScreen) {
    struct Case {
        const char* entry;
        DialogProc proc;
        void (*load)();
        void (*free)();
        const char* pattern;
    } cases[] = {{"NewGame", NewGameProc, load_new_game_textures, free_new_game_textures,
                  "tex/options/freeplay%d.tex"},
                 {"SetDemographic", SetDemographicProc, load_demographic_textures, free_demographic_textures,
                  "tex/options/demo/demo%d.tex"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        cDialog* d = open(c.entry, c.proc);
        display->reset_log();
        c.load();
        c.load(); // only those not loaded yet
        EXPECT_EQ(display->calls_named("load_texture").size(), 12u);
        EXPECT_TRUE(d->handle_message(GWM_PAINT, 0, 0)) << "painted by the procedure";
        ASSERT_EQ(display->sprites.size(), 12u);
        for (i32 k = 0; k < 12; ++k) {
            SCOPED_TRACE(k);
            const auto& s = display->sprites[static_cast<size_t>(k)];
            char file[64];
            std::snprintf(file, sizeof file, c.pattern, k + 1);
            EXPECT_EQ(static_cast<cRecordingTexture*>(s.texture)->file, file);
            EXPECT_EQ(s.x, 256 * (k % 4));
            EXPECT_EQ(s.y, 256 * (k / 4));
            EXPECT_EQ(s.w, k % 4 == 3 ? 32 : 256);
            EXPECT_EQ(s.h, k / 4 == 2 ? 88 : 256);
            EXPECT_EQ(s.sx, 0);
            EXPECT_EQ(s.sy, 0);
        }
        c.free();
        display->reset_log();
        d->handle_message(GWM_PAINT, 0, 0);
        EXPECT_TRUE(display->sprites.empty());
        close(d);
    }
}

TEST_F(NewGameTest, TheEndCodesMakeTheThreeRoads) {
    NewGameChoice start = new_game_choice(NEW_GAME_END_START);
    EXPECT_EQ(start.road, NEW_GAME_START);
    ASSERT_NE(start.population, nullptr);
    EXPECT_EQ(counts_of(*start.population), counts_of(DEFAULT_POPULATION));
    for (i32 code : {NEW_GAME_END_CANCEL, 0, -1, 2}) {
        SCOPED_TRACE(code);
        NewGameChoice cancel = new_game_choice(code);
        EXPECT_EQ(cancel.road, NEW_GAME_CANCELLED);
        EXPECT_EQ(cancel.population, nullptr);
    }
    NewGameChoice load = new_game_choice(NEW_GAME_END_LOAD);
    EXPECT_EQ(load.road, NEW_GAME_LOAD);
    EXPECT_EQ(load.population, nullptr);
}

TEST_F(NewGameTest, BackAndEscStartNothing) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Back");
        g_starting_money = 777;
        g_difficulty = 1;
        click("NewGame", NEWGAME_DIFFICULTY);
        if (esc)
            press_esc("NewGame");
        else
            click("NewGame", NEWGAME_BACK);
        NewGameChoice choice = run_new_game_dialog();
        EXPECT_EQ(choice.road, NEW_GAME_CANCELLED);
        EXPECT_EQ(choice.population, nullptr);
        EXPECT_EQ(g_starting_money, 777);
        EXPECT_EQ(g_difficulty, 1);
        EXPECT_TRUE(app->script.empty());
        app->script.clear();
    }
}

TEST_F(NewGameTest, StartAtTheChosenDifficultyWithTheDefaultShoppers) {
    g_tutorial_mode = 1;
    click("NewGame", NEWGAME_DIFFICULTY);
    click("NewGame", NEWGAME_DIFFICULTY); // easy, normal, hard
    click("NewGame", NEWGAME_START);
    NewGameChoice choice = run_new_game_dialog();
    EXPECT_TRUE(app->script.empty());
    EXPECT_EQ(choice.road, NEW_GAME_START);
    ASSERT_NE(choice.population, nullptr);
    EXPECT_EQ(counts_of(*choice.population), counts_of(DEFAULT_POPULATION));
    EXPECT_EQ(g_difficulty, 2);
    EXPECT_EQ(g_starting_money, 10000);
    EXPECT_EQ(g_tutorial_mode, 0);
}

// The shoppers made by an OK stay through a later visit that is cancelled; the start then keeps
// the difficulty there was and the money typed on the shoppers screen.
TEST_F(NewGameTest, StartWithTheShoppersOfTheLastOk) {
    g_difficulty = 2;
    click("NewGame", NEWGAME_POPULATION);
    click("SetDemographic", SETDEMOGRAPHIC_OK);
    click("NewGame", NEWGAME_POPULATION);
    click("SetDemographic", SETDEMOGRAPHIC_YOUNG_SHARE, 8); // its left arrow: 33 percent young
    click("SetDemographic", SETDEMOGRAPHIC_CANCEL);
    click("NewGame", NEWGAME_DIFFICULTY);
    click("NewGame", NEWGAME_START);
    NewGameChoice choice = run_new_game_dialog();
    EXPECT_TRUE(app->script.empty());
    EXPECT_EQ(choice.road, NEW_GAME_START);
    ASSERT_NE(choice.population, nullptr);
    EXPECT_EQ(counts_of(*choice.population), (Counts{511, 348, 327, 337, 348}));
    EXPECT_EQ(g_difficulty, 2);
    EXPECT_EQ(g_starting_money, 1000000);

    // The next visit starts afresh: no shoppers from the last one.
    click("NewGame", NEWGAME_START);
    choice = run_new_game_dialog();
    ASSERT_NE(choice.population, nullptr);
    EXPECT_EQ(counts_of(*choice.population), counts_of(DEFAULT_POPULATION));
    EXPECT_EQ(g_difficulty, 0);
    EXPECT_EQ(g_starting_money, 50000);
}

// The tutorial plays the easy game with the default shoppers, whatever was chosen before.
TEST_F(NewGameTest, TheTutorialStartsAnEasyGameWithTheDefaultShoppers) {
    click("NewGame", NEWGAME_DIFFICULTY);
    click("NewGame", NEWGAME_POPULATION);
    click("SetDemographic", SETDEMOGRAPHIC_YOUNG_SHARE, 8);
    click("SetDemographic", SETDEMOGRAPHIC_OK);
    click("NewGame", NEWGAME_TUTORIAL);
    NewGameChoice choice = run_new_game_dialog();
    EXPECT_TRUE(app->script.empty());
    EXPECT_EQ(choice.road, NEW_GAME_START);
    ASSERT_NE(choice.population, nullptr);
    EXPECT_EQ(counts_of(*choice.population), counts_of(DEFAULT_POPULATION));
    EXPECT_EQ(g_difficulty, 0);
    EXPECT_EQ(g_starting_money, 50000);
    EXPECT_EQ(g_tutorial_mode, 1);
    // The next visit starts without it.
    click("NewGame", NEWGAME_START);
    choice = run_new_game_dialog();
    EXPECT_EQ(g_tutorial_mode, 0);
}

} // namespace
