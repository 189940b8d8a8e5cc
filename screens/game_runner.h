// One game from its first frame to its end: the game state started (or a loaded one taken
// over), the game's screen built (the view, the map's window, the main panel), the frame loop
// run until a window ends the game, and everything torn down again.
#pragma once

#include "engine/platform/types.h"

class cDialog;
class cPopulation;

// The frame loop's result slot of a game: GUI_LOOP_RUNNING while it runs; -1 ends it.
extern i32 g_game_result; // not reset: run_game's loop sets it at every start

// Runs a game and answers the final g_game_result, or 0 when it could not start (no map, or a
// scenario file that does not load: a notice is shown and nothing of the game is left).
// population: the shopper population of a new game (taken over; null: the default one);
// scenario_file: a .scn file to play (null: none); keep_state: a game state was put in play
// before the call (a loaded game), which keeps its map, research and cash.
i32 run_game(cPopulation* population, const char* scenario_file, bool keep_state);

// run_game's parts before and after its frame loop: the game started and its screen built
// (false, with a notice and nothing left, when it cannot start), and all of it torn down.
bool open_game_screen(cPopulation* population, const char* scenario_file, bool keep_state);
void close_game_screen();

// The main panel "MasterEdit" made a modeless child of the game view and kept in
// g_master_dialog; null without a view.
cDialog* open_master_panel();

// The panel's textures, each loaded when its slot is empty; freed and emptied again.
void load_hud_textures();
void free_hud_textures();
