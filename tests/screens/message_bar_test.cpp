// The message bar under a game view: its ticker on the bar's own clock (so news scrolls while
// the game is paused), its paging buttons, its tooltips, and what it hands the view.
#include "message_fixture.h"
#include "screens/message_bar.h"
#include "gui/cursor.h"
#include "sim/game_clock.h"

#include "dialogs/quorvane/MessageBar.h"

namespace {

// Opens the message bar over a probe window that counts the messages it receives, so a test can
// tell what the bar handles itself and what it passes on. News is posted, frames are stepped by
// hand on the fake clock, and the ticker offset, the recorded sprites or the shown message are
// then read. The strings and the resource file have to be in place before the bar is opened, and
// the view owns the bar, so deleting the view ends both.
class MessageBar : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        copy_data("quorvane.res");
        write_strings({{"message", {{MESSAGE_BAR_OLDER, "Older news"}, {MESSAGE_BAR_HISTORY, "(null)"}}}});
        view = new cProbeWindow(nullptr, 0, 0, 800, 600);
        bar = open_message_bar(view);
    }
    void TearDown() override {
        delete view; // and the bar
        MessageTest::TearDown();
    }
    // Moves the clock and the windows' update by the same time, then draws and presents, as one
    // turn of a game loop.
    void frames(i32 n, u32 ms = 25) {
        for (i32 i = 0; i < n; ++i) {
            FakeClock::now += ms;
            g_root_window->update(ms);
            g_root_window->draw();
            display->present();
        }
    }
    cProbeWindow* view = nullptr;
    cDialog* bar = nullptr;
};

TEST_F(MessageBar, NewsScrollsOnTheBarsClockWhileTheGameIsPaused) {
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->screen_rect.top, 584);
    EXPECT_NE(g_message_bar_strings, nullptr);
    // Restores the old game speed when the test's scope ends, even if a check fails.
    cScopedGlobal<i8> paused(g_game_speed, static_cast<i8>(SPEED_PAUSED));
    post("news");
    frames(100); // 2.5 s
    // 100 frames of 25 ms are 2500 ms, and the text moved 250 pixels, one for each 10 ms.
    EXPECT_EQ(g_ticker_offset, TICKER_START_OFFSET - 250);
    // Cleared so that the sprites read below come from a single frame.
    display->reset_log();
    frames(1);
    // The extra 25 ms are worth 2.5 pixels, of which 2 whole ones count; the text is drawn 16 to
    // the right of the offset.
    EXPECT_EQ(text_x(), TICKER_START_OFFSET - 250 - 2 + 16);
    // The backdrop's three tiles along the bottom.
    std::vector<std::pair<i32, i32>> tiles;
    for (const auto& s : display->sprites)
        if (s.texture != g_gui_font->normal && s.y == 584 && s.w == 256 && s.h == 16)
            tiles.emplace_back(s.x, s.y);
    EXPECT_EQ(tiles, (std::vector<std::pair<i32, i32>>{{0, 584}, {256, 584}, {512, 584}}));
}

TEST_F(MessageBar, TheButtonsPageAndTheRestGoesToTheView) {
    post("a");
    post("b");
    frames(700); // both scrolled
    ASSERT_STREQ(g_shown_message->get_text(), "b");
    bar->handle_message(GWM_SELECT, MESSAGEBAR_OLDER, 0);
    EXPECT_STREQ(g_shown_message->get_text(), "a");
    bar->handle_message(GWM_SELECT, MESSAGEBAR_NEWER, 0);
    EXPECT_STREQ(g_shown_message->get_text(), "b");
    EXPECT_EQ(view->count(GWM_SELECT), 0);
    // Keys and other commands are the view's; the bar's own window state is not.
    bar->handle_message(GWM_KEYDOWN, 35, 'h');
    // 777 is not one of the bar's buttons, so the command goes to the view and gives its count of
    // one; the two paging commands above left it at zero.
    bar->handle_message(GWM_SELECT, 777, 0);
    bar->handle_message(GWM_SHOW, 0, 0);
    bar->handle_message(GWM_SHOW, 1, 0);
    bar->handle_message(GWM_MOVE, 10, 10);
    EXPECT_EQ(view->count(GWM_KEYDOWN), 1);
    EXPECT_EQ(view->count(GWM_SELECT), 1);
    EXPECT_EQ(view->count(GWM_SHOW), 0);
    EXPECT_EQ(view->count(GWM_MOVE), 0);
    EXPECT_FALSE(view->style & GWS_HIDDEN);
}

TEST_F(MessageBar, TooltipsComeFromTheMessageTable) {
    const Rect older = bar->get_child(MESSAGEBAR_OLDER)->screen_rect;
    const Rect history = bar->get_child(MESSAGEBAR_HISTORY)->screen_rect;
    bar->handle_message(GWM_TOOLTIP, older.left + 2, older.top + 2);
    EXPECT_NE(g_app->tooltip, nullptr);
    // Without this the first button's tip would still be there and the null check below would
    // fail.
    remove_tooltip();
    bar->handle_message(GWM_TOOLTIP, history.left + 2, history.top + 2);
    EXPECT_EQ(g_app->tooltip, nullptr) << "a (null) text shows no tooltip";
}

TEST_F(MessageBar, ClosingTheBarFreesItsTableAndTiles) {
    bar->end_dialog(0);
    bar = nullptr;
    EXPECT_EQ(g_message_bar_strings, nullptr);
    for (cTexture* t : g_message_bar_textures) EXPECT_EQ(t, nullptr);
}

} // namespace
