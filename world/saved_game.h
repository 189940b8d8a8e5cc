// Saved games: the scenario file's form holding the game in play. A scenario game keeps its
// texts and goals; free play is marked among the goals (GOAL_FREE_PLAY), so that it keeps none
// and is never won.
#pragma once

#include <string>

class cScenario;

inline constexpr const char* SAVED_GAME_FILTER = "*.sav";

// Writes the game in play with the scenario's texts and goals (null: free play) to path,
// through a temporary file in the same folder that is renamed over path only when complete, so
// that a failed save keeps the previous file whole. False with the reason.
bool write_saved_game(const char* path, cScenario* scenario, std::string* error);
// Whether the file reads whole as a saved game; the game in play and g_scenario stay as they
// are. False with the reason.
bool check_saved_game(const char* path, std::string* error);
// Reads the file into a new game, which replaces the game in play only when every part was
// read; g_scenario becomes the file's scenario, or null for free play. On failure nothing
// changes and *error says why.
bool read_saved_game(const char* path, std::string* error);
