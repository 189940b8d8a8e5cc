// Every widget's behaviour driven by messages: buttons, statics, edit boxes, list boxes,
// scroll bars and drop-downs, with a probe parent that records the notifications.
#include "dialog_fixture.h"
#include "engine/platform/files.h"
#include "engine/platform/keys.h"
#include "engine/platform/list.h"
#include "gui/drop_down.h"
#include "gui/edit.h"
#include "gui/image_button.h"
#include "gui/list_box.h"
#include "gui/scroll_bar.h"
#include "gui/static_image.h"
#include "gui/text_button.h"

#include <cstring>
#include <set>

namespace {
const Vector3 WHITE(1, 1, 1), BLACK(0, 0, 0);

class WidgetTest : public DialogTest {
  protected:
    WidgetTest() { parent = new cProbeWindow(nullptr, 0, 0, 800, 600); }
    std::vector<Msg> notes(u32 msg) {
        std::vector<Msg> out;
        for (const Msg& m : parent->got)
            if (m.msg == msg) out.push_back(m);
        return out;
    }
    cProbeWindow* parent;
};

} // namespace

TEST_F(WidgetTest, HeldButtonRepeatsAfter400ThenEvery76) {
    cTextButton b(parent, 5, 10, 10, 50, 20, 0, WHITE, BLACK, "Go");
    b.handle_message(GWM_LBUTTONDOWN, 20, 15);
    EXPECT_EQ(g_capture_window, &b);
    struct Step {
        u32 after_ms;
        i32 x;
        intptr_t result;
    } steps[] = {{400, 20, 0}, {1, 20, 1}, {75, 20, 0}, {1, 20, 1}, {76, 200, 1}, {76, 20, 1}};
    size_t changed = 0, inside = 0;
    for (const Step& s : steps) {
        FakeClock::now += s.after_ms;
        EXPECT_EQ(b.handle_message(GWM_MOUSEMOVE, s.x, 15), s.result) << s.after_ms;
        if (s.result && s.x == 20) ++inside;
        changed = notes(GWM_CHANGED).size();
    }
    EXPECT_EQ(changed, inside); // outside, the timing goes on but nothing is sent
    b.handle_message(GWM_LBUTTONUP, 20, 15);
    EXPECT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_EQ(g_capture_window, g_root_window);
    b.handle_message(GWM_LBUTTONDOWN, 20, 15);
    b.handle_message(GWM_LBUTTONUP, 300, 15); // released outside: no click
    EXPECT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_EQ(b.visual_state, BUTTON_NORMAL);
}

TEST_F(WidgetTest, MultiStateButtonCyclesAndStateIndexesAreChecked) {
    cTextButton b(parent, 6, 0, 0, 50, 20, 0x01, WHITE, BLACK, "A");
    b.handle_message(GWM_SETNUMBER, 3, 0);
    b.set_caption("B", 1);
    b.set_caption("C", 2);
    std::vector<intptr_t> got;
    for (int i = 0; i < 3; ++i) {
        b.handle_message(GWM_LBUTTONDOWN, 5, 5);
        b.handle_message(GWM_LBUTTONUP, 500, 500); // outside still advances a multi-state button
        got.push_back(notes(GWM_CHANGED).back().p2);
        EXPECT_EQ(notes(GWM_SELECT).back().p2, got.back());
    }
    EXPECT_EQ(got, (std::vector<intptr_t>{1, 2, 0}));
    // Indexes and counts outside the states are refused; shrinking clamps the index.
    EXPECT_EQ(b.handle_message(GWM_SETDATA, 7, 0), 0);
    EXPECT_EQ(b.handle_message(GWM_SETDATA, -1, 0), 0);
    EXPECT_EQ(b.handle_message(GWM_SETDATA, 2, 0), 1);
    EXPECT_EQ(b.handle_message(GWM_SETNUMBER, 0, 0), 0);
    EXPECT_EQ(b.handle_message(GWM_SETNUMBER, 2, 0), 1);
    EXPECT_EQ(b.state_index, 1);
    EXPECT_STREQ(b.current_caption(), "B");
    b.set_caption("x", 5); // ignored
    b.handle_message(GWM_SETVALUE, 9, reinterpret_cast<intptr_t>("y"));
    b.draw_self();
    cTextButton single(parent, 7, 0, 0, 50, 20, 0, WHITE, BLACK, "A");
    EXPECT_EQ(single.handle_message(GWM_SETDATA, 1, 0), 0);
}

