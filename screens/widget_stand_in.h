// Stand-ins that show the toolkit's dialogs in the real program until the game's own screens
// exist (QV_GUI_STAND_IN=widgets, =backdrop or =loading; see game_main.cpp). Not part of the game.
#pragma once

#include "gui/dialog.h"

// A test dialog of test.res run modally: "Widgets" (every control type; Esc or OK ends it) or
// "Backdrop" (a 3D backdrop with a 3D button; Esc or Close ends it).
int run_widget_stand_in(const char* entry = "Widgets");
// The loading screen over its picture, stepping from 0 to 200; with QV_LOADING_HOLD=<percent>
// it stops at that percentage until Esc or the window's close.
int run_loading_stand_in();
// The procedure of both test dialogs: fills the Widgets controls and ends on OK or Close.
bool WidgetsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
