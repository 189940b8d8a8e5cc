// Saved games through the screens, with the player's clicks and typing: Save in the in-game
// options and the file dialog, Load on the new-game screen and the loaded game played with
// its date, cash, stores, staff, loans, research and goals; a load chosen in a game ending that
// game only once the file reads, a file that does not read leaving the game in play; the
// notices with their reasons, the replace question, the refusal of a game without a floor and
// the month-end autosave.
#include "game_fixture.h"
#include "screen_fixture.h"

#include "engine/platform/files.h"
#include "engine/platform/keys.h"
#include "engine/platform/string_table.h"
#include "screens/file_dialog.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/new_game_dialog.h"
#include "screens/options_dialogs.h"
#include "screens/saved_games.h"
#include "sim/employee.h"
#include "sim/loan.h"
#include "sim/loans.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "strings/messages_ids.h"
#include "support/services_guard.h"
#include "world/saved_game.h"
#include "world/scenario.h"

#include "dialogs/options/DiskOptions.h"
#include "dialogs/quorvane/NewGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The centres of the buttons the player clicks (logical screen): the in-game options' Save and
// Load, the new-game screen's Load.
constexpr i32 OPTIONS_SAVE_X = 400, OPTIONS_SAVE_Y = 209;
constexpr i32 OPTIONS_LOAD_X = 400, OPTIONS_LOAD_Y = 241;
constexpr i32 NEW_GAME_LOAD_X = 400, NEW_GAME_LOAD_Y = 431;
constexpr i32 MENU_OPTIONS_LOAD_X = 400, MENU_OPTIONS_LOAD_Y = 215;

// What a player would check of a game: the read-outs and the lists behind the screens.
struct GameFacts {
    i32 year = 0, month = 0, day = 0, cash = 0, stores = 0, loans = 0, researched = 0, research = -1;
    bool janitor = false, guard = false;
    bool operator==(const GameFacts&) const = default;
};

GameFacts facts() {
    GameFacts f;
    f.year = g_date->year;
    f.month = g_date->month;
    f.day = g_date->day;
    f.cash = g_mall->cash;
    f.stores = static_cast<i32>(cListNode::count_list(g_mall->stores));
    for (const cLoan* l = g_mall->loans; l; l = l->next) ++f.loans;
    f.researched = count_researched_techs();
    f.research = current_research() ? current_research()->id : -1;
    f.janitor = find_first_janitor() != nullptr;
    f.guard = find_first_security() != nullptr;
    return f;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<i32> s_news; // the simulation's news of Messages
i32 s_pumps = 0;         // the pumps of the test's loops

// Whether the focus is in a screen that has this control.
bool showing(i32 control) {
    auto* d = g_focus_window ? static_cast<cDialog*>(cDialog::owner_dialog(g_focus_window)) : nullptr;
    return d && d->get_child(control);
}

class SavedGamesTest : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        // The game's own people only: the demo walkers are no records a file keeps.
        free_demo_sims();
        install_game_services();
        free_window_messages();
        load_window_messages();
        g_messages = new cStringTable("strings.res", "Messages");
        g_sim_services.save_game = save_game_service;
        s_news.clear();
        g_sim_services.post_news = [](const char* table, i32 id, const char*, bool) {
            if (table && std::string(table) == "Messages") s_news.push_back(id);
        };
        g_world_log = WorldServiceLog{};
        g_game_speed = SPEED_PAUSED; // nothing moves between the save and the checks
        ASSERT_TRUE(load_tech_table());
        reset_all_techs();
        g_file_dialog_dir = game.dir.path.string();
        g_file_dialog_filter = SAVED_GAME_FILTER;
        g_game_result = GUI_LOOP_RUNNING;
        clear_pending_load();
        // A screen waiting for input that never comes ends every loop instead of hanging.
        app().on_pump = [] {
            if (++s_pumps == 50000) {
                ADD_FAILURE() << "a screen waited for input the test did not give";
                g_app->quit_requested = true;
            }
        };
    }
    void TearDown() override {
        app().on_pump = nullptr;
        app().quit_requested = false;
        s_pumps = 0;
        clear_pending_load();
        if (g_game_view) close_game_screen();
        g_file_dialog_dir.clear();
        delete g_messages;
        g_messages = nullptr;
        free_window_messages();
        g_techs.clear();
        cGameTest::TearDown();
    }
    // Typing into the file dialog once it is up, then Enter.
    void type_name(const std::string& name) {
        bool first = true;
        for (char ch : name) {
            app().script_key(2, static_cast<u8>(ch),
                             first ? std::function<bool()>([] { return showing(FILE_DIALOG_NAME); })
                                   : std::function<bool()>());
            first = false;
        }
        app().script_key(28, 13);
    }
    cFakeApplication& app() { return *game.app; }
    // The demo game ends as the game runner ends one: its screen and state go.
    void end_demo_game() {
        delete view;
        view = nullptr;
        map_window = nullptr;
        finish_game();
    }
    // A game the player could have played: a date, cash, a loan, staff, research done and under
    // way, and a scenario with goals.
    void play_a_while() {
        set_game_date(6, 12, 1953);
        take_loan(*g_mall);
        g_mall->cash = 123456;
        hire_employee(EMPLOYEE_JANITOR, Vector3(4.0f * 10 + 2, 0, 4.0f * 10 + 2));
        hire_employee(EMPLOYEE_GUARD, Vector3(4.0f * 11 + 2, 0, 4.0f * 10 + 2));
        bool done = false;
        for (cTech& t : g_techs) {
            if (!done && !t.under_way()) {
                t.complete();
                done = true;
            } else if (done && t.is_available() && !t.researched()) {
                start_research(&t);
                break;
            }
        }
        auto* s = new cScenario;
        s->set_name("Riverside");
        s->goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
        s->goal_values[1] = 5000000;
        s->goal_values[7] = 1970;
        delete g_scenario;
        g_scenario = s;
    }
    std::unique_ptr<cServicesGuard<SimServices>> sim_guard =
        std::make_unique<cServicesGuard<SimServices>>(g_sim_services);
};

