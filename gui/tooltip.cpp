// The tooltip box: placed below the pointer and pulled inside the screen, drawn in display
// pixels with a black fill, two bevels and white text.
#include "gui/tooltip.h"

#include "engine/platform/application.h"
#include "engine/platform/maths.h"
#include "engine/platform/rect.h"
#include "engine/render/display.h"
#include "gui/cursor.h"
#include "gui/font.h"
#include "gui/text_wrap.h"

#include <cstring>

namespace {
// Turns a pointer position and a string into a framed text box in one go: the constructor copies
// the text, scales the logical position to display pixels, wraps the text, takes the box size from
// the wrapped lines and draws. The box stays in those fields, so draw can run again without
// measuring anew. show_tooltip keeps one box in the application and deletes the previous one
// first.
i32 line_height_of(cFont* f) {
    i32 lh = f ? f->line_height() : 0;
    return lh < 1 ? 1 : lh; // an empty font has no height; never divide by it
}
} // namespace

cTooltip::cTooltip(i32 px, i32 py, const char* t, cFont* f) : font(f) {
    size_t n = t ? std::strlen(t) : 0;
    text = new char[n + 1];
    if (n) std::memcpy(text, t, n);
    text[n] = 0;
    i32 dw = g_display ? g_display->get_width() : g_screen_width;
    i32 dh = g_display ? g_display->get_height() : g_screen_height;
    i32 lw = g_screen_width > 0 ? g_screen_width : 1, lh = g_screen_height > 0 ? g_screen_height : 1;
    // A pointer at 100 on a 640 wide logical screen lands at 200 on a 1280 wide display. The
    // product is formed in 64 bits so that it cannot overflow before the division.
    x = static_cast<i32>(static_cast<i64>(dw) * px / lw);
    y = static_cast<i32>(static_cast<i64>(dh) * py / lh);
    i32 line = line_height_of(font);
    wrap = new cTextWrap(text, font, dw / 3, (dh / 2) / line, false);
    // The 4 is a margin of 2 pixels on both sides, matching the x + 2 and y + 2 in draw.
    height = (font ? font->line_height() : 0) * wrap->line_count + 4;
    width = wrap->widest + 4;
    y += g_cursor.height / 2; // below the pointer
    if (width != 0 && height != 0) {
        // With a display height of 480 and a box height of 40, a y of 450 becomes 439.
        if (y + height >= dh) y = dh - height - 1;
        if (x + width >= dw) x = dw - width - 1;
    }
    draw();
}

cTooltip::~cTooltip() {
    delete wrap;
    delete[] text;
}

void cTooltip::draw() {
    cDisplay* d = g_display;
    if (!d) return;
    i32 right = x + width - 1, bottom = y + height - 1;
    // The coordinates are display pixels already, so scaling is off while drawing and goes back on
    // at the end.
    d->scale_to_mode = 0;
    Rect r{x, y, right, bottom};
    d->set_viewport(&r);
    Rect saved;
    d->get_clip_rect(&saved);
    d->set_clip_rect(&r);
    Vector3 light(1, 1, 1), dark(0, 0, 0);
    if (g_app) {
        light = Vector3(g_app->tooltip_light[0], g_app->tooltip_light[1], g_app->tooltip_light[2]);
        dark = Vector3(g_app->tooltip_dark[0], g_app->tooltip_dark[1], g_app->tooltip_dark[2]);
    }
    d->fill_rect(&r, &dark);
    d->draw_frame(&r, &light, &dark, 0);
    d->draw_frame(&r, &light, &dark, -1);
    if (font && wrap) {
        Vector3 white(1, 1, 1), black(0, 0, 0);
        i32 lh = font->line_height();
        for (i32 i = 0; i < wrap->line_count; ++i)
            font->draw_text(x + 2, y + 2 + i * lh, wrap->lines[static_cast<size_t>(i)].start,
                            wrap->lines[static_cast<size_t>(i)].length, &white, &black, &white, 0);
    }
    d->set_clip_rect(&saved);
    d->scale_to_mode = 1;
}

void cApplication::show_tooltip(const char* text, cFont* font) {
    i32 px = 0, py = 0;
    get_mouse_pos(&px, &py);
    cTooltip* old = tooltip;
    // Cleared before the delete so that the application never points at a dead box.
    tooltip = nullptr;
    delete old;
    tooltip = new (std::nothrow) cTooltip(px, py, text, font);
}
