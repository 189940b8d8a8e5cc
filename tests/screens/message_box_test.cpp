// The message box as a player meets it: its size, place and buttons for each kind, its answers
// to Y, N, Esc and the buttons, and the cut of a long text.
#include "message_fixture.h"
#include "gui/image_button.h"
#include "gui/static.h"
#include "screens/message_box.h"

#include <functional>

namespace {

// What the box looked like at its first frame.
struct BoxSeen {
    bool seen = false;
    Rect rect;
    std::vector<std::pair<i32, i32>> buttons; // id, x inside the box, left to right
    i32 button_y = -1;
    std::string text;
    i32 text_h = 0;
    // The pictures the frame drawn with the box up took its sprites from (empty: the font's).
    std::vector<std::string> sprite_files;
};

class MessageBox : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        // Glyphs 8 wide with a bearing either side: 10 pixels a character, 12 a line.
        delete g_gui_font;
        font_bytes = make_test_font(8, 12, 8, 10);
        g_gui_font = new cFont(font_bytes.data(), font_bytes.size(), true);
    }
    static cDialog* open_box() {
        for (cWindow* w = g_root_window->first_child; w; w = w->next_sibling)
            if (auto* d = dynamic_cast<cDialog*>(w); d && d->get_child(MSGBOX_TEXT_ID)) return d;
        return nullptr;
    }
    // Runs the box; at its first frame records it, then the input of `answer` is delivered.
    i32 run(i32 kind, const char* text, std::function<void()> answer) {
        seen = BoxSeen{};
        display->reset_log(); // the sprites of earlier boxes name pictures freed since
        display->on_present = [this] {
            cDialog* d = open_box();
            if (seen.seen || !d) return;
            // Read while the box and its pictures live.
            for (const auto& sprite : display->sprites)
                if (sprite.texture != g_gui_font->normal)
                    if (auto* t = dynamic_cast<cRecordingTexture*>(sprite.texture))
                        seen.sprite_files.push_back(t->file);
            seen.seen = true;
            seen.rect = d->screen_rect;
            for (cWindow* c = d->first_child; c; c = c->next_sibling) {
                if (dynamic_cast<cImageButton*>(c)) {
                    seen.buttons.emplace_back(c->id, c->x);
                    seen.button_y = c->y;
                } else if (auto* s = dynamic_cast<cStatic*>(c)) {
                    seen.text = s->text ? s->text : "";
                    seen.text_h = s->h;
                }
            }
            std::sort(seen.buttons.begin(), seen.buttons.end(),
                      [](const auto& a, const auto& b) { return a.second < b.second; });
        };
        answer();
        const i32 result = message_box(nullptr, kind, text);
        display->on_present = nullptr;
        app->script.clear();
        return result;
    }
    // Input held back until the box has been seen.
    void key_when_seen(u32 scan, u32 ch) {
        app->script_key(scan, ch, [this] { return seen.seen; });
    }
    void esc() { key_when_seen(1, 27); }
    BoxSeen seen;
};

TEST_F(MessageBox, EachKindHasItsSizePlaceAndButtons) {
    const std::string ten = "abcdefghij"; // 100 pixels
    struct Case {
        const char* name;
        i32 kind;
        std::string text;
        i32 w, h;
        std::vector<std::pair<i32, i32>> buttons;
    } cases[] = {
        {"no/yes, 100 pixels", MSGBOX_NO_YES, ten, 116, 64, {{MSGBOX_NO_ID, 20}, {MSGBOX_YES_ID, 68}}},
        {"yes/no", MSGBOX_YES_NO, ten, 116, 64, {{MSGBOX_YES_ID, 20}, {MSGBOX_NO_ID, 68}}},
        {"yes/no by its low bits", 0x12, ten, 116, 64, {{MSGBOX_YES_ID, 20}, {MSGBOX_NO_ID, 68}}},
        {"three buttons",
         MSGBOX_YES_NO_CANCEL,
         ten,
         116,
         64,
         {{MSGBOX_NO_ID, 8}, {MSGBOX_CANCEL_ID, 44}, {MSGBOX_YES_ID, 80}}},
        {"OK, narrow text: the button's width", MSGBOX_OK, "a", 44, 64, {{MSGBOX_YES_ID, 8}}},
        {"kind 0 is OK", 0, ten, 116, 64, {{MSGBOX_YES_ID, 44}}},
        {"kind 7 is OK", 7, ten, 116, 64, {{MSGBOX_YES_ID, 44}}},
        {"two lines", MSGBOX_OK, ten + "\n" + ten, 116, 76, {{MSGBOX_YES_ID, 44}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        esc();
        EXPECT_EQ(run(c.kind, c.text.c_str(), [] {}), 0);
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.rect.right - seen.rect.left, c.w);
        EXPECT_EQ(seen.rect.bottom - seen.rect.top, c.h);
        EXPECT_EQ(seen.rect.left, (800 - c.w) / 2);
        EXPECT_EQ(seen.rect.top, (600 - c.h) / 2);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.button_y, c.h - 36);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(open_box(), nullptr) << "the box is gone";
    }
}

