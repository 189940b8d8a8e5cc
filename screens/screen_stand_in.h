// Stand-ins that run the credits and the logo intro in the real program until the start-up and
// the main menu exist (QV_GUI_STAND_IN=credits or =intro; see game_main.cpp). Not part of the game.
#pragma once

// The credits screen over an empty root window; answers 0.
int run_credits_stand_in();
// The logo intro, with the sound manager made as the start-up makes it; answers 0.
int run_intro_stand_in();
