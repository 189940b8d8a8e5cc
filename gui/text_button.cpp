// Text buttons: captions, hotkeys and drawing.
#include "gui/text_button.h"

#include "engine/platform/files.h"
#include "engine/render/display.h"
#include "gui/font.h"
#include "gui/owner_draw.h"
#include "gui/text_wrap.h"

#include <algorithm>

#include <cstring>

// Draws a button's caption, fill and frame from its style and current state, and owns the caption
// strings. In single mode caption owns the one string; in per-state mode the captions array owns
// them and caption merely points at one, so it is cleared when entries are replaced or dropped,
// and current_caption sets it again at the next draw. Changing a caption by message also refreshes
// the hotkey.
cTextButton::cTextButton(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_,
                         Vector3 text, Vector3 back, const char* text_caption)
    : cButton(parent_window, id_, x_, y_, w_, h_, style_, text, back), hotkey_colour(g_colour_white) {
    light_colour = g_colour_light;
    dark_colour = g_colour_dark;
    // The slots must exist before set_caption runs, since it ignores a state outside the array.
    if (per_state()) captions.assign(static_cast<size_t>(state_count), nullptr);
    set_caption(text_caption, 0);
}

cTextButton::~cTextButton() {
    // In per-state mode caption is not freed itself: it can point at one of the strings this loop
    // deletes.
    if (per_state()) {
        for (char* c : captions) delete[] c;
    } else {
        delete[] caption;
    }
}

void cTextButton::set_caption(const char* text, i32 state) {
    // The copy is made before the old string goes, so text may be the very caption it replaces.
    char* copy = text ? str_dup(text) : nullptr;
    if (per_state()) {
        if (state < 0 || state >= static_cast<i32>(captions.size())) {
            delete[] copy;
            return;
        }
        delete[] captions[static_cast<size_t>(state)];
        captions[static_cast<size_t>(state)] = copy;
        caption = nullptr;
    } else {
        delete[] caption;
        caption = copy;
    }
}

const char* cTextButton::current_caption() {
    if (per_state()) {
        caption = state_index >= 0 && state_index < static_cast<i32>(captions.size())
                      ? captions[static_cast<size_t>(state_index)]
                      : nullptr;
    }
    return caption;
}

u32 cTextButton::hotkey() {
    const char* text = caption;
    // The first state's caption alone decides the hotkey, whatever state is shown.
    if (per_state()) text = caption = captions.empty() ? nullptr : captions[0];
    if (!text) return hotkey_char;
    const char* mark = std::strchr(text, '~');
    if (!mark) mark = std::strchr(text, '&');
    if (mark && mark[1]) hotkey_char = static_cast<u8>(mark[1]);
    return hotkey_char;
}

void cTextButton::state_count_changing(i32 count) {
    if (!per_state()) return;
    size_t n = static_cast<size_t>(count);
    // Strings past the new count are freed before resize drops their pointers: going from 3 states
    // to 2 frees captions[2], going to 4 adds a null. A negative count would turn into a huge size
    // in the cast.
    for (size_t i = n; i < captions.size(); ++i) delete[] captions[i];
    captions.resize(n, nullptr);
    caption = nullptr;
}

intptr_t cTextButton::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    if (msg == GWM_SETVALUE) {
        set_caption(reinterpret_cast<const char*>(p2), static_cast<i32>(p1));
        hotkey();
        return 1;
    }
    return cButton::handle_message(msg, p1, p2);
}

void cTextButton::draw_self() {
    if (style & GWS_HIDDEN) return;
    cDisplay* d = g_display;
    if (!d) return;
    const char* text = current_caption();
    bool toggled = (style & 0x08) && state_index >= 1;
    if (style & 0x02) {
        if (parent) {
            OwnerDrawInfo info;
            // The parent gets screen edges, not a position and size. Unless GWS_NOFRAME is set,
            // the frame is still drawn over its work.
            info.a = screen_rect.left;
            info.b = screen_rect.top;
            info.c = screen_rect.right;
            info.d = screen_rect.bottom;
            info.state = visual_state == BUTTON_PRESSED ? 1 : 0;
            info.text = text;
            parent->handle_message(GWM_OWNERDRAW, id, reinterpret_cast<intptr_t>(&info));
        }
    } else {
        Vector3 fg = text_colour, fill = back_colour, hot = hotkey_colour;
        // The swap comes before the greying, so a disabled toggled button blends towards the fill
        // it really shows.
        if (toggled) std::swap(fg, fill);
        // A disabled button's caption and its letter are greyed halfway to its fill (or to
        // black on none), so that a button that does nothing does not look as if it would.
        if (disabled()) {
            // A text component of 1.0 on a fill of 0.5 becomes 0.75; with no fill it becomes 0.5.
            const Vector3 under = fill.x >= 0 ? fill : Vector3(0, 0, 0);
            for (Vector3* c : {&fg, &hot})
                *c = Vector3((c->x + under.x) / 2, (c->y + under.y) / 2, (c->z + under.z) / 2);
        }
        if (fill.x >= 0) d->fill_rect(&screen_rect, &fill);
        cFont* font = g_gui_font;
        if (text && font) {
            i32 lh = font->line_height();
            if (lh < 1) lh = 1;
            i32 left = screen_rect.left, top = screen_rect.top;
            if (style & 0x40) {
                // This wrap lives for one draw only. A button lower than one line gives h / lh =
                // 0, hence no lines and no caption.
                cTextWrap wrap(text, font, w, h / lh, false);
                i32 n = wrap.line_count;
                i32 y0 = top + std::max(0, h - n * lh) / 2;
                for (i32 i = 0; i < n; ++i) {
                    const WrapLine& l = wrap.lines[static_cast<size_t>(i)];
                    font->draw_text(left + w / 2, y0 + i * lh, l.start, l.length, &fg, &g_no_colour, &hot,
                                    TEXT_CENTRE_X);
                }
            } else {
                // The font centres on the middle with the width it draws in mode pixels, which is
                // the caption width scaled by a whole factor, not by the mode's ratio.
                font->draw_text(left + w / 2, top + h / 2 - lh / 2, text, -1, &fg, &g_no_colour, &hot,
                                TEXT_CENTRE_X);
            }
        }
    }
    if (style & GWS_NOFRAME) return;
    bool sunken = visual_state == BUTTON_PRESSED;
    // The two states cancel out: a toggled button looks sunken at rest and raised while pressed.
    if (toggled) sunken = !sunken;
    const Vector3* top_left = sunken ? &dark_colour : &light_colour;
    const Vector3* bottom_right = sunken ? &light_colour : &dark_colour;
    d->draw_frame(&screen_rect, top_left, bottom_right, 0);
    if (!(style & 0x04)) d->draw_frame(&screen_rect, top_left, bottom_right, -1);
}
