// The real program driven as a player drives it, for the end-to-end tests of the front end and
// the game: a display mode, the program in a scratch folder with the event record, logical
// clicks, keys, screenshots kept by name, and the wait for a recorded note.
#pragma once

#include "support/game_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace qv_e2e {

struct Mode {
    int w, h;
};
const Mode MODES[] = {{800, 600}, {1024, 768}, {1280, 1024}};

// The five menu buttons (logical screen): id, x, y; each 200 x 34.
struct MenuButton {
    int id, x, y;
};
const MenuButton BUTTONS[] = {
    {504, 300, 250}, {502, 300, 298}, {503, 300, 346}, {501, 300, 394}, {500, 300, 442}};

class Game {
  public:
    Game(Mode mode, std::vector<std::string> args, std::vector<std::string> env = {})
        : mode_(mode), process_(options(mode, std::move(args), std::move(env))) {}

    // The record's lines so far.
    std::vector<std::string> notes() const {
        std::vector<std::string> out;
        std::istringstream in(process_.read("events.txt"));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    int count(const std::string& note) const {
        int n = 0;
        for (const std::string& l : notes()) n += l == note;
        return n;
    }
    // Waits (up to 20 s) until the note has been recorded that many times.
    bool wait_note(const std::string& note, int times = 1) const {
        return wait_until([&] { return count(note) >= times; }, 400, 50);
    }
    // Logical coordinates to window pixels.
    int sx(int x) const { return x * mode_.w / 800; }
    int sy(int y) const { return y * mode_.h / 600; }
    void click(int x, int y) {
        process_.point(sx(x), sy(y));
        wait_ms(150);
        process_.click(1);
    }
    void key(const char* name) { process_.key(name); }
    bool shot(Screenshot* out, const std::string& keep_as) {
        bool ok = process_.screenshot(out);
        process_.keep_shot(
            (keep_as + "_" + std::to_string(mode_.w) + "x" + std::to_string(mode_.h) + ".ppm").c_str());
        return ok;
    }
    int wait_exit() { return process_.wait_exit(200, 50); }
    cGameProcess& process() { return process_; }
    std::string log() const { return process_.read("log.txt"); }

  private:
    static GameProcessOptions options(Mode mode, std::vector<std::string> args,
                                      std::vector<std::string> env) {
        GameProcessOptions o;
        o.scratch_prefix = "qv_front_end_e2e_";
        o.link_data = true;
        if (const char* data = std::getenv("QV_DATA_DIR"))
            for (const auto& e : std::filesystem::directory_iterator(data)) {
                const std::string name = e.path().filename().string();
                if (name != "options.ini" && name != "log.txt") o.data_entries.push_back(name);
            }
        o.env = {"QV_WINDOWED=1", "QV_MODE=" + std::to_string(mode.w) + "x" + std::to_string(mode.h),
                 "SDL_AUDIODRIVER=dummy"};
        for (std::string& e : env) o.env.push_back(std::move(e));
        o.args = std::move(args);
        o.event_log = "events.txt";
        return o;
    }
    Mode mode_;
    cGameProcess process_;
};

// The rating picture is skipped with Space once it shows (a key before its loop starts is
// dropped with the loop's stale input).
void skip_rating(Game& game) {
    ASSERT_TRUE(game.wait_note("splash splash/esrb"));
    wait_ms(400);
    game.key("space");
}

} // namespace qv_e2e
