// The game's start-up, its front end and its end: the display, cursors, sound and font, the
// rating picture, the loading steps behind the loading screen, the logo intro and the publisher's
// picture (both only without a command-line word), the main menu, and the shutdown.
//
// Diagnostics for the end-to-end tests (environment):
//   QV_EVENT_LOG=<file>  appends the event record (screens/event_record.h): the bare loop's
//                        events, the menu's choices and notices, and "exit" from the exit
//                        callback;
//   QV_CHECK_GAME=1      checks the game's invariants every game day; the log names the first
//                        one a game breaks;
//   QV_MODE=<w>x<h>      the display mode to use (32-bit) instead of the options.ini choice;
//   QV_WINDOWED=1        a centred window instead of desktop full screen (host/window.cpp);
//   QV_GUI_STAND_IN=1    runs the GUI toolkit's stand-in scene (screens/gui_stand_in.h)
//                        instead of the game; =widgets the test dialog of every control type,
//                        =backdrop the 3D backdrop test dialog, =loading the loading screen
//                        (screens/widget_stand_in.h), =credits the credits, =intro the logo intro
//                        (screens/screen_stand_in.h); =catalogue every catalogue's models
//                        (screens/catalogue_stand_in.h); =mall a demo mall on the map with
//                        walking sims and the construction tools by key (screens/mall_stand_in.h);
//                        =stores the stores of every size and turn (screens/store_stand_in.h);
//                        =game a new game on the game screen (screens/game_stand_in.h);
//                        =events the bare event loop over the catalogues, recording every event;
//   QV_DISPLAY_TEST=1    the bare event loop, drawing the display's test scene every frame;
//   QV_LOADING_HOLD=<n>  the loading screen stays at step n until a key is pressed.
#include "screens/game_main.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/muk_archive.h"
#include "engine/platform/sound_manager.h"
#include "engine/render/display.h"
#include "engine/render/display_mode.h"
#include "gui/cursor.h"
#include "gui/font.h"
#include "gui/loading_screen.h"
#include "gui/window.h"
#include "screens/catalogue_stand_in.h"
#include "screens/display_test_scene.h"
#include "screens/event_record.h"
#include "screens/game_stand_in.h"
#include "screens/gui_stand_in.h"
#include "screens/logo_intro.h"
#include "screens/main_menu.h"
#include "screens/message_services.h"
#include "screens/mall_stand_in.h"
#include "screens/screen_services.h"
#include "screens/screen_stand_in.h"
#include "screens/splash_tiles.h"
#include "screens/start_up.h"
#include "screens/store_stand_in.h"
#include "screens/widget_stand_in.h"
#include "sim/game_loop.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/texture_cache.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void record_exit() {
    record_note("exit");
}

bool quit_requested() {
    return g_app && g_app->quit_requested;
}

// The display mode: QV_MODE when set, else the options.ini choice.
void open_display() {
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
}

// The logical screen, 800 x 600 in every display mode, and the root window covering it.
void set_logical_screen() {
    g_screen_width = 800;
    g_screen_height = 600;
    static const DisplayModeSize kModes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {0, 0}};
    g_display_mode_filter = kModes;
    g_app_title = "Quorvane";
    cWindow* root = create_root_window();
    root->w = 800;
    root->update_screen_rect();
    root->h = 600;
    root->update_screen_rect();
    root->style |= GWS_NOFRAME;
    root->back_colour = Vector3(0, 0, 0);
}

i32 s_loading_hold = -1;

// QV_LOADING_HOLD: the frame of that step is drawn again until a key comes.
void hold_loading_step(i32 step, const char*) {
    record_note("loading %d", step);
    if (step != s_loading_hold) return;
    for (bool held = true; held && !quit_requested();) {
        uintptr_t target;
        u32 message;
        intptr_t p1, p2;
        while (g_app->get_event(&target, &message, &p1, &p2))
            if (message == GWM_KEYDOWN) held = false;
        if (g_display) {
            g_display->clear();
            draw_loading_screen();
            if (g_loading.dialog) g_loading.dialog->draw();
            g_display->present();
        }
        host_sleep_ms(20);
    }
}

