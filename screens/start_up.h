// What the game loads once behind the loading screen and frees at shutdown: the fonts, the tool
// cursors, the catalogues and tables, the string tables, the people's looks, the cached textures
// and the selected-sim marker; the sixteen captioned loading steps; the shutdown that frees them
// (safe to run any number of times) and the game flags cleared before a game starts.
#pragma once

#include "engine/platform/types.h"

class cFont;
class cStringTable;
class cTexture;
class cVertexBuffer;

constexpr i32 LOADING_STEPS = 200;
constexpr i32 LOADING_TILES = 12;

extern cFont* g_game_font;                // the same object as g_gui_font; not reset: game_shutdown nulls it
extern i32 g_half_line_height;            // the game font's line height / 2; not reset: set once
extern cStringTable* g_store_strings;     // "StoreStr"; not reset: game_shutdown nulls it
extern cStringTable* g_tech_strings;      // "tech"; not reset: game_shutdown nulls it
extern cStringTable* g_marketing_strings; // "marketing"; not reset: game_shutdown nulls it
// The tool cursors, in this order in memory.
extern cTexture* g_cursor_build;       // not reset: game_shutdown frees and nulls it
extern cTexture* g_cursor_goods;       // not reset: game_shutdown frees and nulls it
extern cTexture* g_cursor_normal;      // not reset: game_shutdown frees and nulls it
extern cTexture* g_cursor_demolish;    // not reset: game_shutdown frees and nulls it
extern cTexture* g_sim_marker_texture; // from the texture cache; not reset: game_shutdown nulls it
extern cVertexBuffer* g_sim_marker;    // the quad over the selected sim; not reset: game_shutdown nulls it
extern cTexture* g_loading_tiles[LOADING_TILES]; // not reset: filled only while loading

// Called with every step after its frame is presented, when set (tests follow the steps).
extern void (*g_loading_progress_hook)(i32 step, const char* caption); // not reset: tests set it

void load_cursor_textures();
void load_loading_textures();
void free_loading_textures();
void draw_loading_screen();
// The step and its caption on the loading screen, then one whole frame presented.
void loading_progress(i32 step, const char* caption);
// The nine data tables in their order, each behind its step; a missing one is fatal.
void load_catalogues_in_steps();
// "Messages", "StoreStr", "tech" and "marketing" of strings.res, each only when not open yet.
void load_string_tables();
// The shadow quad, then the fifteen looks; a missing people table is fatal.
void load_person_models();
// The additive marker quad, one unit wide from height 4 to 5 above its origin (once).
void create_sim_marker();
// Every step from 10 "Initializing globals" to 200 "Finished!" (the loading screen must be open).
void run_loading_steps();

// Writes options.ini, then frees everything above and nulls each pointer; a second run frees
// nothing and writes options.ini again.
void game_shutdown();
// g_game_speed, g_tutorial_mode and g_game_started back to 0 before a menu action that may start a
// game.
void reset_game_flags();
