// A dialog with a 3D backdrop and a 3D button, from the test archive and models the build made:
// the opening, open and closing phases, and the button hit through the camera's pick ray.
#include "dialog_fixture.h"
#include "engine/platform/files.h"
#include "engine/platform/muk_archive.h"
#include "engine/render/anim_player.h"
#include "engine/render/model.h"
#include "gui/max_button.h"

#include "dialogs/test/Backdrop.h"

#include <filesystem>

namespace {
class BackdropTest : public DialogTest {
  protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        const char* data = std::getenv("QV_DATA_DIR");
        if (!data) GTEST_SKIP() << "QV_DATA_DIR names the data folder the build made";
        std::filesystem::current_path(data);
        close_all_archives();
        init_base_dirs(nullptr);
        ProcLog::reset();
    }
    void TearDown() override {
        ProcLog::reset();
        close_all_archives();
        std::filesystem::current_path(old);
    }
    std::filesystem::path old;
};
} // namespace

TEST_F(BackdropTest, OpeningOpenClosingAndThe3DButton) {
    cDialog* d = new cDialog(nullptr, "test.res", "Backdrop");
    ASSERT_NE(d->backdrop, nullptr);
    auto* button = dynamic_cast<cMaxButton*>(d->get_child(BACKDROP_BUTTON3D));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->model, nullptr);
    cWindow* close = d->get_child(BACKDROP_CLOSE);
    d->show_modeless(ProcLog::proc);
    // Opening: the 2D controls wait, tooltips are refused before the procedure sees them.
    EXPECT_TRUE(close->style & GWS_HIDDEN);
    EXPECT_FALSE(button->style & GWS_HIDDEN);
    EXPECT_EQ(d->handle_message(GWM_TOOLTIP, 300, 300), 1);
    EXPECT_EQ(ProcLog::count(GWM_TOOLTIP, 300), 0);
    for (int i = 0; i < 100 && !(d->style & DIALOG_OPENED); ++i) g_root_window->update(50);
    ASSERT_TRUE(d->style & DIALOG_OPENED);
    EXPECT_EQ(ProcLog::count(GWM_OPENED, 0), 1);
    EXPECT_FALSE(close->style & GWS_HIDDEN);
    EXPECT_TRUE(d->backdrop->player->is_sequence(3));
    for (int i = 0; i < 20; ++i) g_root_window->update(50);
    // The 2D button was hidden and disabled when the dialog opened: the 3D one took the focus.
    EXPECT_EQ(d->focused, button);
    EXPECT_TRUE(button->model->player->is_sequence(MAXBUTTON_SEQ_FOCUSED));
    display->reset_log();
    g_root_window->draw();
    EXPECT_FALSE(display->draws.empty());
    EXPECT_EQ(display->count("begin_3d"), 1);
    // The button stands right of the centre in the world; the projection mirrors x.
    i32 hx = -1, hy = -1;
    for (i32 y = 200; y < 420 && hx < 0; y += 4)
        for (i32 x = 150; x < 650; x += 4)
            if (d->window_at(x, y) == button) {
                hx = x;
                hy = y;
                break;
            }
    ASSERT_GE(hx, 0) << "the pick ray never hit the 3D button";
    EXPECT_LT(hx, 400);
    EXPECT_EQ(d->window_at(600, 150), d);
    d->handle_message(GWM_LBUTTONDOWN, hx, hy);
    EXPECT_EQ(d->focused, button);
    EXPECT_EQ(button->playing, MAXBUTTON_SEQ_PRESS);
    EXPECT_EQ(g_capture_window, button);
    button->handle_message(GWM_LBUTTONUP, 10, 10); // released anywhere: still a click
    EXPECT_EQ(button->playing, MAXBUTTON_SEQ_RELEASE);
    EXPECT_EQ(ProcLog::count(GWM_SELECT, BACKDROP_BUTTON3D), 1);
    // Closing: controls hidden but the 3D button, then the dialog deletes itself.
    d->end_dialog(0);
    EXPECT_TRUE(d->style & DIALOG_CLOSING);
    EXPECT_TRUE(close->style & GWS_HIDDEN);
    for (int i = 0; i < 100 && g_root_window->first_child; ++i) g_root_window->update(50);
    EXPECT_EQ(g_root_window->first_child, nullptr);
}

TEST_F(BackdropTest, ClosingAnimationRunsOnTheClockWhateverThePassLength) {
    cDialog* d = new cDialog(nullptr, "test.res", "Backdrop");
    ASSERT_NE(d->backdrop, nullptr);
    // The closing loop has no minimum pass length: on a fast machine many passes read the same
    // millisecond. The animation must still take its own time on the clock.
    auto closing_ms = [&](std::vector<u32> steps) {
        size_t pass = 0;
        display->on_present = [&] { FakeClock::now += steps[pass++ % steps.size()]; };
        u32 start = FakeClock::now;
        d->play_closing();
        display->on_present = nullptr;
        EXPECT_FALSE(d->backdrop->player->is_playing());
        return FakeClock::now - start;
    };
    u32 steady = closing_ms({1});
    EXPECT_GT(steady, 300u);
    u32 same_millisecond = closing_ms({0, 0, 0, 2});
    EXPECT_NEAR(static_cast<double>(same_millisecond), static_cast<double>(steady), 4.0);
    // A clock that stands still does not hold the program.
    d->play_closing();
    EXPECT_TRUE(d->backdrop->player->is_playing());
    delete d;
}

TEST_F(BackdropTest, MissingModelsLeaveNoBackdropAndADeadButton) {
    std::string path =
        archive({{"D.dialog", "dialog\n backdrop \"models/none.hrc\"\nbutton3d 3\n model \"none.hrc\"\n"
                              "button 4\n rect 0 0 50 20\n"}});
    cDialog d(nullptr, path.c_str(), "D");
    EXPECT_EQ(d.backdrop, nullptr);
    auto* b = static_cast<cMaxButton*>(d.get_child(3));
    EXPECT_EQ(b->model, nullptr);
    EXPECT_EQ(b->handle_message(GWM_KEYDOWN, 28, 13), 0);
    d.show_modeless(nullptr);
    EXPECT_FALSE(d.get_child(4)->style & GWS_HIDDEN); // opened at once
    EXPECT_EQ(max_button_animation_name("a.b\\c.hrc"), "a.b\\c.ANM");
}