TEST_F(SavedGamesTest, AGameSavedInTheOptionsLoadsFromTheNewGameScreenAsItWas) {
    play_a_while();
    const GameFacts saved = facts();
    ASSERT_GT(saved.stores, 0);
    ASSERT_EQ(saved.loans, 1);
    ASSERT_TRUE(saved.janitor && saved.guard);
    ASSERT_GE(saved.researched, 1);
    ASSERT_NE(saved.research, -1);
    // Options, Save, "riverside" typed, Enter; the options stay until Esc.
    app().script_click(OPTIONS_SAVE_X, OPTIONS_SAVE_Y, [] { return showing(DISKOPTIONS_AUTOSAVE); });
    type_name("riverside");
    const std::string path = game.file("riverside.sav");
    app().script_key(SCAN_ESCAPE, 27, [&] { return showing(DISKOPTIONS_AUTOSAVE) && fs::exists(path); });
    run_panel_options();
    EXPECT_TRUE(app().script.empty());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_TRUE(g_world_log.box_texts.empty()) << g_world_log.box_texts[0];
    EXPECT_EQ(g_game_result, GUI_LOOP_RUNNING) << "a save goes on with the game";
    end_demo_game();
    ASSERT_EQ(g_scenario, nullptr);

    // New game, Load, "riverside" typed: the screen ends, the file read through once.
    app().script_click(NEW_GAME_LOAD_X, NEW_GAME_LOAD_Y, [] { return showing(NEWGAME_DIFFICULTY); });
    type_name("riverside");
    NewGameChoice choice = run_new_game_dialog();
    EXPECT_EQ(choice.road, NEW_GAME_LOAD);
    EXPECT_TRUE(game_load_pending());
    EXPECT_EQ(g_mall, nullptr) << "the game is read when the front end starts it";

    // The loaded game on the game screen, checked there, then left with Esc and yes.
    bool checked = false;
    GameFacts loaded;
    u32 goals = 0;
    i32 cash_goal = 0;
    app().script_key(SCAN_ESCAPE, 27, [&] {
        if (!g_master_dialog || !g_mall) return false;
        checked = true;
        loaded = facts();
        goals = g_scenario ? g_scenario->goal_flags : 0;
        cash_goal = g_scenario ? g_scenario->goal_values[1] : 0;
        return true;
    });
    g_world_log.answer = 1;
    run_pending_loads();
    EXPECT_TRUE(checked);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(goals, GOAL_CASH | GOAL_LOSE_YEAR);
    EXPECT_EQ(cash_goal, 5000000);
    EXPECT_FALSE(game_load_pending());
    EXPECT_EQ(g_mall, nullptr);
    EXPECT_EQ(g_game_view, nullptr);
}

