// A shopper clicked in the real program: on the game stand-in's demo mall after a month of play,
// the camera zoomed in until the sims are drawn as figures, a figure found on a screenshot and
// clicked opens the shopper panel; its read-outs follow the shopper as it walks on at the normal
// speed, a click on another shopper shows that one in the same panel, and both ways to close it
// close it.
#include "support/game_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const Mode SMALL{800, 600};
const char* const PANEL_NOTE = "dialog MiniShopperInfo";
// Panel buttons and the panel's two ways out (logical).
constexpr int PAUSE_X = 679, NORMAL_X = 745, SPEED_Y = 20, CLOSE_X = 283, CLOSE_Y = 208, CLOSE_BOX_X = 320,
              CLOSE_BOX_Y = 12;
// The panel's corner of the screen, and the map view left of the game panel above the ticker.
constexpr int PANEL_W = 340, PANEL_H = 240, MAP_RIGHT = 650, MAP_BOTTOM = 576;
// Where the camera holds the shopper it follows.
constexpr int FOLLOW_X = 328, FOLLOW_Y = 285;

std::unique_ptr<cGameWindow> open_game() {
    auto game = std::make_unique<cGameWindow>(
        SMALL, std::vector<std::string>{"fast"},
        std::vector<std::string>{"QV_GUI_STAND_IN=game", "QV_STAND_IN_DAYS=30"}, "qv_shopper_e2e_");
    if (game->process().window().empty() || !game->wait_note("game open")) return nullptr;
    wait_ms(1500);
    return game;
}

bool pale(int r, int g, int b) {
    return r + g + b > 560;
}
// The staff's uniforms are teal: a click on them selects no shopper.
bool teal(int r, int g, int b) {
    return g > r + 40 && b > r + 40;
}
bool figure_colour(int r, int g, int b) {
    return !pale(r, g, b) && !teal(r, g, b);
}

// The share of a logical cell's pixels that may belong to a figure.
double fill(const cGameWindow& game, const Screenshot& s, int x, int y, int w, int h) {
    const int all = game.sx(w) * game.sy(h);
    return all ? static_cast<double>(
                     s.count(game.sx(x), game.sy(y), game.sx(x + w), game.sy(y + h), figure_colour)) /
                     all
               : 0;
}

struct Spot {
    int x, y; // logical
    double fill;
};

// Figures standing on the floor: small cells almost wholly coloured (the floor's grid lines fill
// a fifth of one at most) with floor on both sides (planters and walls are wider), best first, at
// least a figure's width apart.
std::vector<Spot> figure_spots(const cGameWindow& game, const Screenshot& s, bool panel_open) {
    constexpr int W = 8, H = 12, SIDE = 12;
    std::vector<Spot> found;
    for (int y = 4; y + H < MAP_BOTTOM; y += 4)
        for (int x = SIDE + 4; x + W + SIDE < MAP_RIGHT; x += 3) {
            if (panel_open && x < PANEL_W && y < PANEL_H) continue;
            const double f = fill(game, s, x, y, W, H);
            if (f < 0.7) continue;
            if (fill(game, s, x - SIDE, y, 4, H) > 0.3 || fill(game, s, x + W + SIDE - 4, y, 4, H) > 0.3)
                continue;
            found.push_back({x + W / 2, y + H / 2, f});
        }
    std::stable_sort(found.begin(), found.end(),
                     [](const Spot& a, const Spot& b) { return a.fill > b.fill; });
    std::vector<Spot> apart;
    for (const Spot& c : found) {
        const bool near = std::any_of(apart.begin(), apart.end(), [&](const Spot& a) {
            return std::abs(a.x - c.x) < 16 && std::abs(a.y - c.y) < 24;
        });
        if (!near) apart.push_back(c);
    }
    return apart;
}

// The panel's teal side strip.
bool panel_shown(const cGameWindow& game, const Screenshot& s) {
    return s.count(game.sx(4), game.sy(40), game.sx(30), game.sy(190), [](int r, int g, int b) {
        return r < 70 && g > 110 && g < 180 && b > 110 && b < 180;
    }) > game.sx(20) * game.sy(100);
}
// The eight read-outs' cyan text.
std::string read_outs(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 56, 24, 326, 170, cyan);
}
int marks(const std::string& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), '#'));
}

bool shoot(cGameWindow& game, Screenshot* s, const char* name) {
    game.point(560, 540); // off the figures and the panel: no tooltip over either
    wait_ms(300);
    return game.shot(s, name);
}

