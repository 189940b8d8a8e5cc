// The game screen in the real program and a real X window (the game stand-in, a new game at
// 800x600): the map on the left, the main panel on the right with its buttons and its cyan
// read-outs, and the days passing once the speed keys run the game.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

GameProcessOptions options() {
    GameProcessOptions o;
    o.scratch_prefix = "qv_game_e2e_";
    o.data_entries = {"font.fnt", "mouse.tex",  "win.res",     "quorvane.res", "Excel",    "tex",
                      "s",        "tiles",      "mapobjects",  "lifts",        "atriums",  "entrances",
                      "scenery",  "models",     "meshes",      "storefronts",  "commods",  "people",
                      "specials", "specevents", "strings.res", "build.res",    "store.res"};
    o.env = {"QV_GUI_STAND_IN=game", "QV_WINDOWED=1", "QV_MODE=800x600", "SDL_AUDIODRIVER=dummy"};
    return o;
}

bool cyan(int r, int g, int b) {
    return r < 90 && g > 170 && b > 170;
}
bool slate(int r, int g, int b) {
    return r > 30 && r < 90 && g > 35 && g < 95 && b > 40 && b < 105 && b >= r;
}
bool coral(int r, int g, int b) {
    return r > 180 && g > 70 && g < 140 && b > 60 && b < 130;
}
bool amber(int r, int g, int b) {
    return r > 200 && g > 150 && g < 210 && b < 110;
}
bool light_floor(int r, int g, int b) {
    return r > 150 && g > 150 && b > 140;
}

// The pixels of the date's row, to see the day change.
std::string date_row(const Screenshot& s) {
    std::string out;
    for (int y = 410; y < 432; ++y)
        for (int x = 712; x < 796; ++x) out += cyan(s.at(x, y)[0], s.at(x, y)[1], s.at(x, y)[2]) ? '#' : '.';
    return out;
}

void keep(const cGameProcess& p, const char* as) {
    if (const char* dir = std::getenv("QV_E2E_KEEP")) {
        std::error_code ec;
        std::filesystem::copy_file(p.path("shot.ppm"), std::string(dir) + "_" + as + ".ppm",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

TEST(GameScreenE2e, ThePanelReadsOutTheGameAndTheDaysPass) {
    cGameProcess p(options());
    ASSERT_FALSE(p.window().empty());
    wait_ms(1500);
    Screenshot first;
    ASSERT_TRUE(p.screenshot(&first));
    keep(p, "game_paused");
    ASSERT_EQ(first.w, 800);
    ASSERT_EQ(first.h, 600);
    // The map's floor, the panel's slate and the four read-outs in cyan.
    EXPECT_GT(first.count(100, 200, 600, 500, light_floor), 100000);
    EXPECT_GT(first.count(660, 360, 796, 396, slate), 3000);
    for (int row : {421, 459, 497, 535})
        EXPECT_GT(first.count(712, row - 10, 796, row + 10, cyan), 15) << row;
    // Paused, the date stays.
    wait_ms(2500);
    Screenshot still;
    ASSERT_TRUE(p.screenshot(&still));
    EXPECT_EQ(date_row(still), date_row(first));
    // Fast: a day every two seconds.
    for (int i = 0; i < 3; ++i) {
        p.key("plus");
        wait_ms(100);
    }
    bool changed = false;
    Screenshot later;
    for (int i = 0; i < 40 && !changed; ++i) {
        wait_ms(250);
        changed = p.screenshot(&later) && date_row(later) != date_row(first);
    }
    keep(p, "game_running");
    EXPECT_TRUE(changed) << "a day passed at the fast speed";
}

TEST(GameScreenE2e, TheBuildKeyOpensTheBuildBarAndItsStoreButtonTheStoreBar) {
    cGameProcess p(options());
    ASSERT_FALSE(p.window().empty());
    wait_ms(1500);
    Screenshot panel;
    ASSERT_TRUE(p.screenshot(&panel));
    EXPECT_LT(panel.count(660, 1, 796, 4, coral), 50) << "the main panel has no coral edge";
    p.point(400, 300);
    p.key("b");
    wait_ms(800);
    Screenshot bar;
    ASSERT_TRUE(p.screenshot(&bar));
    p.keep_shot("build_bar");
    // The bar's coral top edge, its slate backdrop and the cash read-out in white.
    EXPECT_GT(bar.count(660, 1, 796, 4, coral), 200);
    EXPECT_GT(bar.count(660, 300, 796, 330, slate), 1000);
    // The store button: the store bar with its amber layout pictures in place of the build bar.
    p.point(774, 92);
    p.click();
    wait_ms(800);
    p.point(400, 300);
    wait_ms(300);
    Screenshot store;
    ASSERT_TRUE(p.screenshot(&store));
    p.keep_shot("store_bar");
    EXPECT_GT(store.count(662, 6, 794, 122, amber), 400);
    EXPECT_LT(store.count(660, 1, 796, 4, coral), 50);
}

} // namespace
