// A saved game in the real program, with real input: a new game run for some days at fast
// speed, saved through the in-game options and the file dialog with the name typed, the program
// quit; a second start loads it through the new-game screen's Load, and the game plays on the
// date, cash and stores it was saved with (the event record's lines of the save and the load).
#include "front_end_game.h"
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* SAVE_NAME = "e2egame";

// One run of the program at 800 x 600 in a window, on links to the data folder and the files
// given, with its event record.
class GameRun {
  public:
    explicit GameRun(std::vector<std::pair<std::string, std::string>> files = {})
        : process_(options(std::move(files))) {}
    std::vector<std::string> notes() const {
        std::vector<std::string> out;
        std::istringstream in(process_.read("events.txt"));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The first note that starts with the text, waiting up to 20 s for it; empty when none came.
    std::string wait_note_starting(const std::string& start) const {
        std::string found;
        wait_until(
            [&] {
                for (const std::string& l : notes())
                    if (l.rfind(start, 0) == 0) {
                        found = l;
                        return true;
                    }
                return false;
            },
            400, 50);
        return found;
    }
    void click(int x, int y) {
        process_.point(x, y);
        wait_ms(150);
        process_.click(1);
    }
    void type(const std::string& text) {
        for (char c : text) process_.key(std::string(1, c));
    }
    bool shot(Screenshot* out, const char* keep_as) {
        const bool ok = process_.screenshot(out);
        process_.keep_shot(keep_as);
        return ok;
    }
    cGameProcess& process() { return process_; }

  private:
    static GameProcessOptions options(std::vector<std::pair<std::string, std::string>> files) {
        GameProcessOptions o;
        o.scratch_prefix = "qv_save_e2e_";
        o.link_data = true;
        if (const char* data = std::getenv("QV_DATA_DIR"))
            for (const auto& e : fs::directory_iterator(data)) {
                const std::string name = e.path().filename().string();
                if (name != "options.ini" && name != "log.txt" && !name.ends_with(".sav"))
                    o.data_entries.push_back(name);
            }
        o.env = {"QV_WINDOWED=1", "QV_MODE=800x600", "SDL_AUDIODRIVER=dummy"};
        o.files = std::move(files);
        o.args = {"fast"};
        o.event_log = "events.txt";
        return o;
    }
    cGameProcess process_;
};

// From the rating picture to the menu.
void reach_menu(GameRun& run) {
    ASSERT_FALSE(run.wait_note_starting("splash splash/esrb").empty());
    wait_ms(400);
    run.process().key("space");
    ASSERT_FALSE(run.wait_note_starting("menu open").empty());
    wait_ms(300);
}

// Esc and Y leave the game, Quit ends the program with status 0.
void quit_game_and_program(GameRun& run) {
    run.process().key("Escape");
    ASSERT_FALSE(run.wait_note_starting("box Leave this game").empty());
    wait_ms(400);
    run.process().key("y");
    ASSERT_FALSE(run.wait_note_starting("game over -1").empty());
    wait_ms(800);
    run.click(400, 459); // Quit
    EXPECT_EQ(run.process().wait_exit(200, 50), 0);
}

int bright(const Screenshot& s, int x0, int y0, int x1, int y1) {
    return s.count(x0, y0, x1, y1, [](int r, int g, int b) { return r + g + b > 200; });
}

TEST(SavedGameE2e, AGameSavedInTheOptionsLoadsAfterARestartAsItWas) {
    std::string saved_note, bytes;
    {
        GameRun run;
        ASSERT_FALSE(run.process().window().empty());
        reach_menu(run);
        run.click(400, 267); // New game
        ASSERT_FALSE(run.wait_note_starting("menu 504").empty());
        wait_ms(600);
        run.click(400, 315); // Start game
        ASSERT_FALSE(run.wait_note_starting("game open").empty());
        wait_ms(1000);
        run.click(778, 20); // fast: a day every two seconds
        wait_ms(7000);
        run.click(679, 20); // pause
        wait_ms(300);
        run.click(694, 338); // options
        wait_ms(800);
        Screenshot s;
        ASSERT_TRUE(run.shot(&s, "save_options.ppm"));
        run.click(400, 209); // Save game...
        wait_ms(800);
        run.type(SAVE_NAME);
        wait_ms(300);
        ASSERT_TRUE(run.shot(&s, "save_file_dialog.ppm"));
        // The file dialog in the middle of the screen, its name field with the typed name.
        EXPECT_GT(bright(s, 112, 100, 688, 436), 500);
        run.process().key("Return");
        saved_note = run.wait_note_starting("game saved ");
        ASSERT_FALSE(saved_note.empty());
        wait_ms(300);
        run.process().key("Escape"); // the options close; the game goes on
        wait_ms(600);
        quit_game_and_program(run);
        bytes = run.process().read(std::string(SAVE_NAME) + ".sav");
        ASSERT_GT(bytes.size(), 1000u);
    }
    EXPECT_NE(game_of(saved_note).find("date 1950-01-0"), std::string::npos)
        << saved_note << ": some days in";
    EXPECT_EQ(game_of(saved_note).find("date 1950-01-01 "), std::string::npos) << saved_note;

    // A new start: New game, Load game..., the name typed.
    GameRun run({{std::string(SAVE_NAME) + ".sav", bytes}});
    ASSERT_FALSE(run.process().window().empty());
    reach_menu(run);
    run.click(400, 267); // New game
    ASSERT_FALSE(run.wait_note_starting("menu 504").empty());
    wait_ms(800);
    Screenshot s;
    ASSERT_TRUE(run.shot(&s, "save_new_game.ppm"));
    // The Load button under the shoppers' button.
    EXPECT_GT(s.count(280, 374, 520, 404, [](int r, int g, int b) { return r + g + b > 60; }), 240 * 30 / 2);
    run.click(400, 431); // Load game...
    wait_ms(800);
    ASSERT_TRUE(run.shot(&s, "save_load_dialog.ppm"));
    run.type(SAVE_NAME);
    run.process().key("Return");
    const std::string loaded_note = run.wait_note_starting("game loaded ");
    ASSERT_FALSE(loaded_note.empty());
    EXPECT_EQ(game_of(loaded_note), game_of(saved_note)) << loaded_note << " / " << saved_note;
    ASSERT_FALSE(run.wait_note_starting("game open").empty());
    wait_ms(1500);
    ASSERT_TRUE(run.shot(&s, "save_loaded_game.ppm"));
    // The main panel with its read-outs.
    EXPECT_GT(s.count(660, 10, 796, 400, [](int r, int g, int b) { return r + g + b > 60; }), 136 * 390 / 2);
    quit_game_and_program(run);
}

} // namespace
