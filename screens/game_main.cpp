// Stand-in start-up: opens the main window, reads the catalogues and runs the event loop until the
// window is closed.
//
// Diagnostics for the end-to-end tests (environment):
//   QV_EVENT_LOG=<file>  appends every event taken from the application's ring to <file>, one
//                        "target message param1 param2" line each, and "exit" from the exit
//                        callback;
//   QV_CHECK_GAME=1      checks the game's invariants every game day; the log names the first
//                        one a game breaks;
//   QV_MODE=<w>x<h>      the display mode to use (32-bit) instead of the options.ini choice;
//   QV_WINDOWED=1        a centred window instead of desktop full screen (host/window.cpp);
//   QV_GUI_STAND_IN=1    runs the GUI toolkit's stand-in scene (screens/gui_stand_in.h)
//                        instead of the bare event loop; =widgets the test dialog of every
//                        control type, =backdrop the 3D backdrop test dialog, =loading the loading screen
//                        (screens/widget_stand_in.h), =credits the credits, =intro the logo intro
//                        (screens/screen_stand_in.h); =catalogue every catalogue's models
//                        (screens/catalogue_stand_in.h); =mall a demo mall on the map with
//                        walking sims and the construction tools by key (screens/mall_stand_in.h);
//                        =stores the stores of every size and turn (screens/store_stand_in.h);
//                        =game a new game on the game screen (screens/game_stand_in.h);
//   QV_DISPLAY_TEST=1    the bare event loop draws the display's test scene every frame.
#include "screens/game_main.h"

#include "sim/game_loop.h"

#include "engine/platform/application.h"
#include "engine/platform/app_messages.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/host/window.h"
#include "engine/render/display.h"
#include "engine/render/display_mode.h"
#include "screens/catalogue_stand_in.h"
#include "screens/display_test_scene.h"
#include "screens/game_stand_in.h"
#include "screens/gui_stand_in.h"
#include "screens/mall_stand_in.h"
#include "screens/screen_stand_in.h"
#include "screens/store_stand_in.h"
#include "screens/widget_stand_in.h"
#include "world/catalogues.h"
#include "world/texture_cache.h"
#include "world/mall.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
std::FILE* g_event_record = nullptr;

void record_exit() {
    if (!g_event_record) return;
    std::fputs("exit\n", g_event_record);
    std::fflush(g_event_record);
}

} // namespace

int game_main(int, char**) {
    g_screen_width = 800;
    g_screen_height = 600;
    g_app_title = "Quorvane";

    static const DisplayModeSize kModes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {0, 0}};
    g_display_mode_filter = kModes;
    int mode_w = 0, mode_h = 0;
    if (const char* mode = std::getenv("QV_MODE")) std::sscanf(mode, "%dx%d", &mode_w, &mode_h);
    if (mode_w > 0 && mode_h > 0) {
        g_display_mode_count = 0;
        enumerate_displays(add_display_mode);
        i32 i = find_display_mode(g_display_modes, g_display_mode_count, g_display_modes[0].description,
                                  mode_w, mode_h, PIXEL_FORMAT_32);
        if (i < 0) g_app->fatal_exit("No display mode %dx%d", mode_w, mode_h);
        create_display(&g_display_modes[i]);
    } else {
        select_display();
    }
    g_display->set_projection(0.6108652f, 1.0f, 65500.0f);
    const char* test_scene = std::getenv("QV_DISPLAY_TEST");
    bool draw_test_scene = test_scene && *test_scene == '1';
    if (draw_test_scene) g_app->add_exit_callback(free_display_test_scene);

    if (const char* path = std::getenv("QV_EVENT_LOG")) g_event_record = std::fopen(path, "a");
    if (const char* check = std::getenv("QV_CHECK_GAME")) g_check_game = *check == '1';
    g_app->add_exit_callback(record_exit);

    if (const char* stand_in = std::getenv("QV_GUI_STAND_IN")) {
        if (std::string_view(stand_in) == "widgets") return run_widget_stand_in();
        if (std::string_view(stand_in) == "backdrop") return run_widget_stand_in("Backdrop");
        if (std::string_view(stand_in) == "loading") return run_loading_stand_in();
        if (std::string_view(stand_in) == "catalogue") return run_catalogue_stand_in();
        if (std::string_view(stand_in) == "mall") return run_mall_stand_in();
        if (std::string_view(stand_in) == "game") return run_game_stand_in();
        if (std::string_view(stand_in) == "credits") return run_credits_stand_in();
        if (std::string_view(stand_in) == "intro") return run_intro_stand_in();
        if (std::string_view(stand_in) == "stores") return run_store_stand_in();
        return run_gui_stand_in();
    }

    // Saves killed part-way leave their temporary files in the working folder, where saves go.
    remove_stale_save_files(".", ".scn");
    // The catalogues of everything the player can place; a missing table ends the program.
    load_catalogues_or_exit();
    // Every way out runs the exit callbacks: the catalogues' models and textures go with them.
    g_app->add_exit_callback([] {
        free_catalogues();
        free_texture_cache();
    });

    for (;;) {
        uintptr_t target;
        u32 message;
        intptr_t p1, p2;
        while (g_app->get_event(&target, &message, &p1, &p2)) {
            if (g_event_record) {
                std::fprintf(g_event_record, "%" PRIuPTR " %u %" PRIdPTR " %" PRIdPTR "\n", target, message,
                             p1, p2);
                std::fflush(g_event_record);
            }
        }
        if (g_display) {
            g_display->clear();
            if (draw_test_scene) draw_display_test_scene();
            g_display->present();
        }
        host_sleep_ms(20);
    }
}
