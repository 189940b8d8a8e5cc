// A stand-in scene that shows the GUI toolkit in the real program until the game's own screens
// exist: a panel with text in the GUI font (a hotkey letter, colour escapes), the mouse pointer
// and a tooltip. Esc ends it.
#pragma once

// Runs the scene on the display that exists (g_display); answers the loop's result.
int run_gui_stand_in();
