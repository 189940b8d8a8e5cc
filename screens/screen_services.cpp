// The start-up's answers to the world's and the simulation's services.
#include "screens/screen_services.h"
#include "screens/tutorial.h"

#include "engine/platform/application.h"
#include "engine/platform/sound_manager.h"
#include "gui/cursor.h"
#include "screens/ads_dialog.h"
#include "screens/ambient_sound.h"
#include "screens/saved_games.h"
#include "screens/shopper_info_panel.h"
#include "gui/dialog.h"
#include "screens/store_info_dialog.h"
#include "sim/sim_services.h"
#include "world/world_globals.h"
#include "world/world_services.h"

void pump_messages_while_loading() {
    if (!g_app) return;
    g_app->pump_without_pause();
    g_app->run_idle_if_due();
}

void install_screen_services() {
    g_world_services.pump_messages_while_loading = pump_messages_while_loading;
    g_sim_services.pump_messages = pump_messages_while_loading;
    // Volumes are settings of 0..10000 played in hundredths of a decibel below full.
    g_sim_services.play_sound = [](const char* path) {
        if (g_sound && path) g_sound->play(path, 0, g_volume_wav - 10000, 0);
    };
    g_sim_services.close_tooltip = remove_tooltip;
    g_sim_services.save_game = save_game_service;
    g_world_services.run_ads_dialog = run_ads_dialog;
    g_world_services.ambient_sound_at = play_ambient_sound_at;
    g_world_services.pick_sim_at = pick_sim_at;
    // The texture lists of the build bar: the list box takes the rows and shows the chosen one.
    g_world_services.set_list_control = [](cDialog* dialog, i32 control_id, cList* list, i32 selected) {
        if (!dialog) {
            delete list;
            return;
        }
        if (dialog->set_list(control_id, list)) dialog->set_value(control_id, selected);
    };
    install_store_info_services();
    install_tutorial_services();
}
