// The game screen's stand-in (see game_stand_in.h).
#include "screens/game_stand_in.h"

#include "engine/platform/string_table.h"
#include "engine/platform/application.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "gui/cursor.h"
#include "gui/font.h"
#include "gui/window.h"
#include "screens/game_runner.h"
#include "screens/message.h"
#include "screens/message_services.h"
#include "screens/screen_services.h"
#include "screens/demo_mall.h"
#include "screens/start_up.h"
#include "screens/store_bar_textures.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "sim/people_texture_set.h"
#include "sim/sim.h"
#include "sim/sim_setup.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cstdio>
#include <cstdlib>

namespace {

// QV_STAND_IN_DAYS=N (1 to 3650): the demo mall, its stores stocked, its staff's services
// researched and a few staff hired, run
// headless for N game days in the game's frame order, so that the screens open on a mall with a
// history; 0 or unset: a new game.
i32 stand_in_days() {
    const char* v = std::getenv("QV_STAND_IN_DAYS");
    if (!v) return 0;
    const long n = std::strtol(v, nullptr, 10);
    return n > 0 && n <= 3650 ? static_cast<i32>(n) : 0;
}

bool run_demo_mall_days(i32 days) {
    // The questions of the building and of those days answer no by themselves, as in a game
    // without screens, and nothing is saved.
    const i8 speed = g_game_speed;
    const u8 autosave = g_autosave;
    auto* const message_box = g_world_services.message_box;
    g_world_services.message_box = nullptr;
    cMall* mall = build_demo_mall(nullptr);
    if (mall) {
        open_demo_mall(*mall);
        g_game_speed = SPEED_FAST;
        g_autosave = 0;
        // The soak's step: 40 ms frames at the fast speed.
        for (i32 passed = 0; passed < days;) passed += advance_game(40).day_passed ? 1 : 0;
        // The ground floor, where the stores and the shoppers are, with its grid.
        g_map->current_floor = 1;
        g_map->build_grid_lines();
    }
    g_game_speed = speed;
    g_autosave = autosave;
    g_world_services.message_box = message_box;
    return mall != nullptr;
}

} // namespace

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
    // What the construction bars take from the start-up: tiles, cursors, backdrop, tips.
    cache_tile_textures();
    load_cursor_textures();
    load_store_bar_textures();
    g_store_strings = new cStringTable("strings.res", "StoreStr");
    install_game_services();
    install_screen_services();
    install_message_services();
    cLight* sun = g_display->create_light(LIGHT_DIRECTIONAL);
    const Vector3 sun_colour(0.85f, 0.82f, 0.76f), ambient(0.42f, 0.43f, 0.46f),
        sun_dir(0.55f, -0.75f, -0.35f);
    if (sun) {
        sun->set_color(&sun_colour);
        sun->set_direction(&sun_dir);
        g_display->add_light(sun);
    }
    g_display->set_ambient(&ambient);

    const i32 days = stand_in_days();
    const i32 result = run_game(nullptr, nullptr, days > 0 && run_demo_mall_days(days));

    if (sun) {
        g_display->remove_light(sun);
        delete sun;
    }
    destroy_root_window();
    delete g_messages;
    g_messages = nullptr;
    delete g_store_strings;
    g_store_strings = nullptr;
    free_store_bar_textures();
    for (cTexture** t : {&g_cursor_build, &g_cursor_goods, &g_cursor_normal, &g_cursor_demolish}) {
        delete *t;
        *t = nullptr;
    }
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
