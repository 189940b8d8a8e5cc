// The dialog and loading-screen stand-ins (see widget_stand_in.h). Not part of the game.
#include "screens/widget_stand_in.h"

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/keys.h"
#include "engine/platform/list.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/cursor.h"
#include "gui/dialog.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/loading_screen.h"
#include "screens/dialog_registry.h"

#include "dialogs/test/Backdrop.h"
#include "dialogs/test/Widgets.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Puts up test scenes for the GUI: a dialog from test.res run modally, or a loading screen driven
// by a loop of its own. Both runners start with make_root, which sets up the root window, font and
// cursor, and a full run ends by destroying the root window and then freeing the font. WidgetsProc
// tells a plain dialog from one over a 3D backdrop by the dialog's backdrop member. The loading
// run draws through draw_frame and empties the event queue through esc_pressed.
const Vector3 kSlate(0.227f, 0.247f, 0.278f);    // #3A3F47
const Vector3 kCharcoal(0.141f, 0.153f, 0.173f); // #24272C
const Vector3 kAmber(0.961f, 0.722f, 0.255f);    // #F5B841

cWindow* make_root() {
    cWindow* root = create_root_window();
    Rect full{0, 0, g_screen_width, g_screen_height};
    root->set_rect(&full);
    root->back_colour = kCharcoal;
    root->style |= GWS_NOFRAME;
    load_gui_font();
    init_mouse_cursor();
    return root;
}

// Numbers from 1, so names("Floor", 6) gives "Floor 1" to "Floor 6". Each is duplicated because
// the joined string dies at the end of its statement.
cList* names(const char* stem, int n) {
    cList* l = new cList();
    for (int i = 1; i <= n; ++i)
        l->append(str_dup((std::string(stem) + " " + std::to_string(i)).c_str()), false);
    return l;
}

} // namespace

bool WidgetsProc(cDialog* d, u32 msg, intptr_t p1, intptr_t) {
    switch (msg) {
        case GWM_INIT:
            if (d->backdrop) return false;
            d->set_list(WIDGETS_SHOPS, names("Shop", 20));
            d->set_value(WIDGETS_SHOPS, 2);
            d->set_list(WIDGETS_FLOOR, names("Floor", 6));
            d->set_text(WIDGETS_NAME, "Quorvane Mall");
            d->set_text(WIDGETS_NOTES, "Open every day from nine.");
            return false;
        case GWM_PAINT:
            // Over a backdrop nothing is filled here, as the slate would cover the picture.
            if (d->backdrop) return false;
            if (g_display) {
                g_display->fill_rect(&d->screen_rect, &kSlate);
                g_display->draw_frame(&d->screen_rect, &d->light_colour, &d->dark_colour, 0);
                g_display->draw_frame(&d->screen_rect, &d->light_colour, &d->dark_colour, -1);
            }
            return true;
        case GWM_PAINT_OVER:
            if (g_gui_font)
                g_gui_font->draw_text(d->screen_rect.left + d->w / 2, d->screen_rect.bottom - 40,
                                      d->backdrop ? "3D backdrop test" : "Toolkit test dialog", -1, &kAmber,
                                      &g_no_colour, &kAmber, TEXT_CENTRE_X);
            return false;
        case GWM_SELECT:
            // BACKDROP_CLOSE counts only with a backdrop, so that a control of the plain dialog
            // with the same number doesn't close it.
            if (p1 == WIDGETS_OK || (d->backdrop && p1 == BACKDROP_CLOSE)) d->end_dialog(1);
            return false;
        default:
            return false;
    }
}

namespace {

// The loading picture: 12 tiles, 256 / 256 / 256 / 32 wide and 256 / 256 / 88 high.
class cLoadingPicture : public cWindow {
  public:
    cLoadingPicture() : cWindow(nullptr, 0, 0, 0, 800, 600, GWS_NOFRAME | GWS_NOINPUT, kCharcoal, kCharcoal) {
        for (int k = 0; k < 12; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "Splash/load%d.tex", k + 1);
            // A tile stays null without a display, and draw_self skips null tiles.
            tiles[k] = g_display ? g_display->load_texture(name, 0, 1) : nullptr;
        }
    }
    ~cLoadingPicture() override {
        for (cTexture* t : tiles) delete t;
    }
    void draw_self() override {
        if (!g_display) return;
        // The columns add up to 800 and the rows to 600, the size of the window. Tiles run row by
        // row: row 1, column 2 is index 6, the file load7.tex, drawn at (512, 256).
        const i32 xs[4] = {0, 256, 512, 768}, ws[4] = {256, 256, 256, 32};
        const i32 ys[3] = {0, 256, 512}, hs[3] = {256, 256, 88};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (cTexture* t = tiles[r * 4 + c])
                    g_display->draw_sprite(t, xs[c], ys[r], ws[c], hs[r], 0, 0, 0);
    }
    cTexture* tiles[12] = {};
};

// The cursor is drawn after the windows so that it lies on top, and nothing shows until present.
void draw_frame() {
    g_display->clear();
    g_root_window->update(20);
    g_root_window->draw();
    draw_mouse_cursor(20);
    g_display->present();
}

bool esc_pressed() {
    uintptr_t target;
    u32 msg;
    intptr_t p1, p2;
    bool esc = false;
    // The loop runs on after Escape to empty the queue, so no old event is left for the next
    // frame. Other events are dropped.
    while (g_app->get_event(&target, &msg, &p1, &p2))
        if (msg == GWM_KEYDOWN && (p1 & SCAN_MASK) == SCAN_ESCAPE) esc = true;
    return esc || g_app->quit_requested;
}
} // namespace

int run_widget_stand_in(const char* entry) {
    make_root();
    const DialogRow* row = find_dialog("test.res", entry);
    if (!row) return 1;
    cDialog* d = new_dialog(*row);
    i32 result = d->run_modal(row->proc);
    delete d;
    destroy_root_window();
    free_gui_font();
    return result >= 0 ? 0 : 0;
}

int run_loading_stand_in() {
    make_root();
    new cLoadingPicture();
    int hold = -1;
    // A percentage to stop at; unset or negative plays the whole run, and text that is no number
    // reads as 0 and holds at the start.
    if (const char* h = std::getenv("QV_LOADING_HOLD")) hold = std::atoi(h);
    static const char* stages[] = {"Initializing...", "Reading the catalogues...", "Building the mall...",
                                   "Opening the doors...", "Ready."};
    loading_screen_open(g_root_window, "Initializing...", 200, 0, 1, 1);
    for (int step = 0; step <= 200; ++step) {
        // Steps 0 to 200 give indices 0 to 4, the last only at step 200, so another stage needs a
        // new divisor.
        loading_screen_step(step, stages[step / 50]);
        // Two steps make one percent: a hold of 40 skips drawing for steps 0 to 79, draws step 80
        // and stays there. Above 100 no step is reached and nothing is drawn.
        if (hold >= 0 && step < hold * 2) continue; // straight to the percentage asked for
        draw_frame();
        if (esc_pressed()) break;
        if (hold >= 0 && step == hold * 2) {
            // Drawn again while held: a frame presented before the window was mapped is lost.
            // At 100 percent the dialog has ended with the last step, so that frame just stays.
            while (!esc_pressed()) {
                if (hold < 100) draw_frame();
                host_sleep_ms(20);
            }
            break;
        }
        // Reached only without a hold; 201 steps of 15 ms make the run last at least three
        // seconds.
        host_sleep_ms(15);
    }
    destroy_root_window();
    free_gui_font();
    return 0;
}
