// The loading screen: layout, the bar at 0, 50 and 100 percent, the end of the dialog, an empty
// caption, and the layout in a larger display mode.
#include "dialog_fixture.h"
#include "gui/loading_screen.h"

namespace {

class LoadingTest : public DialogTest {
  protected:
    LoadingTest() : DialogTest(16) { g_loading = LoadingScreen(); }
    ~LoadingTest() override {
        delete g_loading.dialog;
        g_loading = LoadingScreen();
    }
    // The fills of one drawn frame, as (x0, x1, red, green).
    std::vector<std::array<i32, 4>> bar() {
        display->reset_log();
        g_root_window->draw();
        std::vector<std::array<i32, 4>> out;
        for (const auto& f : display->fills)
            if (f.r.bottom - f.r.top == 16 && f.r.top == g_loading.bar_row * 16)
                out.push_back(
                    {f.r.left, f.r.right, static_cast<i32>(f.colour[0]), static_cast<i32>(f.colour[1])});
        return out;
    }
};

} // namespace

TEST_F(LoadingTest, LayoutAndBar) {
    // A one-line caption narrower than 400 pixels at 800x600 with a 16-pixel line, 200 steps.
    loading_screen_open(nullptr, "Loading the mall", 200, 0, 1, 1);
    EXPECT_EQ(g_loading.bar_width, 400);
    EXPECT_EQ(g_loading.box_w, 464);
    EXPECT_EQ(g_loading.box_h, 80);
    EXPECT_EQ(g_loading.box_x, 168);
    EXPECT_EQ(g_loading.box_y, 260);
    EXPECT_EQ(g_loading.bar_row, 19);
    EXPECT_EQ(g_loading.caption, nullptr);
    ASSERT_NE(g_loading.dialog, nullptr);
    loading_screen_step(1, "one");
    EXPECT_EQ(bar(), (std::vector<std::array<i32, 4>>{{200, 600, 1, 0}}));
    loading_screen_step(100, "half");
    EXPECT_EQ(bar(), (std::vector<std::array<i32, 4>>{{200, 400, 0, 1}, {400, 600, 1, 0}}));
    loading_screen_step(200, "done");
    EXPECT_EQ(bar(), (std::vector<std::array<i32, 4>>{{200, 600, 0, 1}}));
    EXPECT_EQ(g_loading.dialog, nullptr); // ended and deleted after its drawing pass
    EXPECT_EQ(g_root_window->first_child, nullptr);
    EXPECT_EQ(g_loading.caption, nullptr);
}

TEST_F(LoadingTest, EmptyCaptionIsNotFatalAndNoStepsDrawNoBar) {
    loading_screen_open(nullptr, "", 0, 0, 1, 1);
    EXPECT_EQ(g_loading.box_h, 2 * 16);
    EXPECT_TRUE(bar().empty());
    EXPECT_NE(g_loading.dialog, nullptr);
}

class LoadingLargeModeTest : public LoadingTest {
  protected:
    LoadingLargeModeTest() {
        display = std::make_unique<cRecordingDisplay>(1024, 768);
        g_display = display.get();
    }
};

TEST_F(LoadingLargeModeTest, LaidOutInTheLogicalScreen) {
    loading_screen_open(nullptr, "Loading", 200, 0, 1, 1);
    EXPECT_EQ(g_loading.box_x, 168);
    loading_screen_step(100, "half");
    auto b = bar();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0][0], 200);
    EXPECT_EQ(b[1][1], 600);
}
