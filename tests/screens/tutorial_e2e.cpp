// The tutorial in the real program with real input: New game, then Tutorial; the first steps by
// the panel's Next and the blinking buttons, the boutique and the department store placed on
// their green targets with the mouse, Exit tutorial back to the menu, and a free game afterwards
// without any of the tutorial.
#include "front_end_game.h"

#include <gtest/gtest.h>

#include <string>

namespace {


// The tutorial panel's buttons and the side bars' buttons the steps wait for (logical centres).
constexpr int NEXT_X = 176, EXIT_X = 286, PANEL_BUTTON_Y = 553;
constexpr int BUILD_X = 694, BUILD_Y = 74;         // main panel: build
constexpr int STORE_BAR_X = 774, STORE_BAR_Y = 92; // build bar: the store bar
constexpr int BOUTIQUE_X = 694, BOUTIQUE_Y = 34;   // store bar: the layouts and Apparel
constexpr int DEPARTMENT_X = 762, DEPARTMENT_Y = 94;
constexpr int APPAREL_X = 694, APPAREL_Y = 184;
// The cells (22, 22) and (25, 19) under the new game's camera.
constexpr int BOUTIQUE_CELL_X = 149, BOUTIQUE_CELL_Y = 212;
constexpr int DEPARTMENT_CELL_X = 357, DEPARTMENT_CELL_Y = 134;

bool green(int r, int g, int b) {
    return g > r + 50 && g > b + 50;
}
bool near_black(int r, int g, int b) {
    return r + g + b < 30;
}

std::string step_note(int n) {
    return "tutorial step " + std::to_string(n);
}

// A sample of a rectangle of the screen (window pixels), to tell two pictures apart.
std::string sample(const Screenshot& s, int x0, int y0, int x1, int y1) {
    std::string out;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            const unsigned char* p = s.at(x, y);
            out += static_cast<char>((p[0] >> 4) << 4 | (p[1] >> 4));
        }
    return out;
}

TEST(Tutorial, TheFirstStepsWithRealInputThenExitAndAFreeGameStartsClean) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    skip_rating(game);
    ASSERT_TRUE(game.wait_note("menu open"));
    wait_ms(300);
    game.click(400, BUTTONS[0].y + 17);
    ASSERT_TRUE(game.wait_note("menu 504"));
    wait_ms(800);
    game.click(400, 347); // Tutorial
    ASSERT_TRUE(game.wait_note("game open"));
    ASSERT_TRUE(game.wait_note(step_note(1)));
    wait_ms(800);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "tutorial_step1"));
    EXPECT_GT(s.count(game.sx(10), game.sy(382), game.sx(340), game.sy(574), near_black), 20000)
        << "the panel's black back";

    // Steps 1 to 3 by Next.
    for (int k = 1; k <= 3; ++k) {
        game.click(NEXT_X, PANEL_BUTTON_Y);
        ASSERT_TRUE(game.wait_note(step_note(k + 1))) << k;
        wait_ms(300);
    }
    // The clicks on the panel leave the keys with the game: Esc asks to leave, Esc again stays.
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(400);
    game.key("Escape");
    wait_ms(500);
    // Step 4: the build button blinks; a click on another button does nothing.
    std::string first;
    bool blinked = false;
    for (int i = 0; i < 12 && !blinked; ++i) {
        ASSERT_TRUE(game.shot(&s, i == 0 ? "tutorial_blink_a" : "tutorial_blink_b"));
        const std::string now = sample(s, game.sx(664), game.sy(48), game.sx(724), game.sy(100));
        if (i == 0)
            first = now;
        else
            blinked = now != first;
        wait_ms(130);
    }
    EXPECT_TRUE(blinked) << "the build button's look alternates";
    game.click(762, 134); // finances: swallowed
    wait_ms(500);
    EXPECT_EQ(game.count(step_note(5)), 0);
    game.click(BUILD_X, BUILD_Y);
    ASSERT_TRUE(game.wait_note(step_note(5)));
    wait_ms(500);
    game.click(STORE_BAR_X, STORE_BAR_Y);
    ASSERT_TRUE(game.wait_note(step_note(6)));
    wait_ms(500);
    game.click(NEXT_X, PANEL_BUTTON_Y);
    ASSERT_TRUE(game.wait_note(step_note(7)));
    wait_ms(800);
    // Step 7: the green target of the boutique.
    ASSERT_TRUE(game.shot(&s, "tutorial_target"));
    EXPECT_GT(s.count(game.sx(60), game.sy(150), game.sx(300), game.sy(320), green), 500)
        << "the green target";
    game.click(BOUTIQUE_X, BOUTIQUE_Y);
    wait_ms(400);
    game.click(BOUTIQUE_CELL_X, BOUTIQUE_CELL_Y);
    ASSERT_TRUE(game.wait_note(step_note(8)));
    wait_ms(800);
    ASSERT_TRUE(game.shot(&s, "tutorial_second_target"));
    game.click(DEPARTMENT_X, DEPARTMENT_Y);
    wait_ms(400);
    game.click(DEPARTMENT_CELL_X, DEPARTMENT_CELL_Y);
    ASSERT_TRUE(game.wait_note(step_note(9)));
    wait_ms(500);
    game.click(APPAREL_X, APPAREL_Y);
    ASSERT_TRUE(game.wait_note(step_note(10)));
    wait_ms(800);
    ASSERT_TRUE(game.shot(&s, "tutorial_step10"));

    // Exit tutorial at step 10: back to the menu.
    game.click(EXIT_X, PANEL_BUTTON_Y);
    ASSERT_TRUE(game.wait_note("game over -1"));
    ASSERT_TRUE(game.wait_note("menu open", 2));

    // A free game afterwards has no tutorial: no panel, and the panel's buttons all work.
    wait_ms(300);
    game.click(400, BUTTONS[0].y + 17);
    ASSERT_TRUE(game.wait_note("menu 504", 2));
    wait_ms(800);
    game.click(400, 315); // Start game
    ASSERT_TRUE(game.wait_note("game open", 2));
    wait_ms(1500);
    ASSERT_TRUE(game.shot(&s, "tutorial_free_game"));
    EXPECT_LT(s.count(game.sx(10), game.sy(382), game.sx(340), game.sy(574), near_black), 2000)
        << "no tutorial panel";
    EXPECT_EQ(game.count(step_note(1)), 1);
    const std::string view = sample(s, game.sx(100), game.sy(100), game.sx(600), game.sy(500));
    game.click(762, 134); // the finances open at once
    wait_ms(1200);
    ASSERT_TRUE(game.shot(&s, "tutorial_free_finances"));
    EXPECT_NE(sample(s, game.sx(100), game.sy(100), game.sx(600), game.sy(500)), view)
        << "the finances shown";
    game.key("Escape");
    wait_ms(600);
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(400);
    game.key("y");
    ASSERT_TRUE(game.wait_note("game over -1", 2));
    ASSERT_TRUE(game.wait_note("menu open", 3));
    game.click(400, BUTTONS[4].y + 17); // Quit
    EXPECT_EQ(game.wait_exit(), 0);
    EXPECT_EQ(game.count(step_note(2)), 1) << "no step of a tutorial after the exit";
}

} // namespace
