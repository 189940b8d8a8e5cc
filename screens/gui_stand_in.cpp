// The GUI stand-in scene (see gui_stand_in.h). Not part of the game: it is replaced by the game's
// start-up screens.
#include "screens/gui_stand_in.h"

#include "engine/platform/application.h"
#include "engine/platform/keys.h"
#include "engine/render/display.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/font.h"

#include <string>

namespace {
// Builds a root window with one panel, runs the modal loop until Esc ends it, and takes everything
// down again. The panel draws sample text line by line and answers the tooltip and Esc messages;
// the rest goes to cWindow. The font is loaded before the loop, and the panel draws no text
// without it.
const Vector3 kOffWhite(0.949f, 0.937f, 0.910f); // #F2EFE8
const Vector3 kAmber(0.961f, 0.722f, 0.255f);    // #F5B841
const Vector3 kSlate(0.227f, 0.247f, 0.278f);    // #3A3F47
const Vector3 kCharcoal(0.141f, 0.153f, 0.173f); // #24272C
const Vector3 kStone(0.851f, 0.827f, 0.780f);    // #D9D3C7

class cStandInPanel : public cWindow {
  public:
    cStandInPanel(i32 x, i32 y, i32 w, i32 h) : cWindow(nullptr, 0, x, y, w, h, 0, kOffWhite, kSlate) {}

    void draw_self() override {
        cWindow::draw_self();
        cFont* f = g_gui_font;
        if (!f) return;
        // The escape character is joined to a bracketed code to change the colour inside a line,
        // and "[0m" ends the change. A "~" marks the letter after it as the hotkey.
        const std::string esc(1, TEXT_ESC);
        i32 lh = f->line_height();
        i32 x = screen_rect.left + 16, y = screen_rect.top + 14;
        f->draw_text(screen_rect.left + w / 2, y, "GUI toolkit stand-in", -1, &kAmber, &g_no_colour, &kAmber,
                     TEXT_CENTRE_X);
        y += lh + 8;
        f->draw_text(x, y, "~Build a shop      ~Options      E~xit", -1, &kOffWhite, &g_no_colour, &kAmber,
                     0);
        y += lh + 4;
        std::string cash =
            "Cash: " + esc + "[32m$12,500" + esc + "[0m   Rating: " + esc + "[33m87%" + esc + "[0m";
        f->draw_text(x, y, cash.c_str(), -1, &kOffWhite, &g_no_colour, &kAmber, 0);
        y += lh + 4;
        f->draw_text(x, y, "Dark text on a light box", -1, &kCharcoal, &kStone, &kAmber, 0);
        y += lh + 4;
        f->draw_text(x, y, "Rest the pointer here for a tooltip.", -1, &kOffWhite, &g_no_colour, &kAmber, 0);
    }

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override {
        // The point is checked against the panel, so a pointer resting elsewhere gets no tooltip
        // from here.
        if (msg == GWM_TOOLTIP && g_app && contains_point(static_cast<i32>(p1), static_cast<i32>(p2))) {
            g_app->show_tooltip("A tooltip: black box, white text, wrapped to a third of the screen.",
                                g_gui_font);
            return 1;
        }
        if (msg == GWM_KEYDOWN && (p1 & SCAN_MASK) == SCAN_ESCAPE && g_app) {
            // The end is posted as an event, so gui_modal_loop returns in the normal way and the
            // clean-up after it still runs.
            g_app->post_event(0, GWM_END_LOOP, 0, 0);
            return 1;
        }
        return cWindow::handle_message(msg, p1, p2);
    }
};
} // namespace

int run_gui_stand_in() {
    cWindow* root = create_root_window();
    Rect full{0, 0, g_screen_width, g_screen_height};
    root->set_rect(&full);
    root->back_colour = kCharcoal;
    root->style |= GWS_NOFRAME;
    load_gui_font();
    init_mouse_cursor();
    auto* panel = new cStandInPanel(180, 150, 440, 170);
    set_focus_window(panel);
    i32 result = 0;
    gui_modal_loop(&result);
    // The windows go before the font, since the panel draws with g_gui_font.
    destroy_root_window();
    free_gui_font();
    return result;
}
