// The toolkit's test dialog and the loading screen in the real program, in a real X window,
// driven by real input (xdotool) and checked on screenshots: list selection by click and key,
// an image button's hot look under the pointer, the drop-down opening and choosing, a text
// button's pressed look and its click ending the dialog; the loading bar at 50 percent.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// A stand-in scene of the program at 800x600 in a window, with what the dialogs, the 3D buttons
// and the loading screen read copied from the data folder. Each input waits for the frames that
// show it.
class Program {
  public:
    Program(const char* stand_in, const char* hold = nullptr) : process_(options(stand_in, hold)) {}
    void x(const std::string& args) { xdotool(args); }
    void point(int px, int py) {
        process_.point(px, py);
        wait_ms(150);
    }
    void click(int px, int py) {
        point(px, py);
        process_.click(1);
        wait_ms(200);
    }
    void key(const char* name) {
        process_.key(name);
        wait_ms(200);
    }
    bool shot(Screenshot* out, const char* keep_as) {
        bool ok = process_.screenshot(out);
        if (const char* keep = std::getenv("QV_E2E_KEEP")) {
            std::error_code ec;
            fs::copy_file(process_.path("shot.ppm"), std::string(keep) + "_" + keep_as + ".ppm",
                          fs::copy_options::overwrite_existing, ec);
        }
        return ok;
    }
    // The exit status once the program ended by itself; -1 when it is still running.
    int wait_exit() { return process_.wait_exit(100, 50); }
    const std::string& window() const { return process_.window(); }

  private:
    static GameProcessOptions options(const char* stand_in, const char* hold) {
        GameProcessOptions o;
        o.scratch_prefix = "qv_widgets_e2e_";
        o.data_entries = {"font.fnt", "mouse.tex", "win.res", "test.res", "tex", "models", "splash"};
        o.env = {"QV_GUI_STAND_IN=" + std::string(stand_in), "QV_WINDOWED=1", "QV_MODE=800x600"};
        if (hold) o.env.push_back("QV_LOADING_HOLD=" + std::string(hold));
        return o;
    }
    cGameProcess process_;
};

bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool green(int r, int g, int b) {
    return g > 180 && r < 60 && b < 140;
}
bool red(int r, int g, int b) {
    return r > 200 && g < 40 && b < 40;
}
bool dark_bevel(int r, int g, int b) {
    return r < 70 && g < 70 && b < 70;
}
bool light_bevel(int r, int g, int b) {
    return r > 190 && g > 190 && b > 190;
}

// The test dialog stands at (100, 70); rows of its list (at 20, 110) are 16 pixels high.
constexpr int DX = 100, DY = 70;
int row_y(int row) {
    return DY + 110 + row * 16;
}
} // namespace

TEST(WidgetsDialog, DrivenByRealInput) {
    Program game("widgets");
    ASSERT_FALSE(game.window().empty());
    Screenshot img;
    // The first frames may take a moment on a loaded machine: wait for the list to show.
    for (int i = 0; i < 50; ++i) {
        wait_ms(200);
        ASSERT_TRUE(game.shot(&img, "open"));
        if (img.count(DX + 25, row_y(2) + 1, DX + 180, row_y(2) + 15, white) > 800) break;
    }
    ASSERT_EQ(img.w, 800);
    // The list's selected row (2) is a white band; row 5 is not.
    EXPECT_GT(img.count(DX + 25, row_y(2) + 1, DX + 180, row_y(2) + 15, white), 800);
    EXPECT_LT(img.count(DX + 25, row_y(5) + 1, DX + 180, row_y(5) + 15, white), 300);
    // A click selects row 5, Down moves on to row 6.
    game.click(DX + 60, row_y(5) + 8);
    ASSERT_TRUE(game.shot(&img, "clicked"));
    EXPECT_GT(img.count(DX + 25, row_y(5) + 1, DX + 180, row_y(5) + 15, white), 800);
    EXPECT_LT(img.count(DX + 25, row_y(2) + 1, DX + 180, row_y(2) + 15, white), 300);
    game.key("Down");
    ASSERT_TRUE(game.shot(&img, "down"));
    EXPECT_GT(img.count(DX + 25, row_y(6) + 1, DX + 180, row_y(6) + 15, white), 800);
    // The image button under the pointer shows its hot look: the green play glyph.
    const int ib_x = DX + 490, ib_y = DY + 18;
    EXPECT_LT(img.count(ib_x, ib_y, ib_x + 48, ib_y + 24, green), 10);
    game.point(ib_x + 24, ib_y + 12);
    game.point(ib_x + 25, ib_y + 12);
    ASSERT_TRUE(game.shot(&img, "hot"));
    EXPECT_GT(img.count(ib_x, ib_y, ib_x + 48, ib_y + 24, green), 20);
    // The drop-down's arrow opens its list below the label; a click on its second row chooses.
    const int dd_x = DX + 270, dd_y = DY + 150;
    auto list_rows = [&](const Screenshot& i) {
        return i.count(dd_x + 4, dd_y + 22, dd_x + 170, dd_y + 90,
                       [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    };
    int closed = list_rows(img);
    game.click(dd_x + 200 - 13, dd_y + 10);
    ASSERT_TRUE(game.shot(&img, "dropdown"));
    EXPECT_GT(list_rows(img), closed + 100);
    game.click(dd_x + 40, dd_y + 18 + 16 + 8);
    game.point(780, 580); // the pointer out of the way
    ASSERT_TRUE(game.shot(&img, "chosen"));
    EXPECT_LT(list_rows(img), closed + 50);
    // OK held down looks pressed (dark top edge), and its click ends the dialog and the program.
    const int ok_x = DX + 360, ok_y = DY + 18;
    EXPECT_GT(img.count(ok_x + 2, ok_y, ok_x + 100, ok_y + 1, light_bevel), 60);
    game.point(ok_x + 50, ok_y + 12);
    game.x("mousedown --window " + game.window() + " 1");
    wait_ms(250);
    ASSERT_TRUE(game.shot(&img, "pressed"));
    EXPECT_GT(img.count(ok_x + 2, ok_y, ok_x + 100, ok_y + 1, dark_bevel), 60);
    game.x("mouseup --window " + game.window() + " 1");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(LoadingScreen, HalfwayBar) {
    Program game("loading", "50");
    ASSERT_FALSE(game.window().empty());
    // Polled: on a loaded machine the first frames may come late.
    Screenshot img;
    for (int attempt = 0; attempt < 30; ++attempt) {
        wait_ms(250);
        ASSERT_TRUE(game.shot(&img, "loading50"));
        if (img.count(205, 306, 395, 318, green) > 1500) break;
    }
    // The bar from x 200 to 600 at y 304: green on the left half, red on the right.
    EXPECT_GT(img.count(205, 306, 395, 318, green), 1500);
    EXPECT_GT(img.count(405, 306, 595, 318, red), 1500);
    EXPECT_EQ(img.count(405, 306, 595, 318, green), 0);
}
