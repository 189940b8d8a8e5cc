// The loading screen's layout, painting and bar.
#include "gui/loading_screen.h"

#include "engine/platform/application.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/win32_application.h"
#include "engine/render/display.h"
#include "gui/dialog.h"
#include "gui/font.h"
#include "gui/text_wrap.h"

#include <algorithm>
#include <cstdio>

// Progress, layout and colours sit together in g_loading. Opening measures the caption, works out
// a centred box and bar, and shows a modeless dialog whose hook does the painting. Reporting a
// step merely stores a number and a pointer, which the next paint turns into a percentage. The
// paint that reaches 100 per cent also ends the dialog, so it takes a new opening to show the
// screen again.
LoadingScreen g_loading;

namespace {
constexpr i32 BAR_HEIGHT = 16;
constexpr i32 MAX_CAPTION_LINES = 10;

cFont* game_font() {
    return g_gui_font;
}
} // namespace

void loading_screen_set_steps(i32 step_count, f32 r, f32 g, f32 b) {
    g_loading.step_count = step_count;
    g_loading.caption_colour = Vector3(r, g, b);
}

void loading_screen_step(i32 step, const char* caption) {
    g_loading.step = step;
    g_loading.caption = caption;
}

bool loading_screen_open(cWindow* parent, const char* caption, i32 step_count, f32 r, f32 g, f32 b) {
    if (g_sound) g_sound->play("s\\start1.wav", 0, 0, 0);
    // A dialog still held here is used again; the pointer goes back to null when the bar reaches
    // 100 per cent, and the next opening then makes a new one.
    if (!g_loading.dialog)
        g_loading.dialog =
            new cDialog(parent, 2, 0, 0, 800, 600, GWS_NOFRAME, Vector3(1, 1, 1), Vector3(0, 0, 0));
    loading_screen_set_steps(step_count, r, g, b);
    // Laid out in the logical screen the box and bar are drawn in, whatever the mode's size.
    i32 W = g_screen_width, H = g_screen_height;
    cFont* font = game_font();
    // At least 1, because the line height divides box_y below.
    i32 lh = font ? std::max(1, font->line_height()) : 1;
    // An empty caption wraps to no line: the box then holds the bar alone.
    cTextWrap wrap(caption, font, W * 85 / 100, MAX_CAPTION_LINES, false);
    i32 n = wrap.line_count;
    i32 widest = wrap.widest;
    g_loading.bar_width = widest;
    if (step_count != 0) {
        // The bar adds two rows to the box and is at least half the screen wide: with W at 800 and
        // a caption 300 wide, the bar is 400, the box 464 and its left edge 168.
        n += 2;
        g_loading.bar_width = std::max(widest, W / 2);
    }
    g_loading.box_w = g_loading.bar_width + 64;
    g_loading.box_x = (W - g_loading.box_w) / 2;
    g_loading.box_h = (n + 2) * lh;
    g_loading.box_y = (H - g_loading.box_h) / 2;
    if (step_count != 0) g_loading.bar_row = g_loading.box_y / lh + n;
    g_loading.caption = caption;
    loading_screen_step(0, nullptr);
    g_loading.dialog->show_modeless(loading_screen_hook);
    return true;
}

bool loading_screen_hook(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    (void)p1;
    (void)p2;
    switch (msg) {
        case GWM_PAINT: {
            g_dialog_back_colour = dialog->parent ? dialog->parent->back_colour : Vector3(0, 0, 0);
            if (g_display) {
                Rect box{g_loading.box_x, g_loading.box_y, g_loading.box_x + g_loading.box_w,
                         g_loading.box_y + g_loading.box_h};
                g_display->fill_rect(&box, &g_dialog_back_colour);
            }
            return true;
        }
        case GWM_PAINT_OVER:
            if (g_loading.caption && game_font()) {
                Vector3 white(1, 1, 1);
                game_font()->draw_text(dialog->screen_rect.left + 8, dialog->screen_rect.top + 8,
                                       g_loading.caption, dialog->w - 16, &g_loading.caption_colour,
                                       &g_no_colour, &white, TEXT_BOX);
            }
            loading_screen_draw_bar();
            return true;
        case GWM_CLOSING:
            // The text is the caller's, so the pointer isn't kept past the closing.
            g_loading.caption = nullptr;
            return true;
        default:
            return false;
    }
}

void loading_screen_draw_bar() {
    // Without steps there is no bar, and the division below would be by zero.
    if (g_loading.step_count == 0) return;
    // Rounded down: step 3 of 8 gives 300 / 8 = 37.
    u32 p = static_cast<u32>(g_loading.step) * 100u / static_cast<u32>(g_loading.step_count);
    char text[32];
    std::snprintf(text, sizeof text, "%3ld%% Done", static_cast<long>(p));
    if (p >= 100 && g_loading.dialog) {
        cDialog* d = g_loading.dialog;
        // Cleared before the dialog ends, so the next opening can't pick up one about to be
        // deleted. The function carries on and still draws the full bar in this last pass.
        g_loading.dialog = nullptr;
        d->end_dialog(1); // deleted once its drawing pass is over
    }
    if (!g_display) return;
    i32 W = g_screen_width;
    // Capped at 100, so a step beyond the count can't run past the bar's end; 37 per cent of 400
    // fills 148.
    i32 filled = static_cast<i32>(static_cast<i64>(g_loading.bar_width) * std::min<u32>(p, 100) / 100);
    i32 x0 = (W - g_loading.bar_width) / 2;
    i32 y = g_loading.bar_row * BAR_HEIGHT;
    if (filled != 0) {
        Rect done{x0, y, x0 + filled, y + BAR_HEIGHT};
        g_display->fill_rect(&done, &g_loading.done_colour);
    }
    if (filled < g_loading.bar_width) {
        Rect rest{x0 + filled, y, x0 + g_loading.bar_width, y + BAR_HEIGHT};
        g_display->fill_rect(&rest, &g_loading.remaining_colour);
    }
    if (game_font())
        game_font()->draw_text(W / 2, y, text, -1, &g_loading.percent_colour, &g_no_colour,
                               &g_loading.percent_colour, TEXT_CENTRE_X);
}
