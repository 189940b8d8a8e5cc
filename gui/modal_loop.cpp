// The frame loop every screen and modal dialog runs: a pass takes at most four events, then
// updates, draws and presents the window tree, and lasts at least 25 ms; a quit request ends it.
#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"
#include "engine/render/display.h"
#include "gui/caret.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/gui_messages.h"

namespace {
constexpr int EVENTS_PER_PASS = 4;
constexpr u32 PASS_MS = 25;
} // namespace

i32 gui_modal_loop(i32* result) {
    g_gui_frame_time = host_time_ms();
    *result = GUI_LOOP_RUNNING;
    if (g_app) g_app->flush_input();
    while (*result == GUI_LOOP_RUNNING) {
        // A quit request ends every loop, the innermost first, so each screen closes and frees
        // what it holds on its ordinary way out.
        if (g_app && g_app->quit_requested) {
            *result = GUI_LOOP_QUIT;
            break;
        }
        for (int taken = 0; g_app && taken < EVENTS_PER_PASS; ++taken) {
            uintptr_t target = 0;
            u32 msg = 0;
            intptr_t p1 = 0, p2 = 0;
            if (!g_app->get_event(&target, &msg, &p1, &p2)) break;
            if (msg == GWM_END_LOOP) {
                *result = static_cast<i32>(p1);
                dispatch_gui_message(g_root_window, GWM_LOOP_ENDED, 0, 0);
            }
            dispatch_gui_message(reinterpret_cast<cWindow*>(target), msg, p1, p2);
        }
        u32 now = host_time_ms();
        u32 dt = now - g_gui_frame_time;
        g_gui_frame_time = now;
        if (g_display) g_display->clear();
        if (g_root_window) {
            g_root_window->update(dt);
            g_root_window->draw();
        }
        caret_frame();
        draw_mouse_cursor(dt);
        if (g_display) g_display->present();
        u32 spent = host_time_ms() - g_gui_frame_time;
        if (spent < PASS_MS) host_sleep_ms(PASS_MS - spent);
    }
    if (g_app) g_app->flush_input();
    return *result;
}
