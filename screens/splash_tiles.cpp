// The twelve-tile pictures and the timed splash picture.
#include "screens/splash_tiles.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/colour.h"
#include "engine/platform/timer.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/button.h"
#include "gui/dialog.h"
#include "gui/gui_messages.h"
#include "screens/event_record.h"

#include <cstdio>
#include <new>

// Draws and frees pictures cut into a 4 by 3 grid, and shows one such picture as a modal dialog.
// show_splash_tiles fills the shared tile array, starts a timer and blocks in run_modal, while
// SplashTilesProc paints from that array and ends the dialog on a click, a key or the timer. The
// tiles may be freed only after the modal run, since each paint reads them.
cTexture* g_splash_tiles[PICTURE_TILES] = {};

namespace {
constexpr i32 TILE_X[4] = {0, 256, 512, 768}, TILE_W[4] = {256, 256, 256, 32};
// The columns add up to 3 * 256 + 32 = 800 and the rows to 2 * 256 + 88 = 600, which fills the
// dialog exactly.
constexpr i32 TILE_Y[3] = {0, 256, 512}, TILE_H[3] = {256, 256, 88};
constexpr intptr_t KEY_ESC = 27, KEY_SPACE = 32, KEY_ENTER = 13;

bool close_splash(cDialog* dialog) {
    dialog->end_dialog(1);
    return true;
}
} // namespace

// Tile 6 falls in column 6 % 4 = 2 and row 6 / 4 = 1, so it stands at 512, 256. k must be from 0
// to 11, as the tables are read without a range check.
void picture_tile_rect(i32 k, i32* x, i32* y, i32* w, i32* h) {
    *x = TILE_X[k % 4];
    *w = TILE_W[k % 4];
    *y = TILE_Y[k / 4];
    *h = TILE_H[k / 4];
}

void draw_picture_tiles(cTexture* const tiles[PICTURE_TILES], u32 flags) {
    if (!g_display) return;
    for (i32 k = 0; k < PICTURE_TILES; ++k) {
        if (!tiles[k]) continue;
        i32 x, y, w, h;
        picture_tile_rect(k, &x, &y, &w, &h);
        g_display->draw_sprite(tiles[k], x, y, w, h, 0, 0, flags);
    }
}

void free_picture_tiles(cTexture* tiles[PICTURE_TILES]) {
    for (i32 k = 0; k < PICTURE_TILES; ++k) {
        delete tiles[k];
        tiles[k] = nullptr;
    }
}

bool SplashTilesProc(cDialog* dialog, u32 msg, intptr_t, intptr_t p2) {
    switch (msg) {
        case GWM_SELECT:
        case GWM_DISABLED_HIT:
        case GWM_LBUTTONDOWN:
        case GWM_RBUTTONDOWN:
            return close_splash(dialog);
        case GWM_KEYDOWN:
            if (p2 == KEY_ESC || p2 == KEY_SPACE || p2 == KEY_ENTER) return close_splash(dialog);
            return true;
        case GWM_PAINT:
            draw_picture_tiles(g_splash_tiles, 0);
            return true;
        case GWM_TIMER:
            // The timer is recognised by its period, so the one made in show_splash_tiles must use
            // this same constant or the picture won't close by itself.
            if (p2 == static_cast<intptr_t>(SPLASH_PERIOD_MS)) return close_splash(dialog);
            return true;
        default:
            return false;
    }
}

void show_splash_tiles(const char* name) {
    cDialog* dialog = new (std::nothrow)
        cDialog(nullptr, SPLASH_DIALOG_ID, 0, 0, 800, 600, GWS_NOFRAME, g_no_colour, g_no_colour);
    if (!dialog) return;
    // A modal run needs a control: this one has no size and can't be clicked.
    cButton* button = new (std::nothrow)
        cButton(dialog, SPLASH_BUTTON_ID, 799, 599, 0, 0, GWS_NOFRAME, g_no_colour, g_no_colour);
    if (button) dialog->add_control(button);
    for (i32 k = 0; k < PICTURE_TILES; ++k) {
        if (g_splash_tiles[k] || !g_display) continue;
        char file[256];
        // The files count from 1: for "splash/esrb", k = 0 loads splash/esrb1.tex and k = 11 loads
        // splash/esrb12.tex.
        std::snprintf(file, sizeof file, "%s%d.tex", name, k + 1);
        g_splash_tiles[k] = g_display->load_texture(file, 0, 1);
    }
    record_note("splash %s", name);
    // The dialog's address is the timer's id, which lets remove_timers find it again after the
    // run.
    const uintptr_t timer_id = reinterpret_cast<uintptr_t>(dialog);
    new (std::nothrow) cTimer(timer_id, SPLASH_PERIOD_MS); // owned by the timer list
    dialog->run_modal(SplashTilesProc);
    remove_timers(timer_id);
    free_picture_tiles(g_splash_tiles);
    if (g_display) {
        g_display->clear();
        g_display->clear_depth();
    }
    delete dialog; // and with it the button
}
