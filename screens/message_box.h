// The game's one modal notice and question box: a wrapped text over one to three picture buttons
// (yes, no, cancel), built at run time in the middle of the logical screen.
#pragma once

#include "world/world_services.h"

#include "gui/dialog.h"

constexpr i32 MSGBOX_YES_ID = 13;
constexpr i32 MSGBOX_NO_ID = 14;
constexpr i32 MSGBOX_CANCEL_ID = 15;
constexpr i32 MSGBOX_TEXT_ID = 31008;
constexpr i32 MSGBOX_BUTTON_SIZE = 28;
constexpr i32 MSGBOX_MAX_LINES = 12;
constexpr i32 MSGBOX_WRAP_WIDTH = 680; // int(0.85 x the logical screen's 800)

inline constexpr const char* MSGBOX_YES_PICTURE = "tex\\yes.tex";
inline constexpr const char* MSGBOX_NO_PICTURE = "tex\\no.tex";
inline constexpr const char* MSGBOX_CANCEL_PICTURE = "tex\\cancel.tex";

// Where the box and its buttons stand for a kind and a text, in the logical screen.
struct MessageBoxLayout {
    i32 kind = MSGBOX_OK; // the kind the box shows: the low four bits, unknown ones as OK
    i32 lines = 0;
    i32 widest = 0; // of the wrapped lines
    i32 x = 0, y = 0, w = 0, h = 0;
    i32 gap = 0;
    i32 buttons = 1;
    i32 button_id[3] = {};
    i32 button_x[3] = {}; // inside the box; all at y h - 36
};
MessageBoxLayout message_box_layout(i32 kind, const char* text);

// Builds, runs and deletes the box; answers 1 for yes or OK, 0 for no or Esc, -1 for cancel.
i32 message_box(cWindow* parent, i32 kind, const char* text);
// The same; the fourth argument is not used.
i32 message_box_ex(cWindow* parent, i32 kind, const char* text, i32 reserved);
// Ends the box with 1 for yes, 2 for cancel and 0 for any other button.
bool MessageBoxProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
