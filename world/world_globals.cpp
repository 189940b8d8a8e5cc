// The game-wide values the world reads and keeps, and the object operations' defaults.
#include "world/world_globals.h"

#include "world/object_ops.h"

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
i32 g_volume_wav = 10000;
i32 g_volume_ambient = 10000;
u8 g_tutorial_mode = 0;
u8 g_game_started = 1;
u8 g_random_events = 1;

cTexture* g_blank_texture = nullptr;
cStringTable* g_messages = nullptr;

WorldObjectOps g_world_object_ops = {};
