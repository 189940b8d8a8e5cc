// The game-wide values the world reads and keeps: the current game, the settings the screens
// set (options, sound volumes, difficulty), this month's spending totals and the dirt count.
// They live here, the lowest library that uses them; the simulation and the screens write them.
#pragma once

#include "engine/platform/types.h"

class cMall;
class cMap;
class cTexture;
class cStringTable;

extern cMall* g_mall; // reset by replace_mall; the game in play, null between games
extern cMap* g_map;   // its map, null between games and while a game state is read

// This month's spending by kind; the month end turns them into the statement. Only the money
// door (world/ledger.h) moves them, beside the cash; the game-state reader sets them.
extern i32 g_month_construction;
extern i32 g_month_marketing;
extern i32 g_month_events;
extern i32 g_month_research;
extern i32 g_month_other;
extern i32 g_month_loan_interest; // interest paid with this month's repayments (not saved)

extern i32 g_dirt_count; // cells that carry dirt

// Settings of the game flow.
extern i32 g_starting_money;    // starting cash of a new mall
extern u8 g_difficulty;         // 0 easy, 1 normal, 2 hard
extern u8 g_grid_lines;         // [Options] "Grid On/Off"
extern u8 g_multi_floor_render; // [Options] MultiFloorRender
extern i32 g_volume_wav;        // 0..10000; sounds play at the setting - 10000
extern i32 g_volume_ambient;
extern u8 g_tutorial_mode;
extern u8 g_game_started;  // 1 once the game has begun (saved with the game)
extern u8 g_random_events; // 1 while random people events happen

extern cTexture* g_blank_texture; // "tex/blank.tex", loaded at start-up
extern cStringTable* g_messages;  // the "Messages" table of strings.res; null until loaded

// What a library's reset puts back: the state of one game, which a game that starts or ends
// gives up (the settings and the tables read at start-up stay), or everything to its start-up
// value, as between tests.
enum ResetScope : u8 { RESET_GAME, RESET_ALL };

// The world's globals back to their values before any game: the game in play deleted (with its
// map, scenario and pending undo), the month's totals, the dirt count, the id counters and the
// tools' state; with RESET_ALL also the settings, the services, the object operations, the
// catalogues and the tile textures. Every mutable global of the world is reset here or says
// beside its declaration why not (the layering test reads both).
void reset_world_globals(ResetScope scope);
