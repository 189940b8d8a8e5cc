// The catalogue stand-in in the real program and a real X window: every cell of a page shows a
// model in colour, the arrow keys turn the pages and Esc ends the program.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <string>

namespace {

GameProcessOptions options(int page) {
    GameProcessOptions o;
    o.scratch_prefix = "qv_catalogue_e2e_";
    o.link_data = true;
    o.data_entries = {"font.fnt",  "Excel",   "mapobjects", "commods", "lifts", "atriums",
                      "entrances", "scenery", "models",     "tex",     "tiles"};
    o.files = {{"options.ini", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=800\nHeight=600\nDepth=2\n"}};
    o.env = {"QV_GUI_STAND_IN=catalogue", "QV_WINDOWED=1", "QV_MODE=800x600",
             "QV_CATALOGUE_PAGE=" + std::to_string(page)};
    return o;
}

// Anything but the cells' own off-white (#F2EFE8) is the model drawn in the cell.
bool drawn(int r, int g, int b) {
    return std::abs(r - 0xf2) + std::abs(g - 0xef) + std::abs(b - 0xe8) > 40;
}

// Cells of the page: 8 columns of 90 pixels, 5 rows, as the stand-in lays them out.
int cells_with_colour(const Screenshot& img, int count) {
    const int cell = 90, label = 14, top = 28, cols = 8, rows = 5;
    const int gap_x = (800 - cols * cell) / (cols + 1),
              gap_y = (600 - top - rows * (cell + label)) / (rows + 1);
    int n = 0;
    for (int k = 0; k < count; ++k) {
        int x = gap_x + (k % cols) * (cell + gap_x), y = top + gap_y + (k / cols) * (cell + label + gap_y);
        if (img.count(x, y, x + cell, y + cell, drawn) > 150) ++n;
    }
    return n;
}

} // namespace

TEST(CatalogueStandIn, EveryCellShowsAModelAndThePagesTurn) {
    cGameProcess game(options(0));
    ASSERT_FALSE(game.window().empty());
    wait_ms(1500);
    Screenshot first;
    ASSERT_TRUE(game.screenshot(&first));
    ASSERT_EQ(first.w, 800);
    ASSERT_EQ(first.h, 600);
    game.keep_shot("catalogue_page1.ppm");
    EXPECT_EQ(cells_with_colour(first, 40), 40);

    // The last page holds the atriums and the event decorations.
    game.key("Left");
    wait_ms(700);
    Screenshot last;
    ASSERT_TRUE(game.screenshot(&last));
    game.keep_shot("catalogue_last.ppm");
    EXPECT_GE(cells_with_colour(last, 8), 8);
    int differing = 0;
    for (size_t i = 0; i < first.rgb.size(); i += 3)
        if (first.rgb[i] != last.rgb[i] || first.rgb[i + 1] != last.rgb[i + 1]) ++differing;
    EXPECT_GT(differing, 10000);

    game.key("Escape");
    EXPECT_EQ(game.wait_exit(100, 50), 0);
    // The catalogues' textures go with them: none outlives the display.
    EXPECT_NE(game.read("log.txt").find("All DX surfaces freed!"), std::string::npos) << game.read("log.txt");
}

TEST(CatalogueStartUp, AMissingTableEndsTheProgramWithItsName) {
    GameProcessOptions o;
    o.scratch_prefix = "qv_catalogue_e2e_";
    o.files = {{"options.ini", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=800\nHeight=600\nDepth=2\n"}};
    o.env = {"QV_WINDOWED=1", "QV_MODE=800x600", "QV_GUI_STAND_IN=events"};
    o.window_name = "";
    cGameProcess game(o);
    const int status = game.wait_exit(100, 50);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
    EXPECT_NE(game.read("log.txt").find("Failed to open mapobjects.csv"), std::string::npos)
        << game.read("log.txt");
}