TEST_F(WidgetTest, KeysHotkeysAndDisabledButtons) {
    cTextButton b(parent, 8, 0, 0, 50, 20, 0, WHITE, BLACK, "Sa~ve");
    EXPECT_EQ(b.hotkey(), static_cast<u32>('v'));
    cTextButton amp(parent, 9, 0, 0, 50, 20, 0, WHITE, BLACK, "&Quit");
    EXPECT_EQ(amp.hotkey(), static_cast<u32>('Q'));
    cTextButton both(parent, 10, 0, 0, 50, 20, 0, WHITE, BLACK, "&a~b");
    EXPECT_EQ(both.hotkey(), static_cast<u32>('b'));
    EXPECT_EQ(b.handle_message(GWM_KEYDOWN, 28, 13), 1);
    EXPECT_EQ(b.handle_message(GWM_KEYDOWN, 30, 'a'), 0);
    EXPECT_EQ(b.handle_message(GWM_KEYUP, 30, 'a'), 1); // any key up clicks
    EXPECT_EQ(notes(GWM_SELECT).size(), 1u);
    b.handle_message(GWM_DISABLE, 0, 0);
    for (u32 m : {GWM_SETFOCUS, GWM_MOUSELEAVE, GWM_KILLFOCUS}) b.handle_message(m, 0, 0);
    b.handle_message(GWM_ACTIVATE, 0, 0);
    EXPECT_EQ(b.visual_state, BUTTON_DISABLED);
    b.handle_message(GWM_HOTKEY, 0, 0);
    EXPECT_EQ(b.visual_state, BUTTON_DISABLED);
}

