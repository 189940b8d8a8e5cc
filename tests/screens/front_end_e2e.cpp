// The real start-up, front end and every way out of the program, in a real X window with real
// input: the rating picture, the loading screen with its caption, the logo intro and the
// publisher's picture (only without a command-line word), the main menu in each display mode, each
// menu choice clicked, and Quit, Alt+F4, the window's close, SIGTERM and SIGINT each ending with
// status 0, options.ini written and every surface freed.
#include "support/game_process.h"
#include "support/x11_close.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
            for (const auto& e : fs::directory_iterator(data)) {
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

// The log ends with the display's report that nothing outlived it, then the closing banner.
void expect_clean_end(Game& game) {
    const std::string log = game.log();
    const size_t freed = log.rfind("All DX surfaces freed!\n");
    ASSERT_NE(freed, std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to free"), std::string::npos) << log;
    EXPECT_EQ(log.substr(freed + 23).find_first_not_of("-\n"),
              log.substr(freed + 23).find("Log file closed cleanly"))
        << log.substr(freed);
    EXPECT_NE(log.find("Log file closed cleanly", freed), std::string::npos) << log.substr(freed);
    EXPECT_NE(game.process().read("options.ini").find("[Sound]"), std::string::npos);
    EXPECT_EQ(game.count("exit"), 1);
}

int not_black(const Screenshot& s, int x0, int y0, int x1, int y1) {
    return s.count(x0, y0, x1, y1, [](int r, int g, int b) { return r + g + b > 60; });
}

TEST(FrontEnd, StartUpScreensAndTheMenuInEveryMode) {
    for (const Mode& mode : MODES) {
        SCOPED_TRACE(std::to_string(mode.w) + "x" + std::to_string(mode.h));
        Game game(mode, {}, {"QV_LOADING_HOLD=130"});
        ASSERT_FALSE(game.process().window().empty());
        Screenshot s;
        ASSERT_TRUE(game.wait_note("splash splash/esrb"));
        wait_ms(400);
        ASSERT_TRUE(game.shot(&s, "frontend_rating"));
        ASSERT_EQ(s.w, mode.w);
        game.key("space");
        ASSERT_TRUE(game.wait_note("loading 130"));
        wait_ms(500);
        ASSERT_TRUE(game.shot(&s, "frontend_loading"));
        // The caption in cyan.
        EXPECT_GT(s.count(0, 0, s.w, s.h, [](int r, int g, int b) { return r < 80 && g > 180 && b > 180; }),
                  30);
        game.key("space");
        ASSERT_TRUE(game.wait_note("intro"));
        wait_ms(1500);
        ASSERT_TRUE(game.shot(&s, "frontend_intro"));
        EXPECT_GT(not_black(s, 0, 0, s.w, s.h), 500) << "the intro draws its tubes";
        game.key("space");
        ASSERT_TRUE(game.wait_note("splash tex/brenmor"));
        wait_ms(400);
        ASSERT_TRUE(game.shot(&s, "frontend_publisher"));
        game.key("space");
        ASSERT_TRUE(game.wait_note("menu open"));
        wait_ms(600);
        ASSERT_TRUE(game.shot(&s, "frontend_menu"));
        ASSERT_EQ(s.w, mode.w);
        for (const MenuButton& b : BUTTONS) {
            SCOPED_TRACE(b.id);
            const int area = game.sx(200) * game.sy(34);
            EXPECT_GT(not_black(s, game.sx(b.x), game.sy(b.y), game.sx(b.x + 200), game.sy(b.y + 34)),
                      area * 8 / 10);
        }
        const std::vector<std::string> want = {"splash splash/esrb", "intro", "splash tex/brenmor",
                                               "menu open"};
        std::vector<std::string> seen;
        for (const std::string& n : game.notes())
            if (n.starts_with("splash") || n == "intro" || n == "menu open") seen.push_back(n);
        EXPECT_EQ(seen, want);
        game.click(400, 459); // Quit
        EXPECT_EQ(game.wait_exit(), 0);
        expect_clean_end(game);
    }
}

TEST(FrontEnd, ACommandLineWordSkipsTheIntroAndThePublisher) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    EXPECT_EQ(game.count("intro"), 0);
    EXPECT_EQ(game.count("splash tex/brenmor"), 0);
    EXPECT_EQ(game.count("loading 200"), 1);
    game.click(400, 459);
    EXPECT_EQ(game.wait_exit(), 0);
    expect_clean_end(game);
}

TEST(FrontEnd, EveryChoiceReachesItsScreenOrNoticeAndQuitEndsWithZero) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    int opened = 1;
    for (int id : {504, 502, 503}) {
        SCOPED_TRACE(id);
        wait_ms(300);
        game.click(400, BUTTONS[id == 504 ? 0 : id == 502 ? 1 : 2].y + 17);
        ASSERT_TRUE(game.wait_note("menu " + std::to_string(id)));
        if (id == 503) {
            ASSERT_TRUE(game.wait_note("options open"));
        }
        // The new-game screen, the notice and the options screen are each left with Esc.
        wait_ms(800);
        game.key("Escape");
        ASSERT_TRUE(game.wait_note("menu open", ++opened));
    }
    EXPECT_EQ(game.count("notice Not implemented yet."), 1);
    wait_ms(300);
    game.click(400, 411); // Credits
    ASSERT_TRUE(game.wait_note("menu 501"));
    wait_ms(2500);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "frontend_credits"));
    EXPECT_GT(
        s.count(0, 0, 800, 560, [](int r, int g, int b) { return b > 120 && b > r + 40 && b > g + 40; }), 50)
        << "the credits' blue letters";
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("menu open", ++opened));
    wait_ms(300);
    game.click(400, 459);
    ASSERT_TRUE(game.wait_note("menu 500"));
    EXPECT_EQ(game.wait_exit(), 0);
    expect_clean_end(game);
}

TEST(FrontEnd, EveryWayOutEndsAsTheMenusQuit) {
    struct Case {
        const char* name;
        int way; // 0 Alt+F4, 1 the window's close, 2 SIGTERM, 3 SIGINT
    } cases[] = {{"Alt+F4", 0}, {"close button", 1}, {"SIGTERM", 2}, {"SIGINT", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game({800, 600}, {"fast"});
        ASSERT_FALSE(game.process().window().empty());
        skip_rating(game);
        ASSERT_TRUE(game.wait_note("menu open"));
        wait_ms(300);
        switch (c.way) {
            case 0:
                ASSERT_TRUE(xdotool("windowfocus --sync " + game.process().window()));
                ASSERT_TRUE(xdotool("key alt+F4"));
                break;
            case 1:
                ASSERT_TRUE(x11_send_close(std::stoul(game.process().window())));
                break;
            case 2:
                ASSERT_TRUE(game.process().send_signal(SIGTERM));
                break;
            default:
                ASSERT_TRUE(game.process().send_signal(SIGINT));
                break;
        }
        EXPECT_EQ(game.wait_exit(), 0);
        EXPECT_EQ(game.count("menu 500"), 1) << "left through the menu's Quit";
        expect_clean_end(game);
    }
}

} // namespace
