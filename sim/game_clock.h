// The settings of the game flow that the daily tick reads: the game speed and the autosave
// option (the screens set them), and the autosave itself.
#pragma once

#include "engine/platform/types.h"

// SPEED_PAUSED 0 to SPEED_FAST 3.
extern i8 g_game_speed;
// [Options] autosave: save the game at every month end.
extern u8 g_autosave;

inline constexpr const char* AUTOSAVE_FILE = "autosave.sav";

// Writes the game to a temporary file and only then moves it over autosave.sav, so that a
// failed write leaves the last autosave in place; a failure is posted as news (Messages 1104)
// and answered false.
bool autosave_game();
