// The game screen's stand-in (see game_stand_in.h).
#include "screens/game_stand_in.h"

#include "engine/platform/string_table.h"
#include "engine/platform/application.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "gui/cursor.h"
#include "gui/font.h"
#include "gui/window.h"
#include "screens/game_runner.h"
#include "screens/message.h"
#include "screens/message_services.h"
#include "screens/store_info_dialog.h"
#include "sim/game_loop.h"
#include "sim/people_texture_set.h"
#include "sim/sim.h"
#include "sim/sim_setup.h"
#include "world/catalogues.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include <cstdio>

int run_game_stand_in() {
    create_root_window();
    Rect full{0, 0, g_screen_width, g_screen_height};
    g_root_window->set_rect(&full);
    load_gui_font();
    init_mouse_cursor();
    load_catalogues_or_exit();
    if (const char* missing = load_sim_tables()) std::fprintf(stderr, "Failed to open %s\n", missing);
    init_sim_drawing();
    load_people_sets_or_exit();
    g_blank_texture = get_texture("tex/blank.tex", 1);
    g_messages = new cStringTable("strings.res", "Messages");
    install_game_services();
    install_message_services();
    install_store_info_services();
    cLight* sun = g_display->create_light(LIGHT_DIRECTIONAL);
    const Vector3 sun_colour(0.85f, 0.82f, 0.76f), ambient(0.42f, 0.43f, 0.46f),
        sun_dir(0.55f, -0.75f, -0.35f);
    if (sun) {
        sun->set_color(&sun_colour);
        sun->set_direction(&sun_dir);
        g_display->add_light(sun);
    }
    g_display->set_ambient(&ambient);

    const i32 result = run_game(nullptr, nullptr, false);

    if (sun) {
        g_display->remove_light(sun);
        delete sun;
    }
    destroy_root_window();
    delete g_messages;
    g_messages = nullptr;
    free_message_queue();
    free_people_sets();
    free_sim_drawing();
    free_sim_tables();
    free_catalogues();
    free_texture_cache();
    g_blank_texture = nullptr;
    free_gui_font();
    return result;
}