TEST_F(SavedGamesTest, ALoadChosenInAGameEndsItOnlyWhenTheFileReads) {
    cMall* const in_play = g_mall;
    const GameFacts before = facts();
    const std::string broken = game.file("broken.sav"), good = game.file("good.sav");
    write_bytes(broken, "not a saved game");
    std::string why;
    ASSERT_TRUE(write_saved_game(good.c_str(), nullptr, &why)) << why;
    // A file that does not read: its reason, and the options and the game stay.
    app().script_click(OPTIONS_LOAD_X, OPTIONS_LOAD_Y, [] { return showing(DISKOPTIONS_AUTOSAVE); });
    type_name("broken");
    app().script_key(SCAN_ESCAPE, 27,
                     [] { return showing(DISKOPTIONS_AUTOSAVE) && !g_world_log.box_texts.empty(); });
    run_panel_options();
    EXPECT_TRUE(app().script.empty());
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0].rfind("The saved game could not be loaded: ", 0), 0u)
        << g_world_log.box_texts[0];
    EXPECT_GT(g_world_log.box_texts[0].size(), 40u) << "with the reason";
    EXPECT_EQ(g_game_result, GUI_LOOP_RUNNING);
    EXPECT_FALSE(game_load_pending());
    EXPECT_EQ(g_mall, in_play);
    EXPECT_EQ(facts(), before);

    // A file that reads ends the options and the game; the game in play is left to its end.
    app().script_click(OPTIONS_LOAD_X, OPTIONS_LOAD_Y, [] { return showing(DISKOPTIONS_AUTOSAVE); });
    type_name("good");
    run_panel_options();
    EXPECT_TRUE(app().script.empty());
    EXPECT_EQ(g_game_result, -1);
    EXPECT_TRUE(game_load_pending());
    EXPECT_EQ(g_mall, in_play);
    EXPECT_EQ(facts(), before);

    // Should the file break before the front end reads it, the player is told, and no game
    // starts.
    write_bytes(good, read_bytes(good).substr(0, 100));
    end_demo_game();
    g_world_log = WorldServiceLog{};
    run_pending_loads();
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0].rfind("The saved game could not be loaded: ", 0), 0u);
    EXPECT_EQ(g_mall, nullptr);
    EXPECT_EQ(g_game_view, nullptr);
    EXPECT_FALSE(game_load_pending());
}

// The menu's options: Load ends them with 1102 and the chosen game waits for the front end;
// Esc there chooses nothing.
TEST_F(SavedGamesTest, TheMenusOptionsEndWithAChosenGame) {
    std::string why;
    ASSERT_TRUE(write_saved_game(game.file("menu.sav").c_str(), nullptr, &why)) << why;
    end_demo_game();
    app().script_click(MENU_OPTIONS_LOAD_X, MENU_OPTIONS_LOAD_Y,
                       [] { return showing(DISKOPTIONS_AUTOSAVE); });
    type_name("menu");
    EXPECT_EQ(run_full_options_dialog(true), DISKOPTIONS_LOAD);
    EXPECT_TRUE(app().script.empty());
    EXPECT_TRUE(game_load_pending());
    EXPECT_EQ(g_mall, nullptr);
    clear_pending_load();
    app().script_key(SCAN_ESCAPE, 27, [] { return showing(DISKOPTIONS_AUTOSAVE); });
    EXPECT_EQ(run_full_options_dialog(true), 0);
    EXPECT_FALSE(game_load_pending());
}