TEST_F(MessageBox, AnswersYNEscAndTheButtons) {
    struct Case {
        i32 kind;
        u32 ch; // 0: a click on the button `click`
        i32 click;
        i32 answer;
    } cases[] = {
        {MSGBOX_YES_NO, 'y', 0, 1},
        {MSGBOX_YES_NO, 'N', 0, 0},
        {MSGBOX_NO_YES, 'Y', 0, 1},
        {MSGBOX_NO_YES, 'n', 0, 0},
        {MSGBOX_YES_NO_CANCEL, 'Y', 0, 1},
        {MSGBOX_YES_NO_CANCEL, 'N', 0, 0},
        {MSGBOX_OK, 'Y', 0, 1},
        {MSGBOX_OK, 27, 0, 0},
        {MSGBOX_YES_NO, 27, 0, 0},
        {MSGBOX_NO_YES, 27, 0, 0},
        {MSGBOX_YES_NO_CANCEL, 27, 0, 0},
        {MSGBOX_YES_NO_CANCEL, 0, MSGBOX_CANCEL_ID, -1},
        {MSGBOX_YES_NO_CANCEL, 0, MSGBOX_YES_ID, 1},
        {MSGBOX_YES_NO_CANCEL, 0, MSGBOX_NO_ID, 0},
        {MSGBOX_OK, 0, MSGBOX_YES_ID, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.ch << " click " << c.click);
        const MessageBoxLayout l = message_box_layout(c.kind, "Build a new floor?");
        if (c.ch) {
            key_when_seen(c.ch == 27 ? 1 : 20, c.ch);
        } else {
            i32 at = -1;
            for (i32 i = 0; i < l.buttons; ++i)
                if (l.button_id[i] == c.click) at = l.button_x[i];
            ASSERT_GE(at, 0);
            app->script_click(l.x + at + 14, l.y + l.h - 36 + 14, [this] { return seen.seen; });
        }
        EXPECT_EQ(run(c.kind, "Build a new floor?", [] {}), c.answer);
    }
}

TEST_F(MessageBox, ALongTextIsCutToTwelveLines) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line" + std::to_string(i) + "\n";
    const MessageBoxLayout l = message_box_layout(MSGBOX_OK, text.c_str());
    EXPECT_EQ(l.lines, MSGBOX_MAX_LINES);
    esc();
    run(MSGBOX_OK, text.c_str(), [] {});
    EXPECT_EQ(seen.rect.bottom - seen.rect.top, 52 + 12 * 12);
    EXPECT_EQ(seen.text_h, 12 * 12);
    // A line wider than the wrap width is wrapped, not widened.
    const MessageBoxLayout wide = message_box_layout(MSGBOX_OK, std::string(200, 'w').c_str());
    EXPECT_LE(wide.widest, MSGBOX_WRAP_WIDTH);
    EXPECT_EQ(wide.lines, 3);
}

TEST_F(MessageBox, AMissingPictureLeavesItsButtonInvisibleButAnswering) {
    display->missing_files = {MSGBOX_NO_PICTURE};
    key_when_seen(20, 'n');
    EXPECT_EQ(run(MSGBOX_YES_NO, "Sure?", [] {}), 0);
    // Drawn: the yes button's looks only, from the yes picture.
    int yes_looks = 0, other = 0;
    for (const std::string& file : seen.sprite_files) (file == MSGBOX_YES_PICTURE ? yes_looks : other) += 1;
    EXPECT_GT(yes_looks, 0);
    EXPECT_EQ(other, 0);
}

} // namespace
