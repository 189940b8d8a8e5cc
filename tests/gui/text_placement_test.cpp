// Where the GUI font's ink lands in the controls that place a line of text, in every display
// mode: captions and labels centred on their height, list rows inside the list's frame. Measured
// in mode pixels from the coverage of the glyphs drawn.
#include "dialog_fixture.h"
#include "gui/drop_down.h"
#include "gui/edit.h"
#include "gui/list_box.h"
#include "gui/static.h"
#include "gui/text_button.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {
const Vector3 WHITE(1, 1, 1), SLATE(0.2f, 0.22f, 0.25f);

struct Mode {
    i32 w, h;
};
const Mode MODES[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

// The extent of the ink drawn, in mode pixels, inclusive; empty when nothing was inked.
struct Ink {
    i32 left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool empty() const { return right < left; }
};

// The GUI font the build made, as g_gui_font.
class TextPlacement : public GuiTest {
  protected:
    void SetUp() override {
        const char* data = std::getenv("QV_DATA_DIR");
        ASSERT_NE(data, nullptr) << "QV_DATA_DIR names the data folder the build made";
        std::ifstream f(std::string(data) + "/font.fnt", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        g_gui_font = new cFont(bytes.data(), bytes.size(), true);
        ASSERT_NE(g_gui_font->normal, nullptr);
        parent = std::make_unique<cProbeWindow>(nullptr, 0, 0, 800, 600);
    }
    void TearDown() override {
        parent.reset();
        delete g_gui_font;
        g_gui_font = nullptr;
    }
    void set_mode(const Mode& m) {
        display->mode_width = m.w;
        display->mode_height = m.h;
    }

    // Every covered texel of the glyph sprites, enlarged as each sprite was. Clipping is left out:
    // ink the clip or a frame would hide counts, so that a test sees what a control cut.
    Ink ink() const {
        Ink k;
        auto* tex = static_cast<cRecordingTexture*>(g_gui_font->normal);
        for (const auto& s : display->sprites) {
            if (s.texture != g_gui_font->normal || s.sw <= 0 || s.sh <= 0) continue;
            EXPECT_EQ(s.scaled, 0);
            const i32 fx = s.w / s.sw, fy = s.h / s.sh;
            for (i32 r = 0; r < s.sh; ++r)
                for (i32 c = 0; c < s.sw; ++c) {
                    size_t at =
                        (static_cast<size_t>(s.sy + r) * tex->width + static_cast<size_t>(s.sx + c)) * 4;
                    if (tex->pixels[at + 3] == 0) continue;
                    k.left = std::min(k.left, s.x + c * fx);
                    k.right = std::max(k.right, s.x + (c + 1) * fx - 1);
                    k.top = std::min(k.top, s.y + r * fy);
                    k.bottom = std::max(k.bottom, s.y + (r + 1) * fy - 1);
                }
        }
        return k;
    }
    // The ink of one window drawn alone, and its screen rectangle in mode pixels.
    Ink ink_of(cWindow* w, Rect* box) {
        display->reset_log();
        w->draw_self();
        *box = display->to_mode(w->screen_rect);
        return ink();
    }

    std::vector<u8> bytes;
    std::unique_ptr<cProbeWindow> parent;
};

// Twice the offset of the ink's middle row from the box's middle row (half pixels).
i32 off_centre_2y(const Ink& k, const Rect& box) {
    return (k.top + k.bottom) - (box.top + box.bottom - 1);
}
i32 off_centre_2x(const Ink& k, const Rect& box) {
    return (k.left + k.right) - (box.left + box.right - 1);
}

} // namespace

// Captions of capitals and lower-case letters without descenders: the band from the capitals'
// top to the baseline is what reads as the caption's middle.
TEST_F(TextPlacement, CaptionsAndLabelsAreCentredOnTheirHeightWithinAPixel) {
    const char* captions[] = {"OK", "Pause", "SAVE 20"};
    const i32 button_heights[] = {20, 24, 34};
    const i32 static_heights[] = {16, 20, 24};
    const i32 edit_heights[] = {20, 24, 30};
    for (const Mode& m : MODES) {
        set_mode(m);
        for (const char* caption : captions) {
            SCOPED_TRACE(testing::Message() << m.w << "x" << m.h << " \"" << caption << "\"");
            Rect box;
            for (i32 h : button_heights) {
                cTextButton b(parent.get(), 1, 100, 100, 120, h, 0, WHITE, SLATE, caption);
                Ink k = ink_of(&b, &box);
                ASSERT_FALSE(k.empty());
                EXPECT_LE(std::abs(off_centre_2y(k, box)), 2)
                    << "button " << h << " high: ink rows " << k.top << ".." << k.bottom << " in " << box.top
                    << ".." << box.bottom - 1;
                EXPECT_LE(std::abs(off_centre_2x(k, box)), 2)
                    << "button " << h << " high: ink columns " << k.left << ".." << k.right << " in "
                    << box.left << ".." << box.right - 1;
            }
            for (i32 h : static_heights) {
                cStatic s(parent.get(), 2, 100, 100, 200, h, 0, WHITE, SLATE, caption);
                Ink k = ink_of(&s, &box);
                ASSERT_FALSE(k.empty());
                EXPECT_LE(std::abs(off_centre_2y(k, box)), 2) << "static " << h << " high";
            }
            for (i32 h : edit_heights) {
                cEdit e(parent.get(), 3, 100, 100, 200, h, 0, WHITE, SLATE, 0);
                e.handle_message(GWM_SETVALUE, 0, reinterpret_cast<intptr_t>(caption));
                Ink k = ink_of(&e, &box);
                ASSERT_FALSE(k.empty());
                // A framed box draws its text one pixel right of and below the centred place.
                box = display->to_mode(Rect{e.screen_rect.left + 1, e.screen_rect.top + 1,
                                            e.screen_rect.right + 1, e.screen_rect.bottom + 1});
                EXPECT_LE(std::abs(off_centre_2y(k, box)), 2)
                    << "edit box " << h << " high: ink rows " << k.top << ".." << k.bottom << " in "
                    << box.top << ".." << box.bottom - 1;
            }
            cDropDown d(parent.get(), 4, 100, 100, 200, 100, 0x01, WHITE, SLATE, text_list({caption}));
            Ink k = ink_of(d.label, &box);
            ASSERT_FALSE(k.empty());
            EXPECT_LE(std::abs(off_centre_2y(k, box)), 2) << "drop-down label";
            d.handle_message(GWM_GETVALUE, 0, 0); // new items (none): the list box frees those it had
        }
    }
}

// The list's frame is a double bevel drawn over its rows: the first row's text, tall letters and
// digits included, lies inside it, and its capitals sit in the row's middle.
TEST_F(TextPlacement, TheFirstListRowKeepsItsInkInsideTheFrame) {
    const struct {
        const char* text;
        bool centred; // no ascenders above the capitals and no descenders
    } rows[] = {{"Shop 1", false}, {"Hall 12", false}, {"OK", true}, {"SALE 50", true}};
    for (const Mode& m : MODES) {
        set_mode(m);
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << m.w << "x" << m.h << " \"" << row.text << "\"");
            std::unique_ptr<cList> items(text_list({row.text}));
            cListBox l(parent.get(), 5, 100, 100, 200, 100, 0, WHITE, SLATE, items.get());
            Rect box;
            Ink k = ink_of(&l, &box);
            ASSERT_FALSE(k.empty());
            const Rect& r = l.screen_rect;
            const Rect client = display->to_mode(Rect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
            EXPECT_GE(k.top, client.top);
            EXPECT_GE(k.left, client.left);
            EXPECT_LT(k.right, client.right);
            const Rect first_row = display->to_mode(Rect{r.left, r.top, r.right, r.top + l.row_height});
            EXPECT_LT(k.bottom, first_row.bottom);
            if (row.centred) {
                EXPECT_LE(std::abs(off_centre_2y(k, first_row)), 2)
                    << "ink rows " << k.top << ".." << k.bottom << " in " << first_row.top << ".."
                    << first_row.bottom - 1;
            }
        }
    }
}

