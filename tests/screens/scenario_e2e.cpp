// Scenarios in the real program under X with real input: the picker opened from the menu with the
// mouse, a scenario highlighted with its picture and description drawn, the easy one played at the
// fast speed to its win, and a scenario made in the game's editor, lost on its first day and then
// found in the picker's list.
#include "front_end_game.h"

#include <gtest/gtest.h>

#include <string>

namespace {


// The picker's rows (logical): the list's first row and the row height of the game font.
constexpr int ROW_X = 150, FIRST_ROW_Y = 121, ROW_H = 16;
constexpr int PLAY_X = 524, PLAY_Y = 537;

// Waits (up to `seconds`) for a note that begins with the text.
bool wait_prefix(const Game& game, const std::string& prefix, int seconds) {
    return wait_until(
        [&] {
            for (const std::string& l : game.notes())
                if (l.compare(0, prefix.size(), prefix) == 0) return true;
            return false;
        },
        seconds * 20, 50);
}

bool sky_blue(int r, int g, int b) {
    return r > 100 && r < 150 && g > 180 && g < 220 && b > 200;
}
bool white_text(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}

// The menu's Scenario button once the menu has opened `menus` times.
void open_picker(Game& game, int menus) {
    ASSERT_TRUE(game.wait_note("menu open", menus));
    wait_ms(400);
    const int pickers = game.count("scenario picker open");
    game.click(400, BUTTONS[1].y + 17);
    ASSERT_TRUE(game.wait_note("scenario picker open", pickers + 1));
    wait_ms(400);
}

void type(Game& game, const std::string& text) {
    for (char c : text) {
        game.key(c == ' ' ? "space" : std::string(1, c).c_str());
        wait_ms(40);
    }
}

// Clicks an edit box and puts the text in place of what it holds.
void retype(Game& game, int x, int y, const std::string& text) {
    game.click(x, y);
    wait_ms(150);
    game.key("End");
    for (int i = 0; i < 12; ++i) game.key("BackSpace");
    wait_ms(100);
    type(game, text);
}

TEST(Scenarios, ThePickerShowsTheEasyScenarioWhichIsWonAtTheFastSpeed) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    open_picker(game, 1);
    game.click(ROW_X, FIRST_ROW_Y);
    ASSERT_TRUE(game.wait_note("scenario highlight cornerstone.scn"));
    wait_ms(600);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "scenario_picker"));
    // The picture's sky in its place, the description's white text in its list.
    EXPECT_GT(s.count(game.sx(464), game.sy(264), game.sx(718), game.sy(360), sky_blue), 2000);
    EXPECT_LT(s.count(game.sx(40), game.sy(264), game.sx(400), game.sy(490), sky_blue), 400);
    EXPECT_GT(s.count(game.sx(420), game.sy(112), game.sx(770), game.sy(248), white_text), 300);

    game.click(PLAY_X, PLAY_Y);
    ASSERT_TRUE(game.wait_note("game open"));
    ASSERT_TRUE(wait_prefix(game, "box Your first mall", 10));
    wait_ms(500);
    game.key("y");
    wait_ms(500);
    game.click(778, 20); // fast
    // Twenty visitors in a few weeks of the game, two seconds a day.
    ASSERT_TRUE(wait_prefix(game, "box The corner is the place to be!", 150));
    wait_ms(600);
    ASSERT_TRUE(game.shot(&s, "scenario_won"));
    game.key("y");
    ASSERT_TRUE(game.wait_note("game over -1"));
    ASSERT_TRUE(game.wait_note("menu open", 2));
    wait_ms(300);
    game.click(400, BUTTONS[4].y + 17); // Quit
    EXPECT_EQ(game.wait_exit(), 0);
}

// A free game's scenario made in the editor: an unmet goal and the year of play as its lose year.
TEST(Scenarios, AScenarioMadeInTheEditorIsLostOnItsFirstDayAndListed) {
    Game game({800, 600}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    ASSERT_TRUE(game.wait_note("menu open"));
    wait_ms(400);
    game.click(400, 267); // New game
    wait_ms(800);
    game.click(400, 315); // Start
    ASSERT_TRUE(game.wait_note("game open"));
    wait_ms(800);
    game.click(762, 338); // the scenario editor
    ASSERT_TRUE(game.wait_note("scenario editor open"));
    wait_ms(500);
    // The dialog stands at (40, 12): the name, the items goal and the lose year.
    retype(game, 264, 63, "lastday");
    game.click(440, 252);
    retype(game, 702, 251, "999999");
    game.click(440, 332);
    retype(game, 702, 331, "1950");
    wait_ms(300);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "scenario_editor"));
    game.click(136, 527); // Save
    ASSERT_TRUE(game.wait_note("box The scenario is saved as lastday.scn."));
    wait_ms(400);
    game.key("y");
    wait_ms(400);
    game.click(778, 20); // fast
    ASSERT_TRUE(wait_prefix(game, "box You pathetic loser", 30));
    wait_ms(600);
    ASSERT_TRUE(game.shot(&s, "scenario_lost"));
    game.key("y");
    ASSERT_TRUE(game.wait_note("game over -1"));
    // The new file among the shipped ones: cornerstone, lastday, riverside, skyline.
    open_picker(game, 2);
    game.click(ROW_X, FIRST_ROW_Y + ROW_H);
    ASSERT_TRUE(game.wait_note("scenario highlight lastday.scn"));
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("menu open", 3));
    wait_ms(300);
    game.click(400, BUTTONS[4].y + 17); // Quit
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(Scenarios, ThePickerInTheLargestMode) {
    Game game({1280, 1024}, {"fast"});
    ASSERT_FALSE(game.process().window().empty());
    open_picker(game, 1);
    game.click(ROW_X, FIRST_ROW_Y + 2 * ROW_H);
    ASSERT_TRUE(game.wait_note("scenario highlight skyline.scn"));
    wait_ms(600);
    Screenshot s;
    ASSERT_TRUE(game.shot(&s, "scenario_picker"));
    EXPECT_GT(s.count(game.sx(420), game.sy(112), game.sx(770), game.sy(248), white_text), 300);
    game.key("Escape");
    ASSERT_TRUE(game.wait_note("menu open", 2));
    wait_ms(300);
    game.click(400, BUTTONS[4].y + 17);
    EXPECT_EQ(game.wait_exit(), 0);
}

} // namespace
