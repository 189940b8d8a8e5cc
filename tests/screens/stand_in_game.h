// The game stand-in's game screen in the real program, as the screens' end-to-end tests open it,
// wait for its dialogs and leave it.
#pragma once

#include "support/game_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The game stand-in on the game screen, paused: a new game (days 0) or the demo mall after days
// of play; null when the window or the game does not come up.
inline std::unique_ptr<cGameWindow> open_stand_in(Mode mode, int days, const std::string& prefix) {
    std::vector<std::string> env = {"QV_GUI_STAND_IN=game"};
    if (days > 0) env.push_back("QV_STAND_IN_DAYS=" + std::to_string(days));
    auto game = std::make_unique<cGameWindow>(mode, std::vector<std::string>{"fast"}, env, prefix);
    if (game->process().window().empty() || !game->wait_note("game open")) return nullptr;
    wait_ms(1500);
    return game;
}

// Esc, the question and Y: the game's result (-1, left by the player) is the stand-in's status,
// and every surface was freed.
inline void leave_stand_in(cGameWindow& game) {
    game.point(320, 300);
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(300);
    game.key("y");
    EXPECT_TRUE(game.wait_note("game over -1"));
    EXPECT_EQ(game.wait_exit(), 255);
    const std::string log = game.log();
    EXPECT_NE(log.find("All DX surfaces freed!"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to free"), std::string::npos) << log;
}

// Waits for the dialog's opening (the n-th), then for its first frames.
inline bool dialog_opened(const cGameWindow& game, const std::string& entry, int times = 1) {
    if (!game.wait_note("dialog " + entry, times)) return false;
    wait_ms(500);
    return true;
}
