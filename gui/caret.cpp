// The caret: blink measured in frame passes, drawn as a filled rectangle.
#include "gui/caret.h"

#include "engine/platform/host/clock.h"
#include "engine/render/display.h"
#include "gui/font.h"

// Keeps one global caret and draws it once per frame pass. The setters change position, size and
// colour between passes, and caret_frame flips the phase by the clock and fills the rectangle.
// Whatever changes x, y, w or h must call rebuild_rect, because drawing uses only the stored
// rectangle.
CaretGlobals g_caret;

namespace {
void rebuild_rect() {
    g_caret.rect = Rect{g_caret.x, g_caret.y, g_caret.x + g_caret.w, g_caret.y + g_caret.h};
}
} // namespace

void caret_frame() {
    if (g_caret.enable_count != 1) return;
    u32 now = host_time_ms();
    u32 diff = now - g_caret.last_toggle;
    if (static_cast<i32>(diff) < 0) diff = 0u - diff; // absolute difference of the clock readings
    if (diff >= static_cast<u32>(g_caret.blink_period)) {
        // Counted from now, not from the due time, so a late pass delays later flips too. With a
        // period of 200, a flip at 1250 puts the next at 1450 or after.
        g_caret.last_toggle = now;
        g_caret.visible ^= 1;
    }
    if (g_caret.visible == 1 && g_caret.w != 0 && g_caret.h != 0 && g_display) {
        g_display->set_viewport(&g_caret.rect);
        g_display->fill_rect(&g_caret.rect, &g_caret.colour);
    }
}

void set_caret_position(i32 x, i32 y) {
    g_caret.x = x;
    g_caret.y = y;
    rebuild_rect();
}

void set_caret_size(i32 h, i32 w) {
    g_caret.h = h;
    g_caret.w = w;
    rebuild_rect();
}

void set_caret_colour(f32 r, f32 g, f32 b) {
    g_caret.colour = Vector3(r, g, b);
}

void set_caret_from_font(cFont* font, bool block) {
    // A character width of 10 gives a caret 2 wide; below 4 it gives 0, which caret_frame doesn't
    // draw.
    i32 cw = font->char_width();
    set_caret_size(font->line_height(), block ? cw : cw / 4);
}

// Position and last_toggle are kept; with enable_count at 0 nothing is drawn until it becomes 1.
void reset_caret() {
    g_caret.h = 3;
    g_caret.w = 16;
    rebuild_rect();
    g_caret.colour = Vector3(1, 1, 1);
    g_caret.blink_period = 200;
    g_caret.enable_count = 0;
    g_caret.visible = 0;
}

void save_caret_state(CaretState* out) {
    *out = CaretState{g_caret.x, g_caret.y, g_caret.last_toggle, g_caret.blink_period, g_caret.enable_count,
                      g_caret.h, g_caret.w, g_caret.colour.x,    g_caret.colour.y,     g_caret.colour.z};
}

// The visible phase isn't part of the saved state and stays as it is.
void restore_caret_state(const CaretState* in) {
    g_caret.x = in->x;
    g_caret.y = in->y;
    g_caret.last_toggle = in->last_toggle;
    g_caret.blink_period = in->blink_period;
    g_caret.enable_count = in->enable_count;
    g_caret.h = in->h;
    g_caret.w = in->w;
    g_caret.colour = Vector3(in->r, in->g, in->b);
    rebuild_rect();
}