TEST_F(SavedGamesTest, AFailedSaveSaysWhyAndTheReplaceQuestionGuardsTheOldFile) {
    std::string why;
    const std::string path = game.file("mine.sav");
    ASSERT_TRUE(write_saved_game(path.c_str(), nullptr, &why)) << why;
    const std::string old_bytes = read_bytes(path);
    g_mall->cash = 7;
    // Save over it, answering no to the replace question: nothing is written.
    g_world_log.answer = 0;
    app().script_click(OPTIONS_SAVE_X, OPTIONS_SAVE_Y, [] { return showing(DISKOPTIONS_AUTOSAVE); });
    type_name("mine");
    app().script_key(SCAN_ESCAPE, 27,
                     [] { return showing(DISKOPTIONS_AUTOSAVE) && !g_world_log.box_texts.empty(); });
    run_panel_options();
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_NE(g_world_log.box_texts[0].find(path), std::string::npos) << g_world_log.box_texts[0];
    EXPECT_EQ(read_bytes(path), old_bytes);
    // A save that cannot be written says why and keeps nothing half-written.
    write_bytes(game.file("plain"), "x");
    g_world_log = WorldServiceLog{};
    EXPECT_FALSE(save_game_as(game.file("plain/game.sav").c_str()));
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0].rfind("The game could not be saved: cannot open ", 0), 0u)
        << g_world_log.box_texts[0];
    fs::create_directory(path + SAVE_TEMP_SUFFIX);
    EXPECT_FALSE(save_game_as(path.c_str()));
    EXPECT_EQ(read_bytes(path), old_bytes);
    EXPECT_TRUE(save_game_as(game.file("other.sav").c_str()));
}

TEST_F(SavedGamesTest, AGameWithoutAMallWithAFloorIsNotRun) {
    end_demo_game();
    // Should a game run anyway, the quit question ends it.
    g_world_log.answer = 1;
    for (i32 round = 0; round < 2; ++round) {
        auto* mall = new cMall;
        if (round == 1) {
            mall->map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
            mall->map->floor_count = 0; // a map never given its floor
        }
        replace_mall(mall);
        g_world_log.boxes.clear();
        app().script_key(SCAN_ESCAPE, 27);
        EXPECT_EQ(run_game(nullptr, nullptr, true), 0) << round;
        ASSERT_FALSE(g_world_log.boxes.empty()) << round;
        EXPECT_EQ(g_world_log.boxes[0], MSG_MAP_FAILED) << round;
        EXPECT_EQ(g_game_view, nullptr) << round;
        app().script.clear();
        finish_game();
    }
}

TEST_F(SavedGamesTest, TheMonthEndAutosaveWritesAGameThatReads) {
    // autosave.sav goes to the base folder, which is the working folder.
    const fs::path data = fs::current_path();
    fs::current_path(game.dir.path);
    init_base_dirs(nullptr);
    write_bytes(AUTOSAVE_FILE, "the last autosave");
    g_autosave = 1;
    set_game_date(1, 31, 1951);
    g_mall->new_day();
    g_autosave = 0;
    const std::string bytes = read_bytes(AUTOSAVE_FILE);
    fs::current_path(data);
    init_base_dirs(nullptr);
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), MSG_AUTOSAVING), 1);
    EXPECT_EQ(std::count(s_news.begin(), s_news.end(), MSG_AUTOSAVE_FAILED), 0);
    ASSERT_NE(bytes, "the last autosave");
    const std::string copy = game.file("copy.sav");
    write_bytes(copy, bytes);
    const i32 cash_after_month = g_mall->cash;
    std::string why;
    end_demo_game();
    ASSERT_TRUE(read_saved_game(copy.c_str(), &why)) << why;
    EXPECT_EQ(g_date->month, 2);
    EXPECT_EQ(g_date->day, 1);
    EXPECT_EQ(g_mall->cash, cash_after_month);
}

} // namespace
