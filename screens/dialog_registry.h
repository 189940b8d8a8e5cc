// Every dialog the game opens from a dialog entry of a .res archive, one row each: the archive,
// the entry, its procedure, whether it runs modally, and the generated table of its named
// controls. Screens open their dialogs through their rows (new_dialog), so that the table is the
// list of what the game opens; tests/screens/dialog_registry_test.cpp loads every row's entry
// from the built data, holds it to the generated ids and kinds, and opens and closes it headless.
//
// A new screen adds its row:
//   1. its source content/dialogs/<archive stem>/<Entry>.dialog, listed in that folder's
//      qv_res_entries; the build writes "dialogs/<archive stem>/<Entry>.h" with its control ids;
//   2. its procedure declared in the screen's header;
//   3. an id before DIALOG_COUNT below and its row at that place in dialog_registry.cpp,
//      DIALOG_ROW(archive, Entry, PREFIX, procedure, modal) with PREFIX the header's prefix;
//   4. the screen opens it with new_dialog(dialog_row(id)) and runs it with the row's procedure.
// The registry test then covers it with no more code; a screen whose dialog needs more than its
// procedure to open (a child window, data) still opens with the procedure alone there.
#pragma once

#include "gui/dialog.h"

#include <span>

enum DialogId : u8 {
    DIALOG_WIDGETS,     // the toolkit's test dialog of every control type (stand-in)
    DIALOG_BACKDROP,    // the toolkit's test of a 3D backdrop and a 3D button (stand-in)
    DIALOG_CREDITS,     // the credits screen
    DIALOG_NEW_GAME,    // the new-game screen
    DIALOG_SET_DEMO,    // the shopper population screen, opened by the new-game screen
    DIALOG_MESSAGE_BAR, // the news ticker's strip (modeless)
    DIALOG_MSG_HISTORY, // the message history
    DIALOG_MASTER_EDIT, // the game's main panel, modeless, a child of the game view
    // The finance screens (the balance sheet; the cash, value and income charts), the rating
    // history and the mall information.
    DIALOG_FIN_BALANCE,
    DIALOG_FIN_CASH,
    DIALOG_FIN_VALUE,
    DIALOG_FIN_INCOME,
    DIALOG_RATING,
    DIALOG_MALL_INFO,
    DIALOG_MAIN_MENU, // the main menu
    DIALOG_HIRE,      // the hire dialog
    DIALOG_PICK_TECH, // the research picker
    DIALOG_DEMO_INFO, // the shopper demographics
    // The options of the front end and of a game, and their sound and video settings.
    DIALOG_FULL_OPTIONS,
    DIALOG_DISK_OPTIONS,
    DIALOG_SOUND_OPTIONS,
    DIALOG_VIDEO_OPTIONS,
    DIALOG_ADS,          // the marketing screen
    DIALOG_SHOPPER_INFO, // the shopper panel (modeless)
    DIALOG_BUILD_BAR,    // the build bar, modeless, a child of the game view
    DIALOG_STORE_BAR,    // the store bar, modeless, a child of the game view
    // The store bar's goods panels, modeless, in the order of its category buttons.
    DIALOG_GOODS_APPAREL,
    DIALOG_GOODS_ELECTRONICS,
    DIALOG_GOODS_ENTERTAINMENT,
    DIALOG_GOODS_HOME,
    DIALOG_GOODS_HEALTH,
    DIALOG_GOODS_FOOD,
    DIALOG_GOODS_SERVICES,
    DIALOG_GOODS_SPECIALS,
    DIALOG_STORE_INFO,    // the store information
    DIALOG_STORE_DISPLAY, // the store appearance, opened by the store information
    DIALOG_SPECIAL_INFO,  // the special information
    DIALOG_PLACE_OBJECT,  // the scenery bar, modeless, a child of the game view
    DIALOG_SCENARIO_LOAD, // the scenario picker
    DIALOG_NEW_SCENARIO,  // the scenario editor
    DIALOG_TUTORIAL,      // the tutorial's panel over a tutorial game
    DIALOG_COUNT
};

struct DialogRow {
    DialogId id;
    const char* archive; // in the data folder
    const char* entry;
    DialogProc proc;
    bool modal; // run_modal, else show_modeless
    // The generated <PREFIX>_CONTROL_TABLE: {control id, control type of the entry}.
    const int (*controls)[2];
    int control_count;
    i32 escape_answer = 0; // what run_modal answers when the player presses Esc
};

// The rows, in DialogId order.
std::span<const DialogRow> dialog_registry();
const DialogRow& dialog_row(DialogId id);
// The row of an archive's entry (names compared without case), or null.
const DialogRow* find_dialog(const char* archive, const char* entry);
// The row's dialog, built from its entry with no parent (a missing entry is fatal, as for any
// dialog); the caller runs it with the row's procedure.
cDialog* new_dialog(const DialogRow& row);
