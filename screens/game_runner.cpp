// One game from start to end (see game_runner.h).
#include "screens/game_runner.h"

#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/timer.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/dispatch.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "screens/game_view.h"
#include "screens/message_bar.h"
#include "screens/map_window.h"
#include "screens/master_panel.h"
#include "screens/place_object_bar.h"
#include "screens/store_bar.h"
#include "screens/tutorial.h"
#include "sim/game_loop.h"
#include "strings/messages_ids.h"
#include "world/map.h"
#include "world/mall.h"
#include "world/scenario.h"
#include "world/world_globals.h"
#include "engine/platform/string_table.h"
#include "world/world_services.h"

#include <string>

i32 g_game_result = 0;

namespace {

constexpr const char* SIDEBAR_FILES[3] = {"tex/main/sidebar1.tex", "tex/main/sidebar2.tex",
                                          "tex/main/sidebar3.tex"};
constexpr const char* SUCCESS_FILE = "tex/success.tex";
constexpr i32 MAP_Z_LAYER = -2; // behind every dialog of the view

cMapWindow* s_map_window = nullptr; // the map's window of the game screen

cTexture* load_hud(const char* file) {
    return g_display ? g_display->load_texture(file, 0, 1) : nullptr;
}

// The map's window joins the view, behind the panels.
cMapWindow* show_map(cGameView* view) {
    auto* w = new cMapWindow(view, g_map);
    w->z_layer = MAP_Z_LAYER;
    w->raise();
    return w;
}

} // namespace

void load_hud_textures() {
    for (i32 i = 0; i < 3; ++i)
        if (!g_sidebar_textures[i]) g_sidebar_textures[i] = load_hud(SIDEBAR_FILES[i]);
}

void free_hud_textures() {
    for (cTexture*& t : g_sidebar_textures) {
        delete t;
        t = nullptr;
    }
}

cDialog* open_master_panel() {
    if (!g_game_view) return nullptr;
    const DialogRow& panel = dialog_row(DIALOG_MASTER_EDIT);
    g_master_dialog = new cDialog(g_game_view, panel.archive, panel.entry);
    g_master_dialog->show_modeless(panel.proc);
    return g_master_dialog;
}

bool open_game_screen(cPopulation* population, const char* scenario_file, bool keep_state) {
    if (keep_state) {
        if (!start_loaded_game()) {
            world_message_box(MSGBOX_OK, MSG_MAP_FAILED);
            return false;
        }
    } else {
        // Whether the game counts as started is the front end's to say before the game (a new
        // game starts unstarted), not the game state's reset.
        const u8 started = g_game_started;
        start_new_game(nullptr, population);
        g_game_started = started;
    }
    if (!g_map) {
        world_message_box(MSGBOX_OK, MSG_MAP_FAILED);
        return false;
    }
    load_hud_textures();
    g_game_view = new cGameView;
    g_last_frame_time = host_time_ms();
    // The game's end by the scenario's decision comes through the world's services.
    g_world_services.end_game = [] { g_game_result = -1; };

    if (scenario_file) {
        delete g_scenario;
        g_scenario = new cScenario;
        std::string error;
        // A scenario that does not load leaves the new game in play; the player is told and
        // goes back to the caller with nothing of the game left.
        if (!g_scenario->load(scenario_file, &error)) {
            cLog::printf(g_app ? g_app->log : nullptr, "Scenario %s: %s\n", scenario_file, error.c_str());
            delete g_scenario;
            g_scenario = nullptr;
            close_game_screen();
            world_message_box(MSGBOX_OK, MSG_SCENARIO_FAILED);
            return false;
        }
        start_loaded_game();
        g_map->rebuild_all_rows();
    }
    s_map_window = show_map(g_game_view);

    // The tip timer of the view (cGameView answers its GWM_TIMER).
    new cTimer(reinterpret_cast<uintptr_t>(g_game_view), TIP_PERIOD_MS);
    open_master_panel();
    open_message_bar(g_game_view);
    if (g_tutorial_mode) start_tutorial();
    g_success_texture = load_hud(SUCCESS_FILE);
    set_focus_window(g_game_view);
    return true;
}

void close_game_screen() {
    // In the order that keeps every pointer valid: the timers, the panel's pointers and
    // textures, the map's window (which points at the map), the game state with its map, then
    // the view with the panels left in it.
    if (g_game_view) remove_timers(reinterpret_cast<uintptr_t>(g_game_view));
    g_master_dialog = nullptr;
    free_tutorial_script();
    // A goods panel open at the end goes with the view.
    reset_store_bar_state();
    reset_place_object_bar_state();
    free_hud_textures();
    delete g_success_texture;
    g_success_texture = nullptr;
    delete s_map_window;
    s_map_window = nullptr;
    finish_game();
    delete g_game_view;
    g_game_view = nullptr;
    free_message_bar();
    // The panel goes with the view without its closing message; its table goes here.
    delete g_editor_strings;
    g_editor_strings = nullptr;
}

i32 run_game(cPopulation* population, const char* scenario_file, bool keep_state) {
    if (!open_game_screen(population, scenario_file, keep_state)) return 0;
    record_note("game open");
    if (g_scenario) world_message_box(MSGBOX_OK, -1, g_scenario->description ? g_scenario->description : "");
    gui_modal_loop(&g_game_result);
    close_game_screen();
    record_note("game over %d", g_game_result);
    return g_game_result;
}
