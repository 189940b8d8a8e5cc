// The message bar's procedure: the backdrop, the ticker's frame clock, paging and tooltips.
#include "screens/message_bar.h"

#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "screens/dialog_registry.h"
#include "screens/message.h"
#include "screens/msg_history.h"

#include <cstdio>
#include <cstring>

// Runs the strip at the bottom of the game screen as a dialog procedure: GWM_PAINT draws the
// backdrop tiles, and GWM_PAINT_OVER moves the news ticker on by the host time since its last
// call. Opening fills the string table and the tiles that tooltips and painting read. GWM_CLOSING
// or free_message_bar empties them and nulls the pointers, so either may run after the other.
// Selections page the ticker or open the history, while keys, timers and selections of other ids
// go up to the parent window.
cStringTable* g_message_bar_strings = nullptr;
cTexture* g_message_bar_textures[MESSAGE_BAR_TILES] = {};

namespace {
u32 s_ticker_clock = 0;   // host clock at the bar's last frame
bool s_in_parent = false; // a message on its way to the parent does not come back to it

void load_bar_textures() {
    for (i32 i = 0; i < MESSAGE_BAR_TILES; ++i) {
        // A tile already loaded is kept, so opening twice leaks nothing. Without a display the
        // slots stay null, and painting skips them.
        if (g_message_bar_textures[i] || !g_display) continue;
        char name[40];
        std::snprintf(name, sizeof name, "tex/main/messagebar%d.tex", i + 1);
        g_message_bar_textures[i] = g_display->load_texture(name, 0, 1);
    }
}

void free_bar_textures() {
    for (cTexture*& t : g_message_bar_textures) {
        delete t;
        t = nullptr;
    }
}

void show_tooltip_at(cDialog* bar, i32 x, i32 y) {
    if (!g_message_bar_strings || !g_app) return;
    for (cWindow* c = bar->first_child; c; c = c->next_sibling) {
        if (!c->contains_point(x, y)) continue;
        // The control's id doubles as the string id.
        const char* text = g_message_bar_strings->get(c->id);
        if (text && std::strcmp(text, "(null)") != 0) g_app->show_tooltip(text, g_gui_font);
        // The first child under the point settles the search, even when the table has no text for
        // it, so a control beneath it never lends its tooltip.
        return;
    }
}

// The game's input and commands that reach the bar belong to the game view beneath it; the
// bar's own window state (showing, moving, sizing) and its pointer input stay with the bar.
bool for_parent(u32 message) {
    switch (message) {
        case GWM_KEYDOWN:
        case GWM_KEYUP:
        case GWM_SYSKEYDOWN:
        case GWM_SYSKEYUP:
        case GWM_SELECT:
        case GWM_CHANGED:
        case GWM_TIMER:
            return true;
        default:
            return false;
    }
}
} // namespace

bool MessageBarProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        case GWM_INIT:
            // Restarting the clock keeps the first frame from counting the time before the bar
            // opened as ticker travel.
            s_ticker_clock = host_time_ms();
            if (!g_message_bar_strings) g_message_bar_strings = new cStringTable("strings.res", "message");
            load_bar_textures();
            return true;
        case GWM_CLOSING:
            delete g_message_bar_strings;
            g_message_bar_strings = nullptr;
            free_bar_textures();
            return true;
        case GWM_PAINT:
            // The tiles stand at x 0, 256 and 512 on the ticker text's own row and end at 768.
            if (g_display)
                for (i32 i = 0; i < MESSAGE_BAR_TILES; ++i)
                    if (g_message_bar_textures[i])
                        g_display->draw_sprite(g_message_bar_textures[i], 256 * i, 584, 256, 16, 0, 0, 1);
            return true;
        case GWM_PAINT_OVER: {
            const u32 now = host_time_ms();
            // Unsigned subtraction stays right when the millisecond clock wraps: from 4294967290
            // to 4 it gives 10.
            const u32 elapsed = now - s_ticker_clock;
            s_ticker_clock = now;
            message_ticker_tick(elapsed);
            return true;
        }
        case GWM_TOOLTIP:
            show_tooltip_at(bar, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        default:
            break;
    }
    // Selections are sorted apart from the switch above so that an id the bar does not know falls
    // through to the parent below.
    if (message == GWM_SELECT) {
        switch (p1) {
            case MESSAGE_BAR_OLDER:
                message_ticker_show_next();
                return true;
            case MESSAGE_BAR_NEWER:
                message_ticker_show_previous(false);
                return true;
            case MESSAGE_BAR_HISTORY:
                run_msg_history_dialog();
                return true;
            default:
                break;
        }
    }
    // Without the flag, a parent that hands the message down to its children again would bring it
    // back here without end.
    if (!for_parent(message) || !bar->parent || s_in_parent) return false;
    s_in_parent = true;
    const bool handled = bar->parent->handle_message(message, p1, p2) != 0;
    s_in_parent = false;
    return handled;
}

cDialog* open_message_bar(cWindow* parent) {
    const DialogRow& row = dialog_row(DIALOG_MESSAGE_BAR);
    auto* bar = new cDialog(parent, row.archive, row.entry);
    bar->show_modeless(row.proc);
    return bar;
}

void free_message_bar() {
    delete g_message_bar_strings;
    g_message_bar_strings = nullptr;
    free_bar_textures();
}