TEST_F(WidgetTest, ImageButtonLooksAndBlinking) {
    cImageButton b(parent, 11, 0, 0, 20, 20, 0x01, WHITE, BLACK, nullptr);
    cRecordingTexture tex(64, 64);
    for (u32 i = 0; i < 4; ++i) b.set_state_image(i, &tex, 0, static_cast<i32>(i));
    b.images.resize(8, &tex);
    b.positions.resize(16, 0);
    b.state_index = 1;
    b.visual_state = BUTTON_PRESSED;
    EXPECT_EQ(b.current_image(), 6);
    b.state_index = 0;
    b.visual_state = BUTTON_BLINKING;
    b.blink_timer = 0;
    EXPECT_EQ(b.current_image(), 1);
    b.update(450);
    EXPECT_EQ(b.current_image(), 0);
    b.update(400);
    EXPECT_EQ(b.current_image(), 0); // past 800: the timer starts again
    EXPECT_EQ(b.blink_timer, 0);
    b.handle_message(GWM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(b.visual_state, BUTTON_NORMAL);
    display->reset_log();
    b.draw_self();
    ASSERT_EQ(display->sprites.size(), 1u);
    EXPECT_EQ(display->sprites[0].sw, 20);
}

TEST_F(WidgetTest, ADisabledButtonsCaptionIsGreyed) {
    cTextButton b(parent, 15, 0, 0, 80, 20, 0, WHITE, BLACK, "Hire ~guard");
    const struct {
        u32 message;
        f32 caption;
    } states[] = {{GWM_ENABLE, 1.0f}, {GWM_DISABLE, 0.5f}, {GWM_ENABLE, 1.0f}};
    for (const auto& st : states) {
        b.handle_message(st.message, 0, 0);
        display->reset_log();
        b.draw_self();
        ASSERT_FALSE(display->sprites.empty());
        for (const auto& sp : display->sprites)
            EXPECT_EQ(sp.colour, (Rgb{st.caption, st.caption, st.caption})) << st.message;
    }
}

TEST_F(WidgetTest, StaticTextsAndNumbers) {
    cStatic s(parent, 12, 0, 0, 200, 24, 0x40, WHITE, g_no_colour, "one two three four five six seven eight");
    EXPECT_TRUE(s.style & GWS_NOINPUT);
    s.handle_message(GWM_SETDATA, 42, 0);
    EXPECT_STREQ(s.text, "42");
    s.handle_message(GWM_SETDATA, 42, reinterpret_cast<intptr_t>("%d%%"));
    EXPECT_STREQ(s.text, "42%");
    // A format longer than the buffer is cut, not overrun.
    std::string wide(100, 'x');
    wide += "%d";
    s.handle_message(GWM_SETDATA, 1, reinterpret_cast<intptr_t>(wide.c_str()));
    EXPECT_EQ(std::strlen(s.text), STATIC_NUMBER_BUFFER - 1);
    s.set_text("");
    EXPECT_EQ(s.text, nullptr);
    EXPECT_EQ(s.lines, nullptr);
    s.set_text("~Label");
    EXPECT_EQ(s.hotkey(), static_cast<u32>('L'));
    cStatic two(parent, 13, 0, 0, 300, 24, 0, WHITE, g_no_colour, "aaaa\nbbbb\ncccc");
    display->reset_log();
    two.draw_self();
    // Two of three lines, centred vertically: y 0 and 12.
    std::set<i32> ys;
    for (const auto& sp : display->sprites) ys.insert(sp.y);
    EXPECT_EQ(ys.size(), 2u);
    cStaticImage img(parent, 14, 0, 0, 20, 20, 0x100, WHITE, BLACK, "none.tex");
    cRecordingTexture t(8, 8);
    img.handle_message(GWM_SETVALUE, 0, reinterpret_cast<intptr_t>(&t));
    display->reset_log();
    img.draw_self();
    ASSERT_EQ(display->sprites.size(), 1u);
    EXPECT_EQ(display->sprites[0].flags, 0u); // opaque
}

TEST_F(WidgetTest, EditingTable) {
    // One line of at most 10 characters, wide enough not to scroll.
    struct Case {
        const char* start;
        std::vector<std::pair<u32, u32>> keys; // scan (with modifiers), character
        const char* text;
        i32 cursor;
    } cases[] = {
        {"", {{30, 'a'}, {48, 'b'}}, "ab", 2},
        {"abc", {{SCAN_HOME, 0}, {SCAN_DELETE, 0}}, "bc", 0},
        {"abc", {{14, 8}}, "ab", 2},
        {"abc",
         {{SCAN_HOME, 0}, {SCAN_RIGHT | MOD_LSHIFT, 0}, {SCAN_RIGHT | MOD_LSHIFT, 0}, {30, 'x'}},
         "xc",
         1},
        {"ab cd", {{SCAN_HOME, 0}, {SCAN_RIGHT | MOD_LCTRL, 0}}, "ab cd", 3},
        {"ab cd", {{SCAN_LEFT | MOD_LCTRL, 0}}, "ab cd", 3},
        {"abc", {{41, '~'}, {8, '&'}}, "abc", 3},
        {"abc", {{SCAN_DELETE, 0}}, "abc", 3},
        {"", {{SCAN_END, 0}, {SCAN_HOME, 0}, {SCAN_DELETE, 0}, {30, 'q'}}, "q", 1},
    };
    for (const Case& c : cases) {
        cEdit e(parent, 20, 0, 0, 200, 12, 0, WHITE, BLACK, 10);
        e.set_text(c.start);
        e.handle_message(GWM_INIT, 0, 0);
        for (auto [scan, ch] : c.keys) e.handle_message(GWM_KEYDOWN, scan, ch);
        EXPECT_STREQ(e.get_text(), c.text) << c.start;
        EXPECT_EQ(e.cursor, c.cursor) << c.start;
    }
    cEdit e(parent, 21, 0, 0, 200, 12, 0x10, WHITE, BLACK, 20);
    for (char ch : std::string("a*?:\\_.1 -/")) e.handle_message(GWM_KEYDOWN, 2, ch);
    EXPECT_STREQ(e.get_text(), "a*?:\\_.1/");
    parent->got.clear();
    e.handle_message(GWM_KEYDOWN, 28, 13);
    ASSERT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(notes(GWM_SELECT)[0].p2), "a*?:\\_.1/");
    char buf[4];
    e.handle_message(GWM_GETVALUE, 3, reinterpret_cast<intptr_t>(buf));
    EXPECT_STREQ(buf, "a*?");
    // A number formatted longer than the box is cut at its maximum length, not at a buffer's end.
    std::string wide(300, '#');
    wide += "%d";
    e.handle_message(GWM_SETNUMBER, 7, reinterpret_cast<intptr_t>(wide.c_str()));
    EXPECT_EQ(e.length(), 20);
    e.handle_message(GWM_SETNUMBER, 42, 0);
    EXPECT_STREQ(e.get_text(), "42");
}

