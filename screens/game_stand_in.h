// The game screen before the front end exists: the start-up's minimum and one new game through
// run_game (QV_GUI_STAND_IN=game). Not part of the game.
#pragma once

int run_game_stand_in();
