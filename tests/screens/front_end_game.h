// The real program driven from its front end for the end-to-end tests: the display modes, the
// menu's buttons, a game process that records its screens' notes, the way into a new game, the
// clean end, and samples of the screen (the map, the date) that tell a change.
#pragma once

#include "support/game_process.h"
#include "support/game_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline const Mode MODES[] = {{800, 600}, {1024, 768}, {1280, 1024}};

// The five menu buttons (logical screen): id, x, y; each 200 x 34.
struct MenuButton {
    int id, x, y;
};
inline const MenuButton BUTTONS[] = {
    {504, 300, 250}, {502, 300, 298}, {503, 300, 346}, {501, 300, 394}, {500, 300, 442}};

using Game = cGameWindow;

// The rating picture is skipped with Space once it shows (a key before its loop starts is
// dropped with the loop's stale input).
inline void skip_rating(Game& game) {
    ASSERT_TRUE(game.wait_note("splash splash/esrb"));
    wait_ms(400);
    game.key("space");
}

// The log ends with the display's report that nothing outlived it, then the closing banner.
inline void expect_clean_end(Game& game) {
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

inline int not_black(const Screenshot& s, int x0, int y0, int x1, int y1) {
    return s.count(x0, y0, x1, y1, [](int r, int g, int b) { return r + g + b > 60; });
}

// A sample of the map's part of the screen (logical 0..640 x 0..570), to tell whether the view
// changed: every 8th logical pixel's colour, in 16 levels a channel.
inline std::vector<int> map_sample(const Game& game, const Screenshot& s) {
    std::vector<int> out;
    for (int y = 4; y < 570; y += 8)
        for (int x = 4; x < 640; x += 8) {
            const unsigned char* p = s.at(game.sx(x), game.sy(y));
            out.push_back((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    return out;
}
// The cyan pixels of the date's read-out (logical 712..796 x 410..432).
inline std::string date_pixels(const Game& game, const Screenshot& s) {
    std::string out;
    for (int y = game.sy(410); y < game.sy(432); ++y)
        for (int x = game.sx(712); x < game.sx(796); ++x) {
            const unsigned char* p = s.at(x, y);
            out += p[0] < 90 && p[1] > 170 && p[2] > 170 ? '#' : '.';
        }
    return out;
}

// `mark` (when given) is called on the menu and on the new-game screen, named, for a screenshot.
inline void start_new_game(Game& game, const std::function<void(const char*)>& mark = {}) {
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    wait_ms(300);
    if (mark) mark("menu");
    game.click(400, BUTTONS[0].y + 17);
    ASSERT_TRUE(game.wait_note("menu 504"));
    wait_ms(600);
    if (mark) mark("new_game");
    game.click(400, 315); // Start game
    ASSERT_TRUE(game.wait_note("game open"));
    wait_ms(1500);
}

// From a game: Esc, the question and Y back to the menu (opened once before), then Quit and a
// clean end.
inline void leave_game_and_quit(Game& game) {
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

// "game saved <path> date 1950-01-05 cash 50000 stores 0": what follows the path.
inline std::string game_of(const std::string& note) {
    const size_t at = note.find(" date ");
    return at == std::string::npos ? std::string() : note.substr(at);
}
