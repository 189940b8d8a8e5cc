// The one blinking text caret, placed and sized by the edit box with the focus and drawn by
// the frame loop after the window tree (logical screen pixels).
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/rect.h"

class cFont;

struct CaretGlobals {
    i32 enable_count = 0; // the caret works only while exactly 1
    Vector3 colour{1, 1, 1};
    i32 x = 0, y = 0;
    i32 w = 16, h = 3;
    Rect rect{0, 0, 16, 3}; // (x, y, x + w, y + h)
    i32 blink_period = 200; // ms
    u32 last_toggle = 0;    // clock ms
    u32 visible = 0;        // phase, 0 or 1
};
extern CaretGlobals g_caret;

// Saved copy, in this order.
struct CaretState {
    i32 x, y;
    u32 last_toggle;
    i32 blink_period;
    i32 enable_count;
    i32 h, w;
    f32 r, g, b;
};

void caret_frame();
void set_caret_position(i32 x, i32 y);
void set_caret_size(i32 h, i32 w);
void set_caret_colour(f32 r, f32 g, f32 b);
// Height = line height; width = character width (block) or a quarter of it.
void set_caret_from_font(cFont* font, bool block);
void reset_caret();
void save_caret_state(CaretState* out);
void restore_caret_state(const CaretState* in);