// The bare event loop over the catalogues: the input tests' and the display test's program.
int run_event_loop(bool draw_test_scene) {
    if (draw_test_scene) g_app->add_exit_callback(free_display_test_scene);
    // Saves killed part-way leave their temporary files in the working folder, where saves go.
    remove_stale_save_files(".", ".scn");
    load_catalogues_or_exit();
    g_app->add_exit_callback([] {
        free_catalogues();
        free_texture_cache();
    });
    while (!quit_requested()) {
        uintptr_t target;
        u32 message;
        intptr_t p1, p2;
        while (g_app->get_event(&target, &message, &p1, &p2)) record_event(target, message, p1, p2);
        if (g_display) {
            g_display->clear();
            if (draw_test_scene) draw_display_test_scene();
            g_display->present();
        }
        host_sleep_ms(20);
    }
    return 0;
}

int run_stand_in(std::string_view name) {
    if (name == "widgets") return run_widget_stand_in();
    if (name == "backdrop") return run_widget_stand_in("Backdrop");
    if (name == "loading") return run_loading_stand_in();
    if (name == "catalogue") return run_catalogue_stand_in();
    if (name == "mall") return run_mall_stand_in();
    if (name == "game") return run_game_stand_in();
    if (name == "credits") return run_credits_stand_in();
    if (name == "intro") return run_intro_stand_in();
    if (name == "stores") return run_store_stand_in();
    if (name == "events") return run_event_loop(false);
    return run_gui_stand_in();
}

} // namespace

int game_main(int argc, char**) {
    open_event_record();
    if (const char* check = std::getenv("QV_CHECK_GAME")) g_check_game = *check == '1';
    g_app->add_exit_callback(record_exit);

    const char* stand_in = std::getenv("QV_GUI_STAND_IN");
    const char* test_scene = std::getenv("QV_DISPLAY_TEST");
    if (stand_in || (test_scene && *test_scene == '1')) {
        // The stand-ins keep the logical screen of their own making.
        g_screen_width = 800;
        g_screen_height = 600;
        static const DisplayModeSize kModes[] = {{800, 600}, {1024, 768}, {1280, 1024}, {0, 0}};
        g_display_mode_filter = kModes;
        g_app_title = "Quorvane";
        open_display();
        g_display->set_projection(0.6108653f, 1.0f, 65500.0f);
        return stand_in ? run_stand_in(stand_in) : run_event_loop(true);
    }

    set_logical_screen();
    open_display();
    g_display->set_projection(0.6108653f, 1.0f, 65500.0f); // 35 degrees
    load_cursor_textures();
    init_mouse_cursor();
    set_cursor_hotspot(1, 1);
    create_sound_manager(22050, 2, 1);
    g_game_font = load_gui_font("font.fnt");
    init_base_dirs(nullptr);
    g_app->add_exit_callback(game_shutdown);
    install_game_services();
    install_screen_services();
    install_message_services();

    show_splash_tiles("splash/esrb");

    if (event_record_open()) g_loading_progress_hook = hold_loading_step;
    if (const char* hold = std::getenv("QV_LOADING_HOLD")) s_loading_hold = std::atoi(hold);

    load_loading_textures();
    loading_screen_open(g_root_window, "Initializing...", LOADING_STEPS, 0, 1, 1);
    if (g_game_font) g_half_line_height = g_game_font->line_height() / 2;
    run_loading_steps();
    free_loading_textures();
    close_all_archives();

    // Any command-line word skips the intro and the publisher's picture.
    if (argc <= 1 && !quit_requested()) {
        record_note("intro");
        run_logo_intro();
        if (!quit_requested()) show_splash_tiles("tex/brenmor");
    }
    if (!quit_requested()) run_front_end();

    game_shutdown();
    destroy_root_window();
    return 0;
}
