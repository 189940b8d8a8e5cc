// The main menu over its twelve-tile picture and the front-end loop that carries out its choices
// until the player quits.
#pragma once

#include "engine/platform/types.h"

class cDialog;
class cTexture;

// The choices: the ids of the menu's buttons.
constexpr i32 MENU_QUIT = 500;
constexpr i32 MENU_CREDITS = 501;
constexpr i32 MENU_SCENARIO = 502;
constexpr i32 MENU_OPTIONS = 503;
constexpr i32 MENU_NEW_GAME = 504;

// The menu picture, splash/splash<column><row>.tex; loaded while the menu is open.
extern cTexture* g_menu_tiles[12]; // not reset: emptied when the menu closes

// Runs the menu modally; the id of the pressed button (MENU_QUIT when the program is asked to
// quit).
i32 run_main_menu();
bool splashProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
// The menu and its choices, again and again, until Quit or a quit request.
void run_front_end();