// Clicks the figures of a fresh screenshot, the game paused, until a click shows a shopper in the
// panel other than the one shown before (the first one opens it: `opens` counts the openings).
// A click on the floor selects nothing; one on a member of staff closes the panel, and the next
// shopper clicked opens it again.
bool click_a_shopper(cGameWindow& game, int* opens, int tries = 14) {
    Screenshot s;
    if (!shoot(game, &s, "shopper_aim")) return false;
    bool open = panel_shown(game, s);
    const std::string before = open ? read_outs(game, s) : std::string();
    std::vector<Spot> tried;
    for (int t = 0; t < tries; ++t) {
        const std::vector<Spot> spots = figure_spots(game, s, open);
        const Spot* next = nullptr;
        for (const Spot& c : spots) {
            // The shopper being followed stands at the view's middle.
            if (open && std::abs(c.x - FOLLOW_X) < 20 && std::abs(c.y - FOLLOW_Y) < 30) continue;
            const bool again = std::any_of(tried.begin(), tried.end(), [&](const Spot& a) {
                return std::abs(a.x - c.x) < 12 && std::abs(a.y - c.y) < 16;
            });
            if (!again) {
                next = &c;
                break;
            }
        }
        if (!next) {
            // None in view (the one followed may be upstairs or in a lift): the shoppers walk on
            // for a moment.
            game.click(NORMAL_X, SPEED_Y);
            wait_ms(1200);
            game.click(PAUSE_X, SPEED_Y);
            if (!shoot(game, &s, "shopper_aim")) return false;
            tried.clear();
            continue;
        }
        tried.push_back(*next);
        game.click(next->x, next->y);
        wait_ms(500); // past the double-click time, and the camera's glide to what was picked
        const int recorded = game.count(PANEL_NOTE);
        if (!shoot(game, &s, "shopper_aim")) return false;
        const bool now_open = panel_shown(game, s);
        const bool reopened = recorded > *opens;
        *opens = recorded;
        if (now_open && (reopened || (open && read_outs(game, s) != before))) return true;
        // The camera glides to a picked sim: the figures are looked for again.
        if (reopened || now_open != open) tried.clear();
        open = now_open;
    }
    return false;
}

TEST(ShopperE2e, AShopperClickedIsFollowedByOnePanelThatCloses) {
    auto game = open_game();
    ASSERT_TRUE(game);
    Screenshot s;
    // Normal speed for a moment, the camera brought down to the floor, then paused to aim.
    game->click(NORMAL_X, SPEED_Y);
    game->point(330, 300);
    for (int i = 0; i < 10; ++i) {
        game->click(330, 300, 4);
        wait_ms(60);
    }
    wait_ms(1500);
    game->click(PAUSE_X, SPEED_Y);
    ASSERT_TRUE(shoot(*game, &s, "shopper_floor"));
    EXPECT_FALSE(panel_shown(*game, s));
    ASSERT_FALSE(figure_spots(*game, s, false).empty()) << "figures on the floor";

    int opens = 0;
    ASSERT_TRUE(click_a_shopper(*game, &opens)) << "a click on a figure opened the shopper panel";
    ASSERT_EQ(opens, 1);
    ASSERT_TRUE(shoot(*game, &s, "shopper_panel"));
    ASSERT_TRUE(panel_shown(*game, s));
    const std::string first = read_outs(*game, s);
    EXPECT_GT(marks(first), 300) << "eight read-outs written";

    // Another shopper clicked: the open panel shows it, and no second panel is made.
    ASSERT_TRUE(click_a_shopper(*game, &opens)) << "a second shopper picked";
    EXPECT_EQ(opens, 1) << "the open panel serves the second shopper";
    EXPECT_EQ(game->count(PANEL_NOTE), 1);

    // At the normal speed the shopper walks on: the camera goes with it and the panel stays on it,
    // its read-outs redrawn each frame (a shopper that leaves would take the panel with it).
    game->click(NORMAL_X, SPEED_Y);
    ASSERT_TRUE(shoot(*game, &s, "shopper_walks"));
    const std::vector<int> view = colour_sample(*game, s, PANEL_W, 0, MAP_RIGHT, MAP_BOTTOM, 4);
    EXPECT_TRUE(panel_shown(*game, s));
    wait_ms(2500);
    ASSERT_TRUE(shoot(*game, &s, "shopper_walked"));
    EXPECT_GT(changed(view, colour_sample(*game, s, PANEL_W, 0, MAP_RIGHT, MAP_BOTTOM, 4)), 0.05)
        << "the view follows the walking shopper";
    EXPECT_TRUE(panel_shown(*game, s));
    EXPECT_GT(marks(read_outs(*game, s)), 300);
    game->click(PAUSE_X, SPEED_Y);
    const int before = opens;
    EXPECT_EQ(game->count(PANEL_NOTE), opens);

    // Close shuts the one panel: the map shows through where it was.
    game->click(CLOSE_X, CLOSE_Y);
    wait_ms(400);
    ASSERT_TRUE(shoot(*game, &s, "shopper_closed"));
    EXPECT_FALSE(panel_shown(*game, s));
    EXPECT_LT(marks(read_outs(*game, s)), 20);
    // So does the close box of a panel opened again.
    ASSERT_TRUE(click_a_shopper(*game, &opens));
    EXPECT_EQ(opens, before + 1);
    game->click(CLOSE_BOX_X, CLOSE_BOX_Y);
    wait_ms(400);
    ASSERT_TRUE(shoot(*game, &s, "shopper_closed_box"));
    EXPECT_FALSE(panel_shown(*game, s));

    // Esc, the question and Y leave the game with every surface freed.
    game->point(560, 300);
    game->key("Escape");
    ASSERT_TRUE(game->wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(300);
    game->key("y");
    EXPECT_TRUE(game->wait_note("game over -1"));
    EXPECT_EQ(game->wait_exit(), 255);
    const std::string log = game->log();
    EXPECT_NE(log.find("All DX surfaces freed!"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to free"), std::string::npos) << log;
}

} // namespace
