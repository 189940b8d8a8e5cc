// The store stand-in in the real program and a real X window: each of the sixteen views of the
// first page shows a stocked store (sign bands, goods and icons in colour), the page turns to
// the neighbours and the department store, and Esc ends the program.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

GameProcessOptions options() {
    GameProcessOptions o;
    o.scratch_prefix = "qv_stores_e2e_";
    o.link_data = true;
    o.data_entries = {"font.fnt", "Excel",  "mapobjects", "commods", "lifts",  "atriums",    "entrances",
                      "scenery",  "models", "tex",        "tiles",   "meshes", "storefronts"};
    o.files = {{"options.ini", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=800\nHeight=600\nDepth=2\n"}};
    o.env = {"QV_GUI_STAND_IN=stores", "QV_WINDOWED=1", "QV_MODE=800x600"};
    return o;
}

// The floors, walls and backdrop are neutrals; signs, goods and their icons are in colour.
bool coloured(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}

} // namespace

TEST(StoreStandIn, EveryViewShowsAStockedStoreAndThePageTurns) {
    cGameProcess game(options());
    ASSERT_FALSE(game.window().empty());
    wait_ms(2000);
    Screenshot first;
    ASSERT_TRUE(game.screenshot(&first));
    ASSERT_EQ(first.w, 800);
    ASSERT_EQ(first.h, 600);
    game.keep_shot("stores_page1.ppm");
    // Four rows of types, four columns of turns, below the 24-pixel title; the label band of
    // each view (slate and off-white) is left out.
    const int top = 24, w = 200, h = (600 - top) / 4;
    for (int type = 0; type < 4; ++type)
        for (int r = 0; r < 4; ++r) {
            const int x = r * w, y = top + type * h + 24;
            EXPECT_GT(first.count(x, y, x + w, top + (type + 1) * h, coloured), 300)
                << "type " << type << " turned " << r;
        }

    game.key("Right");
    wait_ms(700);
    Screenshot second;
    ASSERT_TRUE(game.screenshot(&second));
    game.keep_shot("stores_page2.ppm");
    EXPECT_GT(second.count(0, 50, 400, 600, coloured), 2000);   // the neighbours
    EXPECT_GT(second.count(400, 50, 800, 600, coloured), 1000); // the department store
    int differing = 0;
    for (size_t i = 0; i < first.rgb.size(); i += 3)
        if (first.rgb[i] != second.rgb[i] || first.rgb[i + 1] != second.rgb[i + 1]) ++differing;
    EXPECT_GT(differing, 20000);

    game.key("Escape");
    EXPECT_EQ(game.wait_exit(100, 50), 0);
}
