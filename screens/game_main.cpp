// Stand-in start-up: opens the main window and runs the event loop until the window is closed.
//
// Diagnostics for the end-to-end tests (environment):
//   QV_EVENT_LOG=<file>  appends every event taken from the application's ring to <file>, one
//                        "target message param1 param2" line each, and "exit" from the exit
//                        callback;
//   QV_MODE=<w>x<h>      the display mode size to assume (default 800x600);
//   QV_WINDOWED=1        a centred window instead of desktop full screen (host/window.cpp);
//   QV_GUI_STAND_IN=1    makes the display and runs the GUI toolkit's stand-in scene
//                        (screens/gui_stand_in.h) instead of the bare event loop.
#include "screens/game_main.h"

#include "engine/platform/application.h"
#include "engine/platform/app_messages.h"
#include "engine/platform/host/window.h"
#include "engine/render/display_mode.h"
#include "screens/gui_stand_in.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {
std::FILE* g_event_record = nullptr;

void record_exit() {
    if (!g_event_record) return;
    std::fputs("exit\n", g_event_record);
    std::fflush(g_event_record);
}

void paint_black(SDL_Window* window) {
    if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
}
} // namespace

int game_main(int, char**) {
    g_screen_width = 800;
    g_screen_height = 600;
    g_app_title = "Quorvane";

    int mode_w = 800, mode_h = 600;
    if (const char* mode = std::getenv("QV_MODE")) {
        int w = 0, h = 0;
        if (std::sscanf(mode, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192) {
            mode_w = w;
            mode_h = h;
        }
    }
    SDL_Window* window = create_main_window(mode_w, mode_h);
    if (!window) g_app->fatal_exit("Failed to open the main window");
    host_set_mode_size(mode_w, mode_h);

    if (const char* path = std::getenv("QV_EVENT_LOG")) g_event_record = std::fopen(path, "a");
    g_app->add_exit_callback(record_exit);

    if (std::getenv("QV_GUI_STAND_IN")) {
        select_display();
        return run_gui_stand_in();
    }

    paint_black(window);
    for (;;) {
        uintptr_t target;
        u32 message;
        intptr_t p1, p2;
        while (g_app->get_event(&target, &message, &p1, &p2)) {
            if (message == GWM_ACTIVATE && p1 == 1) paint_black(window);
            if (g_event_record) {
                std::fprintf(g_event_record, "%" PRIuPTR " %u %" PRIdPTR " %" PRIdPTR "\n", target, message,
                             p1, p2);
                std::fflush(g_event_record);
            }
        }
    }
}
