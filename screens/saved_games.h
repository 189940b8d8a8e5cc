// Saving and loading games from the screens: the file dialog for "*.sav", the write with the
// reason of a failure shown to the player, a chosen game read through once before anything
// ends, and the front end's start of the loaded game.
#pragma once

#include <string>

// Writes the game in play, with the scenario in play, to path. A failure is logged and shown to
// the player with its reason; the previous file at path stays whole. Whether it was written.
bool save_game_as(const char* path);
// The simulation's save (the month-end autosave): as save_game_as, without the notice, which
// the autosave gives as news.
bool save_game_service(const char* path);
// Save: the file dialog in save mode (which asks before replacing a file), then the write.
// Whether a game was written.
bool run_save_game();
// Load: the file dialog in load mode, then the chosen file read through once with the game in
// play (or the menu) untouched. A file that reads becomes the game the front end loads next
// and true is answered; one that does not shows why and answers false.
bool choose_game_to_load();
// Whether a chosen game waits for the front end; forgetting it.
bool game_load_pending();
void clear_pending_load();
// The front end's road of loaded games: while a game waits, it is read into a fresh game that
// replaces nothing else and played with run_game(keep_state); a game that ends by loading
// another leads to that one. A file that no longer reads shows why and leads back.
void run_pending_loads();
