// The main menu and the front-end loop.
#include "screens/main_menu.h"

#include "engine/platform/application.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/dialog.h"
#include "gui/gui_messages.h"
#include "screens/credits.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "screens/game_runner.h"
#include "screens/new_game_dialog.h"
#include "screens/options_dialogs.h"
#include "screens/saved_games.h"
#include "screens/scenario_picker.h"
#include "screens/splash_tiles.h"
#include "screens/start_up.h"
#include "world/scenario.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/quorvane/splash.h"

static_assert(SPLASH_QUIT == MENU_QUIT && SPLASH_CREDITS == MENU_CREDITS &&
                  SPLASH_SCENARIO == MENU_SCENARIO && SPLASH_OPTIONS == MENU_OPTIONS &&
                  SPLASH_NEW_GAME == MENU_NEW_GAME,
              "the menu's buttons carry the choices' ids");

cTexture* g_menu_tiles[12] = {};

namespace {
// Tile order is row by row; the file names give the column digit first, then the row.
const char* const MENU_TILE_FILES[12] = {
    "splash/splash11.tex", "splash/splash21.tex", "splash/splash31.tex", "splash/splash41.tex",
    "splash/splash12.tex", "splash/splash22.tex", "splash/splash32.tex", "splash/splash42.tex",
    "splash/splash13.tex", "splash/splash23.tex", "splash/splash33.tex", "splash/splash43.tex",
};

bool quit_requested() {
    return g_app && g_app->quit_requested;
}

void destroy_scenario() {
    delete g_scenario;
    g_scenario = nullptr;
}
} // namespace

bool splashProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t) {
    if (msg < GWM_CLOSING || msg > GWM_DISABLED_HIT) return false;
    switch (msg) {
        case GWM_CLOSING:
            free_picture_tiles(g_menu_tiles);
            return true;
        case GWM_SELECT:
            dialog->end_dialog(static_cast<i32>(p1));
            return true;
        case GWM_PAINT:
            draw_picture_tiles(g_menu_tiles, 0);
            return true;
        case GWM_DISABLED_HIT:
            return true;
        default:
            return false;
    }
}

i32 run_main_menu() {
    for (i32 k = 0; k < 12; ++k) {
        delete g_menu_tiles[k];
        g_menu_tiles[k] = g_display ? g_display->load_texture(MENU_TILE_FILES[k], 0, 1) : nullptr;
    }
    const DialogRow& row = dialog_row(DIALOG_MAIN_MENU);
    cDialog* dialog = new_dialog(row);
    record_note("menu open");
    i32 choice = dialog->run_modal(row.proc);
    delete dialog;
    free_picture_tiles(g_menu_tiles); // a menu that never ran has not freed them
    return quit_requested() ? MENU_QUIT : choice;
}

void run_front_end() {
    while (!quit_requested()) {
        const i32 choice = run_main_menu();
        record_note("menu %d", choice);
        switch (choice) {
            case MENU_CREDITS:
                run_credits();
                break;
            case MENU_SCENARIO: {
                reset_game_flags();
                clear_pending_load();
                const std::string file = run_scenario_picker();
                destroy_scenario();
                // A file that does not load shows a notice and comes back here.
                if (!file.empty()) run_game(nullptr, file.c_str(), false);
                // A saved game chosen to load during the scenario.
                run_pending_loads();
                destroy_scenario();
                break;
            }
            case MENU_OPTIONS:
                reset_game_flags();
                record_note("options open");
                // A saved game chosen there is played; any other way out leads back to the menu.
                clear_pending_load();
                run_full_options_dialog(true);
                run_pending_loads();
                destroy_scenario();
                break;
            case MENU_NEW_GAME: {
                reset_game_flags();
                clear_pending_load();
                NewGameChoice game = run_new_game_dialog();
                destroy_scenario();
                if (game.road == NEW_GAME_START) run_game(game.population.release(), nullptr, false);
                // The saved game chosen there, or one chosen to load during the game.
                run_pending_loads();
                destroy_scenario();
                break;
            }
            default:
                g_tutorial_mode = 0;
                destroy_scenario();
                return;
        }
    }
}
