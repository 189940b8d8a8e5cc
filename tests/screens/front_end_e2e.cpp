// The real start-up, front end and every way out of the program, in a real X window with real
// input: the rating picture, the loading screen with its caption, the logo intro and the
// publisher's picture (only without a command-line word), the main menu in each display mode, each
// menu choice clicked, a new game's screen answering the camera's keys and gestures, its speeds and
// its panel, and Quit, Alt+F4, the window's close, SIGTERM and SIGINT each ending with status 0,
// options.ini written and every surface freed.
#include "support/game_window.h"
#include "support/x11_close.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

const Mode MODES[] = {{800, 600}, {1024, 768}, {1280, 1024}};

// The five menu buttons (logical screen): id, x, y; each 200 x 34.
struct MenuButton {
    int id, x, y;
};
const MenuButton BUTTONS[] = {
    {504, 300, 250}, {502, 300, 298}, {503, 300, 346}, {501, 300, 394}, {500, 300, 442}};

using Game = cGameWindow;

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

// New game from the menu: the new-game screen, Start, the game screen with its panel and the
// news bar, then Esc, the question and Y back to the menu (the menu's opening count is `opened`).
void play_new_game(Game& game, int* opened, const std::string& mode) {
    game.click(400, BUTTONS[0].y + 17);
    ASSERT_TRUE(game.wait_note("menu 504"));
    wait_ms(800);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "frontend_new_game"));
    EXPECT_GT(s.count(game.sx(280), game.sy(300), game.sx(520), game.sy(330), not_dark),
              game.sx(240) * game.sy(30) / 2)
        << "the Start button " << mode;
    game.click(400, 315); // Start game
    ASSERT_TRUE(game.wait_note("game open"));
    wait_ms(1500);
    ASSERT_TRUE(game.shot(&s, "frontend_game"));
    // The main panel on the right and the news bar along the bottom are drawn over the map.
    EXPECT_GT(s.count(game.sx(660), game.sy(10), game.sx(796), game.sy(400), not_dark),
              game.sx(136) * game.sy(390) / 2)
        << "the main panel " << mode;
    EXPECT_GT(s.count(0, game.sy(586), game.sx(800), game.sy(599), not_dark), game.sx(800) * game.sy(12) / 3)
        << "the news bar " << mode;
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(500);
    ASSERT_TRUE(game.shot(&s, "frontend_quit_question"));
    game.key("y");
    ASSERT_TRUE(game.wait_note("game over -1"));
    ASSERT_TRUE(game.wait_note("menu open", ++*opened));
}

