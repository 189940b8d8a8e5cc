// The GUI stand-in scene in the real program and a real X window: text in the GUI font with a
// hotkey letter and a colour escape, the mouse pointer, and the tooltip that appears after a
// second of rest and goes when the pointer moves; at 800x600 and in the 1280x1024 mode.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {
// The stand-in scene in a window of the mode's size, with the font, pointer and window
// resources copied from the data folder.
class StandIn {
  public:
    StandIn(int mode_w, int mode_h) : process_(options(mode_w, mode_h)) {}
    void point(int x, int y) { process_.point(x, y); }
    bool shot(Screenshot* out) { return process_.screenshot(out); }
    // Esc ends the scene; the program exits by itself.
    int quit() {
        process_.key("Escape");
        return process_.wait_exit(100, 50);
    }
    const std::string& window() const { return process_.window(); }
    const std::string& dir() const { return process_.dir(); }

  private:
    static GameProcessOptions options(int mode_w, int mode_h) {
        GameProcessOptions o;
        o.scratch_prefix = "qv_gui_e2e_";
        o.data_entries = {"font.fnt", "mouse.tex", "win.res"};
        o.files = {{"options.ini", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=" + std::to_string(mode_w) +
                                       "\nHeight=" + std::to_string(mode_h) + "\nDepth=2\n"}};
        o.env = {"QV_GUI_STAND_IN=1", "QV_WINDOWED=1",
                 "QV_MODE=" + std::to_string(mode_w) + "x" + std::to_string(mode_h)};
        return o;
    }
    cGameProcess process_;
};

bool amber(int r, int g, int b) {
    return r > 200 && g > 140 && g < 215 && b < 120;
}
bool green(int r, int g, int b) {
    return g > 200 && r < 90 && b < 90;
}
bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool black(int r, int g, int b) {
    return r < 12 && g < 12 && b < 12;
}
bool off_white(int r, int g, int b) {
    return r > 225 && g > 220 && b > 200 && r < 250; // #F2EFE8, not the white of text
}
} // namespace

class GuiStandIn : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GuiStandIn, TextPointerAndTooltip) {
    const int mw = GetParam().first, mh = GetParam().second;
    auto sx = [&](int x) { return x * mw / 800; };
    auto sy = [&](int y) { return y * mh / 600; };
    StandIn game(mw, mh);
    ASSERT_FALSE(game.window().empty());
    wait_ms(500);
    const int px = sx(400), py = sy(262); // inside the panel, below the text
    game.point(px, py);
    wait_ms(1800); // the tooltip request comes after a second of rest
    Screenshot img;
    ASSERT_TRUE(game.shot(&img));
    ASSERT_EQ(img.w, mw);
    ASSERT_EQ(img.h, mh);
    if (std::getenv("QV_E2E_KEEP"))
        std::filesystem::copy_file(game.dir() + "/shot.ppm", std::getenv("QV_E2E_KEEP"),
                                   std::filesystem::copy_options::overwrite_existing);
    // The hotkey letter B of "Build a shop" in amber; the cash after the green escape.
    EXPECT_GT(img.count(sx(194), sy(186), sx(194) + 12, sy(186) + 16, amber), 5);
    EXPECT_GT(img.count(sx(234), sy(206), sx(234) + 60, sy(206) + 16, green), 20);
    // White text of "uild" right after the hotkey letter, not amber.
    EXPECT_EQ(img.count(sx(194) + 12, sy(186), sx(194) + 40, sy(186) + 16, amber), 0);
    // The pointer: its off-white body below and right of the tip.
    EXPECT_GT(img.count(px + 3, py + 6, px + 12, py + 14, off_white), 15);
    // The tooltip: a box about half a pointer below the pointer (its position goes through the
    // logical screen, so it may sit a pixel or two higher) with a white top edge, black inside
    // and white text.
    int ty = -1;
    for (int y = py + 10; y <= py + 20 && ty < 0; ++y)
        if (img.count(px + 4, y, px + 60, y + 1, white) > 50) ty = y;
    ASSERT_GE(ty, 0) << "no tooltip below the pointer";
    EXPECT_GT(img.count(px + 3, ty + 2, px + 200, ty + 18, black), 200);
    EXPECT_GT(img.count(px + 3, ty + 2, px + 200, ty + 18, white), 20);

    // Moved: the tooltip goes at once. The next request (a second after the last one, so at
    // once too) may show a new one at the new position, never at the old one.
    game.point(px + 40, py);
    wait_ms(300);
    ASSERT_TRUE(game.shot(&img));
    EXPECT_EQ(img.count(px + 2, ty, px + 38, ty + 1, white), 0);
    EXPECT_EQ(img.count(px + 2, ty + 2, px + 38, ty + 18, black), 0);
    EXPECT_EQ(game.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, GuiStandIn,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 1024)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