TEST_F(WidgetTest, EndAndHomeOnEmptyLinesOfAMultiLineBox) {
    // Three lines; an empty text has no line at all, and a line break leaves an empty line.
    cEdit e(parent, 22, 0, 0, 200, 36, 0, WHITE, BLACK, 60);
    ASSERT_EQ(e.line_count, 3);
    for (u32 scan : {79u, 71u, 80u, 72u}) {
        e.handle_message(GWM_KEYDOWN, scan, 0);
        EXPECT_EQ(e.cursor, 0) << scan;
    }
    e.handle_message(GWM_KEYDOWN, SCAN_DELETE, 0);
    e.handle_message(GWM_KEYDOWN, 30, 'a');
    EXPECT_STREQ(e.get_text(), "a");
    e.handle_message(GWM_KEYDOWN, 28, 13); // a line break on the first line
    e.handle_message(GWM_KEYDOWN, SCAN_END, 0);
    e.handle_message(GWM_KEYDOWN, 14, 8);
    EXPECT_GE(e.cursor, 0);
    EXPECT_LE(e.cursor, e.length());
}

TEST_F(WidgetTest, LineBreakPassesTheStyleFilters) {
    // Enter on a line that is not the last is typed like a character, so the character filters
    // judge it too: the letters-and-digits and the file-name styles take no line break.
    struct Case {
        u32 style;
        const char* text;
    } cases[] = {{0, "1\r2"}, {0x02, "1\r2"}, {0x04, "\r"}, {0x08, "12"}, {0x10, "12"}};
    for (const Case& c : cases) {
        cEdit e(parent, 24, 0, 0, 200, 36, c.style, WHITE, BLACK, 60);
        ASSERT_EQ(e.line_count, 3);
        e.handle_message(GWM_KEYDOWN, 2, '1');
        e.handle_message(GWM_KEYDOWN, 28, 13);
        e.handle_message(GWM_KEYDOWN, 3, '2');
        EXPECT_STREQ(e.get_text(), c.text) << c.style;
    }
}

TEST_F(WidgetTest, SingleLineBoxScrollsWithTheCursor) {
    cEdit e(parent, 23, 0, 0, 60, 12, 0, WHITE, BLACK, 40);
    EXPECT_TRUE(e.scrolling());
    for (int i = 0; i < 20; ++i) e.handle_message(GWM_KEYDOWN, 30, 'a' + i % 26);
    EXPECT_GT(e.first_visible, 0);
    EXPECT_LE(g_caret.x, e.screen_rect.right);
    for (int i = 0; i < 30; ++i) e.handle_message(GWM_KEYDOWN, SCAN_LEFT, 0);
    EXPECT_EQ(e.first_visible, 0);
}

