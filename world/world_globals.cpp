// The game-wide values the world reads and keeps, the object operations' defaults, and the
// world's reset.
#include "world/world_globals.h"

#include "world/atrium.h"
#include "world/catalogues.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/ledger.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/object_ops.h"
#include "world/scenario.h"
#include "world/special.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/wall_tool.h"
#include "world/world_services.h"

// Holds one definition of each shared value, set to its start-up state, and a reset that returns
// to that state in two stages. The first stage ends the game in play and clears its totals, id
// counters and tool state. The second, for a full reset, also restores settings and empties the
// service tables.
cMall* g_mall = nullptr;
cMap* g_map = nullptr;

i32 g_month_construction = 0;
i32 g_month_marketing = 0;
i32 g_month_events = 0;
i32 g_month_research = 0;
i32 g_month_other = 0;
i32 g_month_loan_interest = 0;

i32 g_dirt_count = 0;

i32 g_starting_money = 1000000;
u8 g_difficulty = 1;
u8 g_grid_lines = 1;
u8 g_multi_floor_render = 0;
// Sounds play at the setting minus 10000, so this start value gives 0 and a setting of 0 gives
// -10000.
i32 g_volume_wav = 10000;
i32 g_volume_ambient = 10000;
u8 g_tutorial_mode = 0;
u8 g_game_started = 1;
u8 g_random_events = 1;

cTexture* g_blank_texture = nullptr;
cStringTable* g_messages = nullptr;

WorldObjectOps g_world_object_ops = {};

void reset_world_globals(ResetScope scope) {
    delete g_scenario;
    g_scenario = nullptr;
    replace_mall(nullptr); // drops the undo too
    // Relies on replace_mall leaving g_map null once the mall's own map is gone; delete then does
    // nothing, where a stale pointer would be freed twice.
    delete g_map;          // a map made without a mall
    g_map = nullptr;
    clear_undo_action();
    g_month_construction = g_month_marketing = g_month_events = g_month_research = g_month_other = 0;
    g_dirt_count = 0;
    g_month_loan_interest = 0;
    g_ledger.clear();
    g_next_store_id = 100;
    g_next_special_id = FIRST_SPECIAL_ID;
    g_game_started = 1;
    g_random_events = 1;
    cAtrium::s_loading_map = nullptr;
    cLift::s_loading_map = nullptr;
    cSpecial::s_loading_map = nullptr;
    g_tool_mode = TOOL_NONE;
    g_map_mouse_x = g_map_mouse_y = 0;
    g_map_last_x = g_map_last_y = 0;
    g_wall_drag_side = -1;
    g_floor_tool_kind = TILE_KIND_WALKWAY;
    g_entrance_rotated = 0;
    g_one_sided_walls = 0;
    if (scope == RESET_GAME) return;
    free_catalogues();
    free_texture_cache();
    // Emptied only after the game is deleted: from here each world_ call gives its null default,
    // so world_free_sim_records would do nothing.
    g_world_services = {};
    g_world_object_ops = {};
    cLift::s_mark_footprint = nullptr;
    g_demolish_sound = nullptr;
    // These repeat the initializers above, so a changed default must be changed in both places.
    g_starting_money = 1000000;
    g_difficulty = 1;
    g_grid_lines = 1;
    g_multi_floor_render = 0;
    g_volume_wav = g_volume_ambient = 10000;
    g_tutorial_mode = 0;
    g_scenario_picker_open = 0;
    g_blank_texture = nullptr;
    g_messages = nullptr;
}
