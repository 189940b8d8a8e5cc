// The message history: its rows from the queue, the dialog as it draws them, and the OK box of
// an empty queue.
#include "message_fixture.h"
#include "gui/list_box.h"
#include "gui/static.h"
#include "screens/message_box.h"
#include "screens/msg_history.h"

#include "dialogs/quorvane/MsgHistory.h"

namespace {

class MsgHistory : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        copy_data("quorvane.res");
    }
    static cDialog* top_dialog() {
        cDialog* top = nullptr;
        for (cWindow* w = g_root_window->first_child; w; w = w->next_sibling)
            if (auto* d = dynamic_cast<cDialog*>(w)) top = d;
        return top;
    }
};

TEST_F(MsgHistory, RowsAreDatedNewestFirstAndWrapped) {
    // The test font: 8 pixels a character, so 40 characters to a row of 320.
    const i32 width = 320;
    const std::string long_text(600, 'x');
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::array<i32, 3>>> posts; // text, month day year
        std::vector<std::string> rows;
    } cases[] = {
        {"one message", {{"The mall opened.", {3, 5, 1951}}}, {"3/5/1951: The mall opened."}},
        {"newest first",
         {{"first", {3, 5, 1951}}, {"second", {12, 31, 1951}}},
         {"12/31/1951: second", "3/5/1951: first"}},
        {"wrapped at a blank; later rows carry no date",
         {{"The mall has welcomed its thousandth visitor today", {3, 5, 1951}}},
         {"3/5/1951: The mall has welcomed its", "thousandth visitor today"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        free_message_queue();
        for (const auto& [text, d] : c.posts) {
            set_game_date(d[0], d[1], d[2]);
            post(text.c_str());
        }
        EXPECT_EQ(msg_history_rows(width), c.rows);
    }
    // A long message fills at most ten rows.
    free_message_queue();
    post(long_text.c_str());
    const std::vector<std::string> rows = msg_history_rows(width);
    EXPECT_EQ(rows.size(), static_cast<size_t>(MSG_HISTORY_MAX_LINES));
    EXPECT_EQ(rows[0], "3/5/1951:"); // the word is too long for the date's row
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], std::string(40, 'x'));
}

TEST_F(MsgHistory, AnEmptyQueueShowsOnlyTheOkBox) {
    load_messages({{MSG_NO_MESSAGES, "No news yet."}});
    std::string text;
    bool history = false;
    display->on_present = [&] {
        cDialog* d = top_dialog();
        if (!d) return;
        history = history || d->get_child(MSGHISTORY_LIST);
        if (auto* s = dynamic_cast<cStatic*>(d->get_child(MSGBOX_TEXT_ID)); s && text.empty()) {
            text = s->text;
            EXPECT_EQ(d->get_child(MSGBOX_NO_ID), nullptr);
            EXPECT_NE(d->get_child(MSGBOX_YES_ID), nullptr);
        }
    };
    app->script_key(1, 27, [&] { return !text.empty(); });
    run_msg_history_dialog();
    display->on_present = nullptr;
    EXPECT_EQ(text, "No news yet.");
    EXPECT_FALSE(history);
    EXPECT_EQ(top_dialog(), nullptr);
}

TEST_F(MsgHistory, TheDialogListsTheQueueInCyanAndClosesOnItsButton) {
    post("first");
    post("second");
    std::vector<std::string> items;
    i32 frames = 0;
    display->on_present = [&] {
        cDialog* d = top_dialog();
        if (!d || !d->get_child(MSGHISTORY_LIST)) return;
        if (++frames > 1) return;
        cListBox* list = d->list(MSGHISTORY_LIST);
        ASSERT_NE(list, nullptr);
        for (i32 i = 0; list->item_text(i); ++i) items.push_back(list->item_text(i));
    };
    // The dialog stands at (116, 80): its first row, then its close button.
    app->script_click(116 + 24 + 10, 80 + 56 + 4, [&] { return frames >= 2; });
    app->script_click(116 + 443 + 50, 80 + 396 + 13, [&] { return frames >= 4; });
    run_msg_history_dialog();
    display->on_present = nullptr;
    EXPECT_EQ(items, (std::vector<std::string>{"3/5/1951: second", "3/5/1951: first"}));
    EXPECT_EQ(top_dialog(), nullptr);
    // Cyan rows, and the chosen one black on a cyan band.
    i32 cyan_glyphs = 0, black_glyphs = 0, bands = 0;
    for (const auto& s : display->sprites)
        if (s.texture == g_gui_font->normal) {
            cyan_glyphs += s.colour == Rgb{0, 1, 1};
            black_glyphs += s.colour == Rgb{0, 0, 0};
        }
    for (const auto& f : display->fills) bands += f.colour == Rgb{0, 1, 1};
    EXPECT_GT(cyan_glyphs, 0);
    EXPECT_GT(black_glyphs, 0);
    EXPECT_GT(bands, 0);
    // The backdrop's six tiles, loaded for the run and freed after it.
    i32 tiles = 0;
    for (const auto& c : display->calls_named("load_texture"))
        tiles += c.args.find("tex/info/messages/msg") == 0;
    EXPECT_EQ(tiles, MSG_HISTORY_TILES);
    for (cTexture* t : g_msg_history_textures) EXPECT_EQ(t, nullptr);
}

TEST_F(MsgHistory, ExpiredMessagesAreNoLongerListed) {
    post("old news");
    for (u32 t = 0; t < 70000; t += 25) {
        FakeClock::now += 25;
        message_ticker_tick(25);
    }
    post("fresh news");
    EXPECT_EQ(msg_history_rows(400), std::vector<std::string>{"3/5/1951: fresh news"});
}

} // namespace