TEST_F(WidgetTest, ListSelectionKeysAndCommands) {
    cList* items = new cList();
    for (int i = 0; i < 20; ++i) items->append(str_dup(("item " + std::to_string(i)).c_str()), false);
    // 14-pixel rows: 100 high gives 7 rows, 98 high.
    delete g_gui_font;
    font_bytes = make_test_font(8, 14);
    g_gui_font = new cFont(font_bytes.data(), font_bytes.size(), true);
    cListBox l(parent, 30, 0, 0, 200, 100, 0, WHITE, BLACK, items);
    EXPECT_EQ(l.visible_rows, 7);
    EXPECT_EQ(l.h, 98);
    struct Step {
        u32 scan;
        i32 selected, first;
    } steps[] = {{SCAN_DOWN, 0, 0}, {SCAN_DOWN | MOD_LCTRL, 7, 7}, {SCAN_END, 19, 13},  {SCAN_HOME, 0, 0},
                 {SCAN_UP, 0, 0},   {SCAN_PAGE_DOWN, 7, 7},        {SCAN_PAGE_UP, 0, 0}};
    for (const Step& s : steps) {
        l.handle_message(GWM_KEYDOWN, s.scan, 0);
        EXPECT_EQ(l.selected, s.selected) << s.scan;
        EXPECT_EQ(l.first_visible, s.first) << s.scan;
    }
    l.handle_message(GWM_MOUSEWHEEL, -240, 0);
    EXPECT_EQ(l.selected, 2);
    EXPECT_EQ(l.handle_message(GWM_FINDPREFIX, 0, reinterpret_cast<intptr_t>("ITEM 1")), 1);
    EXPECT_EQ(l.selected, 1);
    EXPECT_EQ(l.handle_message(GWM_SETVALUE, 25, 0), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(l.handle_message(GWM_GETITEMTEXT, 3, 0)), "item 3");
    // A long item is cut to the buffer the copy command promises.
    std::string longer(1000, 'z');
    l.handle_message(GWM_ADDITEM, 0, reinterpret_cast<intptr_t>(longer.c_str()));
    char buf[LIST_ITEM_TEXT_BUFFER + 8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(l.handle_message(GWM_SETNUMBER, 20, reinterpret_cast<intptr_t>(buf)), 1);
    EXPECT_EQ(std::strlen(buf), LIST_ITEM_TEXT_BUFFER - 1);
    EXPECT_EQ(buf[LIST_ITEM_TEXT_BUFFER], '#');
    // A short item writes itself and its end only: a buffer that just fits it is enough.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(l.handle_message(GWM_SETNUMBER, 3, reinterpret_cast<intptr_t>(buf)), 1);
    EXPECT_STREQ(buf, "item 3");
    EXPECT_EQ(std::string(buf + 7, sizeof buf - 7), std::string(sizeof buf - 7, '#'));
    EXPECT_EQ(l.handle_message(GWM_GETCOUNT, 0, 0), 21);
    parent->got.clear();
    l.handle_message(GWM_KEYDOWN, 28, 13);
    EXPECT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_EQ(l.handle_message(GWM_SETROWS, 0, 0), 1); // a zero row height counts as 1
    l.handle_message(GWM_CLEAR, 0, 0);
    EXPECT_EQ(l.selected, -1);
    l.handle_message(GWM_KEYDOWN, SCAN_DOWN, 0);
    EXPECT_EQ(l.selected, -1);
}

TEST_F(WidgetTest, ViewOnlyAndPickLists) {
    std::unique_ptr<cList> ten(text_list({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    std::unique_ptr<cList> two(text_list({"a", "b"}));
    cListBox v(parent, 31, 0, 0, 200, 48, 0x02, WHITE, BLACK, ten.get());
    // 64 high at least, 12-pixel rows: 5 visible; range 10 + 1 - 5.
    EXPECT_EQ(v.visible_rows, 5);
    EXPECT_EQ(v.scroll_bar->range, 6);
    for (int i = 0; i < 10; ++i) v.handle_message(GWM_KEYDOWN, SCAN_DOWN, 0);
    EXPECT_EQ(v.first_visible, 5);
    cListBox p(parent, 32, 0, 100, 200, 64, 0x08, WHITE, BLACK, two.get());
    parent->got.clear();
    p.handle_message(GWM_LBUTTONDOWN, 10, 100 + 13);
    ASSERT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_EQ(notes(GWM_SELECT)[0].p2, 1);
    EXPECT_EQ(g_capture_window, g_root_window);
    p.handle_message(GWM_LBUTTONDOWN, 10, 100 + 50); // below the last item
    EXPECT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_EQ(g_capture_window, g_root_window);
}

TEST_F(WidgetTest, ScrollBarMaths) {
    cScrollBar s(parent, 40, 0, 0, 16, 100, GWS_NOFRAME, WHITE, BLACK, 11, 3);
    s.handle_message(GWM_SETVALUE, 5, 0);
    EXPECT_EQ(s.thumb_offset, 42);
    parent->got.clear();
    s.handle_message(GWM_MOUSEWHEEL, 240, 0);
    EXPECT_EQ(s.position, 3);
    s.handle_message(GWM_MOUSEWHEEL, 119, 0);
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(notes(GWM_CHANGED).size(), 1u);
    // Range: shrinking below the position reports the new last one; growing is silent; a
    // negative range is one position.
    s.handle_message(GWM_SETDATA, 2, 1);
    EXPECT_EQ(s.position, 1);
    EXPECT_EQ(notes(GWM_CHANGED).size(), 2u);
    s.handle_message(GWM_SETDATA, 50, 5);
    EXPECT_EQ(s.position, 1);
    EXPECT_EQ(notes(GWM_CHANGED).size(), 2u);
    s.handle_message(GWM_SETDATA, -4, 5);
    EXPECT_EQ(s.range, 1);
    EXPECT_EQ(s.position, 0);
    s.handle_message(GWM_SETDATA, 11, 3);
    // Dragging the thumb above and below the track clamps.
    s.handle_message(GWM_LBUTTONDOWN, 8, 20);
    s.handle_message(GWM_MOUSEMOVE, 8, -50);
    EXPECT_EQ(s.position, 0);
    s.handle_message(GWM_MOUSEMOVE, 8, 500);
    EXPECT_EQ(s.position, 10);
    s.handle_message(GWM_LBUTTONUP, 8, 500);
    EXPECT_EQ(g_capture_window, g_root_window);
    cScrollBar hz(parent, 41, 0, 200, 100, 16, 0x01, WHITE, BLACK, 5, 1);
    EXPECT_EQ(hz.handle_message(GWM_KEYDOWN, SCAN_DOWN, 0), 0);
    EXPECT_EQ(hz.handle_message(GWM_KEYDOWN, SCAN_RIGHT, 0), 1);
    EXPECT_EQ(hz.position, 1);
}

// A bar as tall as a dialog may make it and the longest range: the thumb's maths must not
// overflow (it once multiplied in 32 bits), and dragging still reaches every end.
TEST_F(WidgetTest, TallBarWithTheLongestRangeKeepsTheThumbOnItsTrack) {
    const i32 range = 1 << 20, tall = 32767;
    cScrollBar s(parent, 45, 0, 0, 16, tall, 0, WHITE, BLACK, range, 10);
    i32 last_offset = 0, last_along = 0;
    for (i32 pos : {0, 65600, 500000, range - 2, range - 1}) {
        SCOPED_TRACE(pos);
        s.handle_message(GWM_SETVALUE, pos, 0);
        ASSERT_EQ(s.position, pos);
        i32 tx = 0, ty = 0;
        s.thumb_position(&tx, &ty);
        EXPECT_GE(s.thumb_offset, last_offset);
        EXPECT_GE(ty, last_along);
        EXPECT_LE(s.thumb_offset, tall - 2 * SCROLL_BUTTON);
        EXPECT_LE(ty, tall - 2 * SCROLL_BUTTON - 2);
        last_offset = s.thumb_offset;
        last_along = ty;
    }
    EXPECT_EQ(s.thumb_offset, tall - 2 * SCROLL_BUTTON);
    s.handle_message(GWM_SETVALUE, 0, 0);
    s.handle_message(GWM_LBUTTONDOWN, 8, 20);
    s.handle_message(GWM_MOUSEMOVE, 8, tall / 2);
    EXPECT_NEAR(s.position, range / 2, range / 1000);
    s.handle_message(GWM_MOUSEMOVE, 8, 2000000000);
    EXPECT_EQ(s.position, range - 1);
    s.handle_message(GWM_MOUSEMOVE, 8, -2000000000);
    EXPECT_EQ(s.position, 0);
    s.handle_message(GWM_LBUTTONUP, 8, 0);
}

// An edit box without a length takes it from its size, bounded: a huge box from a file, with or
// without a font, must not ask for gigabytes.
TEST_F(WidgetTest, LengthFromTheBoxIsBounded) {
    struct Case {
        bool font;
        i32 w, h, max, expect;
    } cases[] = {
        {true, 200, 12, 0, 23}, // (196 / 8 - 1) characters on one line
        {true, 200, 36, 0, 69}, // on three lines
        {true, 32767, 32767, 0, EDIT_MAX_LENGTH},
        {false, 32767, 32767, 0, EDIT_MAX_LENGTH},
        {false, 32767, 32767, 70000, 70000}, // a length given stands (the dialog bounds it)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.font << " " << c.w << "x" << c.h << " " << c.max);
        cFont* saved = g_gui_font;
        if (!c.font) g_gui_font = nullptr;
        cEdit e(parent, 46, 0, 0, c.w, c.h, 0, WHITE, BLACK, c.max);
        g_gui_font = saved;
        EXPECT_EQ(e.max_length, c.expect);
        EXPECT_EQ(e.text.size(), static_cast<size_t>(c.expect) + 2);
    }
}

TEST_F(WidgetTest, ScrollKeysWithAZeroStepAreNotHandled) {
    // A bar made with a page of 0: the page keys and Ctrl with the arrows have no step and reach
    // the dialog; the single steps and Home and End still work.
    cScrollBar s(parent, 42, 0, 0, 16, 100, GWS_NOFRAME, WHITE, BLACK, 11, 0);
    s.handle_message(GWM_SETVALUE, 5, 0);
    struct Case {
        u32 key;
        intptr_t answer;
    } cases[] = {{SCAN_PAGE_UP, 0},
                 {SCAN_PAGE_DOWN, 0},
                 {SCAN_PAGE_UP | MOD_RCTRL, 0},
                 {SCAN_UP | MOD_LCTRL, 0},
                 {SCAN_DOWN | MOD_RCTRL, 0},
                 {SCAN_UP, 1},
                 {SCAN_DOWN, 1},
                 {SCAN_HOME, 1},
                 {SCAN_END, 1}};
    for (const Case& c : cases) EXPECT_EQ(s.handle_message(GWM_KEYDOWN, c.key, 0), c.answer) << c.key;
    cScrollBar hz(parent, 43, 0, 200, 100, 16, 0x01, WHITE, BLACK, 5, 0);
    EXPECT_EQ(hz.handle_message(GWM_KEYDOWN, SCAN_PAGE_DOWN, 0), 0);
    EXPECT_EQ(hz.handle_message(GWM_KEYDOWN, SCAN_RIGHT | MOD_LCTRL, 0), 1);
}

TEST_F(WidgetTest, TrackPressRepeatsAfter140ThenEvery71) {
    cScrollBar s(parent, 42, 0, 0, 16, 200, GWS_NOFRAME, WHITE, BLACK, 100, 10);
    s.handle_message(GWM_LBUTTONDOWN, 8, 150); // on the track below the thumb
    EXPECT_EQ(s.position, 10);
    struct Step {
        u32 after;
        i32 position;
    } steps[] = {{140, 10}, {1, 20}, {70, 20}, {1, 30}};
    for (const Step& st : steps) {
        FakeClock::now += st.after;
        s.handle_message(GWM_MOUSEMOVE, 8, 150);
        EXPECT_EQ(s.position, st.position) << st.after;
    }
    s.handle_message(GWM_LBUTTONUP, 8, 150);
    FakeClock::now += 500;
    s.handle_message(GWM_MOUSEMOVE, 8, 150);
    EXPECT_EQ(s.position, 30);
}

TEST_F(WidgetTest, TrackRepeatEndsAtAReleaseOverAnArrow) {
    // The button goes up over either arrow, which takes the message: the bar's paging still
    // stops, and the pointer coming back over the track pages nothing more.
    for (i32 release_y : {5, 195}) {
        cScrollBar s(parent, 44, 0, 0, 16, 200, GWS_NOFRAME, WHITE, BLACK, 100, 10);
        s.handle_message(GWM_LBUTTONDOWN, 8, 150);
        ASSERT_EQ(s.position, 10);
        s.handle_message(GWM_MOUSEMOVE, 8, release_y);
        s.handle_message(GWM_LBUTTONUP, 8, release_y);
        for (int i = 0; i < 3; ++i) {
            FakeClock::now += 200;
            EXPECT_EQ(s.handle_message(GWM_MOUSEMOVE, 8, 150), 0) << release_y;
        }
        EXPECT_EQ(s.position, 10) << release_y;
    }
}

TEST_F(WidgetTest, DropDownOpensChoosesAndCloses) {
    delete g_gui_font;
    font_bytes = make_test_font(8, 14);
    g_gui_font = new cFont(font_bytes.data(), font_bytes.size(), true);
    std::unique_ptr<cList> colours(text_list({"red", "green", "blue"}));
    std::unique_ptr<cList> one(text_list({"one"}));
    cDropDown d(parent, 50, 0, 0, 150, 30, 0, WHITE, BLACK, colours.get());
    EXPECT_EQ(d.h, 80);
    EXPECT_EQ(d.list->y, 16);
    EXPECT_STREQ(d.label->text, "red");
    parent->got.clear();
    d.handle_message(GWM_SELECT, DROP_ARROW, 0);
    EXPECT_TRUE(d.open);
    EXPECT_EQ(d.z_layer, 10);
    EXPECT_FALSE(d.list->style & GWS_HIDDEN);
    d.handle_message(GWM_SELECT, DROP_ARROW, 0);
    EXPECT_FALSE(d.open);
    EXPECT_TRUE(notes(GWM_SELECT).empty());
    d.handle_message(GWM_SELECT, DROP_ARROW, 0);
    // A click on row 2 of the open list chooses "blue".
    d.list->handle_message(GWM_LBUTTONDOWN, 10, 16 + 2 * 14 + 3);
    EXPECT_FALSE(d.open);
    ASSERT_EQ(notes(GWM_SELECT).size(), 1u);
    EXPECT_EQ(notes(GWM_SELECT)[0].p2, 0);
    char buf[DROP_TEXT_BUFFER];
    std::memset(buf, '#', sizeof buf);
    i32 index = -1;
    d.handle_message(GWM_SETVALUE, reinterpret_cast<intptr_t>(&index), reinterpret_cast<intptr_t>(buf));
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(buf, "blue");
    // Nothing past the text's end: a buffer that just fits it is enough.
    EXPECT_EQ(std::string(buf + 5, sizeof buf - 5), std::string(sizeof buf - 5, '#'));
    // Hiding an open drop-down closes its list but keeps its layer.
    d.handle_message(GWM_SELECT, DROP_ARROW, 0);
    d.handle_message(GWM_SHOW, 0, 0);
    EXPECT_FALSE(d.open);
    EXPECT_EQ(d.z_layer, 10);
    d.handle_message(GWM_GETVALUE, 0xFFFF, reinterpret_cast<intptr_t>(one.get())); // the old list stays ours
    EXPECT_STREQ(d.label->text, "one");
    EXPECT_EQ(d.chosen, 0);
}