// Under the frame's inner bottom line lies the last row's lowest ink (the descenders of p, g, y
// at 800x600): the double bevel is drawn before the rows, and the row's clip keeps that ink.
TEST_F(TextPlacement, TheLastListRowKeepsItsDescendersOverTheFrame) {
    for (const Mode& m : MODES) {
        set_mode(m);
        SCOPED_TRACE(testing::Message() << m.w << "x" << m.h);
        std::unique_ptr<cList> items(text_list({"Shop 1", "Shop 2", "Shop 3", "Shop 4"}));
        cListBox l(parent.get(), 5, 100, 100, 200, 64, 0, WHITE, SLATE, items.get());
        ASSERT_EQ(l.visible_rows, 4);
        display->reset_log();
        l.draw_self();
        size_t last_line = 0, first_sprite = display->calls.size();
        for (size_t i = 0; i < display->calls.size(); ++i) {
            const std::string& op = display->calls[i].op;
            if (op == "draw_line") last_line = i;
            if (op.starts_with("draw_sprite") && first_sprite == display->calls.size()) first_sprite = i;
        }
        EXPECT_LT(last_line, first_sprite) << "the bevel lies under the rows";
        // The last row's glyphs: ink, and the clip in force for them, in mode pixels.
        const Rect last_row = display->to_mode(Rect{l.screen_rect.left, l.screen_rect.top + 3 * l.row_height,
                                                    l.screen_rect.right, l.screen_rect.bottom});
        Ink k;
        i32 clip_bottom = INT_MAX;
        const std::vector<cRecordingDisplay::Sprite> all = display->sprites;
        for (const auto& s : all) {
            if (s.texture != g_gui_font->normal || s.y < last_row.top) continue;
            display->sprites = {s};
            const Ink one = ink();
            if (one.empty()) continue;
            k.bottom = std::max(k.bottom, one.bottom);
            clip_bottom = std::min(clip_bottom, s.clip.bottom);
        }
        display->sprites = all;
        ASSERT_NE(clip_bottom, INT_MAX) << "the last row drew its text";
        EXPECT_GT(clip_bottom, k.bottom) << "the clip keeps the lowest ink row " << k.bottom;
        EXPECT_LT(k.bottom, last_row.bottom);
    }
}
