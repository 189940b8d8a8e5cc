// The game's main panel "MasterEdit" (the right-hand panel of a game): its procedure with the
// command of every button, the tool and quit helpers, and the panel's drawing: the backdrop,
// the date, cash, floor and shopper read-outs, the rating bar and the tooltips.
#pragma once

#include "gui/dialog.h"

#include "dialogs/quorvane/MasterEdit.h"

#include <string>

class cStringTable;
class cTexture;

// The commands, the panel's control ids.
constexpr i32 MASTER_DISK_OPTIONS = MASTEREDIT_DISK_OPTIONS;
constexpr i32 MASTER_FLOOR_UP = MASTEREDIT_FLOOR_UP;
constexpr i32 MASTER_FLOOR_DOWN = MASTEREDIT_FLOOR_DOWN;
constexpr i32 MASTER_BUILD_BAR = MASTEREDIT_BUILD_BAR;
constexpr i32 MASTER_DEMOLISH = MASTEREDIT_DEMOLISH;
constexpr i32 MASTER_FINANCES = MASTEREDIT_FINANCES;
constexpr i32 MASTER_MALL_INFO = MASTEREDIT_MALL_INFO;
constexpr i32 MASTER_MARKETING = MASTEREDIT_MARKETING;
constexpr i32 MASTER_PLACE_OBJECT = MASTEREDIT_PLACE_OBJECT;
constexpr i32 MASTER_DEMOGRAPHICS = MASTEREDIT_DEMOGRAPHICS;
constexpr i32 MASTER_HIRE = MASTEREDIT_HIRE;
constexpr i32 MASTER_RESEARCH = MASTEREDIT_RESEARCH;
constexpr i32 MASTER_SPEED_PAUSE = MASTEREDIT_SPEED_PAUSE;
constexpr i32 MASTER_SPEED_SLOW = MASTEREDIT_SPEED_SLOW;
constexpr i32 MASTER_SPEED_NORMAL = MASTEREDIT_SPEED_NORMAL;
constexpr i32 MASTER_SPEED_FAST = MASTEREDIT_SPEED_FAST;
constexpr i32 MASTER_NEW_SCENARIO = MASTEREDIT_NEW_SCENARIO;

// The panel's tools of the map (g_tool_mode) chosen by control id.
constexpr i32 TOOL_ID_FLOOR = 7100;
constexpr i32 TOOL_ID_WALL = 7200;

// The panel's place on the logical screen: the right-hand side, left of it the map.
constexpr i32 PANEL_X = 656;
// The rating bar: its place and height; 89 pixels at the full rating.
constexpr i32 RATING_BAR_X = 683, RATING_BAR_Y = 560, RATING_BAR_H = 15;

extern cDialog* g_master_dialog;        // not reset: run_game and the bars make and clear it
extern i8 g_saved_game_speed;           // not reset: the speed a pausing screen brings back
extern cStringTable* g_editor_strings;  // not reset: lives exactly as long as the panel
extern cTexture* g_success_texture;     // not reset: run_game loads and frees it
extern cTexture* g_sidebar_textures[3]; // not reset: run_game loads and frees them
extern u32 g_last_frame_time;           // not reset: set when a game starts and on every panel pass

bool MasterProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
// g_tool_mode from a control id (7100 floor, 7200 wall, MASTER_DEMOLISH); leaving the wall tool
// re-routes every sim, as the walls may have changed the routes.
void select_tool(cDialog* dialog, i32 id);
bool set_demolish_cursor();
// The quit question; yes ends the game after this pass (g_game_result -1) and drops the scenario.
bool quit_to_menu();
// The notice of a screen that the game does not have yet.
void not_built_yet();

// What a command of the panel does around its action.
struct MasterCommand {
    i32 id;
    const char* sound; // played before the action, null: none
    bool pauses;       // the game is paused while the action runs
};
// The command of an id, null for an id that is no command of the panel.
const MasterCommand* master_command(i32 id);

// The drawing's numbers.
// Pixels of the rating bar for a rating: clamped to 1..100, times 0.01 times 90, truncated.
i32 rating_bar_width(i32 rating);
// The editorStr id of the read-out row under a logical point, or -1 (x left of the panel, or
// between and outside the rows).
i32 readout_row_tip(i32 x, i32 y);
// The read-out texts, as drawn.
std::string date_text();
std::string cash_text();
std::string floor_text();
std::string shoppers_text();
// The tooltip of the research and marketing buttons.
std::string research_tip();
std::string marketing_tip();