TEST(FrontEnd, EveryChoiceReachesItsScreenOrNoticeAndQuitEndsWithZero) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    int opened = 1;
    wait_ms(300);
    play_new_game(game, &opened, "800x600");
    // A second new game starts clean from the menu.
    wait_ms(300);
    play_new_game(game, &opened, "800x600 again");
    for (int id : {502, 503}) {
        SCOPED_TRACE(id);
        wait_ms(300);
        game.click(400, BUTTONS[id == 502 ? 1 : 2].y + 17);
        ASSERT_TRUE(game.wait_note("menu " + std::to_string(id)));
        if (id == 503) {
            // The options screen, left with Esc.
            ASSERT_TRUE(game.wait_note("options open"));
            wait_ms(800);
            Screenshot s;
            ASSERT_TRUE(game.shot(&s, "frontend_options"));
            game.key("Escape");
        } else {
            // The notice box, closed by its OK button's key.
            ASSERT_TRUE(game.wait_note("box Not implemented yet."));
            wait_ms(400);
            Screenshot s;
            ASSERT_TRUE(game.shot(&s, "frontend_notice"));
            game.key("y");
        }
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

// The new-game screen and the game screen in the larger modes, driven with the mouse scaled to
// the window.
TEST(FrontEnd, ANewGameInTheLargerModes) {
    for (const Mode& mode : {MODES[1], MODES[2]}) {
        const std::string name = std::to_string(mode.w) + "x" + std::to_string(mode.h);
        SCOPED_TRACE(name);
        Game game(mode, {"fast"});
        ASSERT_FALSE(game.process().window().empty());
        skip_rating(game);
        ASSERT_TRUE(game.wait_note("menu open"));
        int opened = 1;
        wait_ms(300);
        play_new_game(game, &opened, name);
        wait_ms(300);
        game.click(400, 459);
        EXPECT_EQ(game.wait_exit(), 0);
        expect_clean_end(game);
    }
}

// A sample of the map's part of the screen (logical 0..640 x 0..570), to tell whether the view
// changed: every 8th logical pixel's colour, in 16 levels a channel.
std::vector<int> map_sample(const Game& game, const Screenshot& s) {
    std::vector<int> out;
    for (int y = 4; y < 570; y += 8)
        for (int x = 4; x < 640; x += 8) {
            const unsigned char* p = s.at(game.sx(x), game.sy(y));
            out.push_back((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    return out;
}
// The cyan pixels of the date's read-out (logical 712..796 x 410..432).
std::string date_pixels(const Game& game, const Screenshot& s) {
    std::string out;
    for (int y = game.sy(410); y < game.sy(432); ++y)
        for (int x = game.sx(712); x < game.sx(796); ++x) {
            const unsigned char* p = s.at(x, y);
            out += p[0] < 90 && p[1] > 170 && p[2] > 170 ? '#' : '.';
        }
    return out;
}

void start_new_game(Game& game) {
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    wait_ms(300);
    game.click(400, BUTTONS[0].y + 17);
    ASSERT_TRUE(game.wait_note("menu 504"));
    wait_ms(600);
    game.click(400, 315); // Start game
    ASSERT_TRUE(game.wait_note("game open"));
    wait_ms(1500);
}

// Each camera control moves the view: the keys (move, Ctrl turn, Alt tilt, PgUp zoom), the
// wheel, a right drag and the pointer at the screen's edge; a stored view comes back by its digit.
TEST(FrontEnd, TheGameViewAnswersTheCameraInEveryMode) {
    for (const Mode& mode : MODES) {
        const std::string name = std::to_string(mode.w) + "x" + std::to_string(mode.h);
        SCOPED_TRACE(name);
        Game game(mode, {"fast"});
        ASSERT_FALSE(game.process().window().empty());
        start_new_game(game);
        ASSERT_TRUE(xdotool("windowfocus --sync " + game.process().window()));
        game.process().point(game.sx(320), game.sy(300));
        Screenshot s;
        ASSERT_TRUE(game.shot(&s, "game_view"));
        std::vector<int> before = map_sample(game, s);
        struct Gesture {
            const char* what;
            std::function<void()> act;
        };
        const Gesture gestures[] = {
            {"arrow keys",
             [&] {
                 for (int i = 0; i < 6; ++i) game.key("Down");
             }},
            {"Ctrl turns",
             [&] {
                 for (int i = 0; i < 4; ++i) game.key("ctrl+Left");
             }},
            {"Alt tilts",
             [&] {
                 for (int i = 0; i < 10; ++i) game.key("alt+Up");
             }},
            {"Page Up zooms",
             [&] {
                 for (int i = 0; i < 4; ++i) game.key("Prior");
             }},
            {"the wheel",
             [&] {
                 for (int i = 0; i < 3; ++i) game.process().click(5);
             }},
            {"a right drag",
             [&] {
                 game.process().button_down(3);
                 for (int i = 1; i <= 6; ++i) {
                     wait_ms(40);
                     game.process().point(game.sx(320 + 15 * i), game.sy(300 + 4 * i));
                 }
                 game.process().button_up(3);
                 game.process().point(game.sx(320), game.sy(300));
             }},
            {"the left edge",
             [&] {
                 game.process().point(0, game.sy(300));
                 wait_ms(900);
                 game.process().point(game.sx(320), game.sy(300));
             }},
            {"the bottom edge",
             [&] {
                 game.process().point(game.sx(320), mode.h - 1);
                 wait_ms(900);
                 game.process().point(game.sx(320), game.sy(300));
             }},
        };
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(g.what);
            g.act();
            wait_ms(500);
            ASSERT_TRUE(game.shot(&s, "game_view"));
            const std::vector<int> after = map_sample(game, s);
            EXPECT_GT(changed(before, after), 0.05) << g.what << " moved the view";
            before = after;
        }
        // Ctrl+1 stores the view, the arrows move away, 1 brings it back.
        game.key("ctrl+1");
        wait_ms(300);
        ASSERT_TRUE(game.shot(&s, "game_view_stored"));
        const std::vector<int> stored = map_sample(game, s);
        for (int i = 0; i < 6; ++i) game.key("Right");
        wait_ms(400);
        ASSERT_TRUE(game.shot(&s, "game_view"));
        EXPECT_GT(changed(stored, map_sample(game, s)), 0.05);
        game.key("1");
        wait_ms(1500); // the camera glides back
        ASSERT_TRUE(game.shot(&s, "game_view_bookmark"));
        EXPECT_LT(changed(stored, map_sample(game, s)), 0.02) << "the stored view came back";
        game.key("Escape");
        ASSERT_TRUE(game.wait_note("box Leave this game and go back to the main menu?"));
        wait_ms(300);
        game.key("y");
        ASSERT_TRUE(game.wait_note("menu open", 2));
        wait_ms(300);
        game.click(400, 459);
        EXPECT_EQ(game.wait_exit(), 0);
        expect_clean_end(game);
    }
}

// Days pass at each speed and stand still paused; every button of the panel and every letter
// reaches its screen (closed by Esc) or its notice (closed by Y or N).
TEST(FrontEnd, TheGameRunsAtEachSpeedAndThePanelReachesEveryScreen) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    start_new_game(game);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "game_speeds"));
    std::string date = date_pixels(game, s);
    wait_ms(2500);
    ASSERT_TRUE(game.shot(&s, "game_speeds"));
    EXPECT_EQ(date_pixels(game, s), date) << "paused, no day passes";
    const struct {
        int x;
        const char* name;
        int day_ms;
    } speeds[] = {{712, "slow", 6000}, {745, "normal", 4000}, {778, "fast", 2000}};
    for (const auto& sp : speeds) {
        SCOPED_TRACE(sp.name);
        game.click(sp.x, 20);
        bool passed = false;
        for (int waited = 0; waited < sp.day_ms + 3000 && !passed; waited += 250) {
            wait_ms(250);
            passed = game.shot(&s, "game_speeds") && date_pixels(game, s) != date;
        }
        EXPECT_TRUE(passed) << "a day passed at the " << sp.name << " speed";
        date = date_pixels(game, s);
    }
    game.click(679, 20); // pause
    wait_ms(400);
    ASSERT_TRUE(game.shot(&s, "game_speeds"));
    date = date_pixels(game, s);

    game.process().point(game.sx(320), game.sy(300));
    wait_ms(300);
    ASSERT_TRUE(game.shot(&s, "game_panel"));
    const std::vector<int> screen = map_sample(game, s);
    struct Command {
        const char* name;
        int x, y;          // a panel button (logical), or
        const char* key;   // a letter
        const char* box;   // the notice or question it shows, or null for a screen
        const char* close; // the key that closes it
    };
    const Command commands[] = {
        {"finances", 762, 134, nullptr, nullptr, "Escape"},
        {"mall information", 694, 194, nullptr, nullptr, "Escape"},
        {"research", 694, 254, nullptr, nullptr, "Escape"},
        {"hire", 694, 308, nullptr, nullptr, "Escape"},
        {"demographics", 762, 308, nullptr, nullptr, "Escape"},
        {"scenery bar", 762, 74, nullptr, "Not implemented yet.", "y"},
        {"marketing", 762, 194, nullptr, nullptr, "Escape"},
        {"options", 694, 338, nullptr, nullptr, "Escape"},
        {"scenario editor", 762, 338, nullptr, "Not implemented yet.", "y"},
        {"floor up", 762, 239, nullptr, "There is no floor above. Do you want to build a new floor?", "n"},
        {"key F", 0, 0, "f", nullptr, "Escape"},
        {"key I", 0, 0, "i", nullptr, "Escape"},
        {"key T", 0, 0, "t", nullptr, "Escape"},
        {"key E", 0, 0, "e", nullptr, "Escape"},
        {"key S", 0, 0, "s", nullptr, "Escape"},
        {"key V", 0, 0, "v", nullptr, "Escape"},
        {"key M", 0, 0, "m", nullptr, "Escape"},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int boxes = c.box ? game.count(std::string("box ") + c.box) : 0;
        if (c.key) {
            game.key(c.key);
        } else {
            game.click(c.x, c.y);
            game.process().point(game.sx(320), game.sy(300));
        }
        if (c.box) {
            EXPECT_TRUE(game.wait_note(std::string("box ") + c.box, boxes + 1));
        }
        wait_ms(700);
        ASSERT_TRUE(game.shot(&s, (std::string("game_") + c.name).c_str()));
        // A screen covers much of the map; a one-line box a little of it.
        EXPECT_GT(changed(screen, map_sample(game, s)), c.box ? 0.01 : 0.05)
            << c.name << " shows over the map";
        game.key(c.close);
        wait_ms(600);
    }
    ASSERT_TRUE(game.shot(&s, "game_panel"));
    EXPECT_LT(changed(screen, map_sample(game, s)), 0.02) << "every screen closed";
    EXPECT_EQ(date_pixels(game, s), date) << "paused all along";
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(300);
    game.key("y");
    ASSERT_TRUE(game.wait_note("menu open", 2));
    wait_ms(300);
    game.click(400, 459);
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
