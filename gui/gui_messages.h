// Every message code windows exchange: the raw input numbers and engine codes of the platform
// layer (app_messages.h) and the toolkit's own codes from 1024 up. A message carries two
// pointer-sized parameters, since several carry pointers (owner-draw records, texts, lists),
// and handle_message answers pointer-sized too (item texts come back that way).
#pragma once

#include "engine/platform/app_messages.h"

// Window style bits shared by all windows; the low 16 bits belong to the window's class.
constexpr u32 GWS_MODELESS = 0x00200000;
constexpr u32 GWS_WAS_DISABLED = 0x00400000; // set while a dialog hides its controls
constexpr u32 GWS_WAS_HIDDEN = 0x00800000;   // set while a dialog hides its controls
constexpr u32 GWS_CONTROL = 0x01000000;
constexpr u32 GWS_MODAL = 0x02000000;
constexpr u32 GWS_HIDDEN = 0x04000000;
constexpr u32 GWS_NOTAB = 0x08000000;
constexpr u32 GWS_NOINPUT = 0x10000000;
constexpr u32 GWS_DISABLED = 0x30000000; // GWS_NOINPUT plus the disabled mark 0x20000000
constexpr u32 GWS_NOFRAME = 0x40000000;
constexpr u32 GWS_HAS_FOCUS = 0x80000000; // a widget holding the keyboard focus

// Toolkit messages (sender and parameters in the comments).
constexpr u32 GWM_INIT = 1024;         // a dialog to its controls, then itself, when it opens
constexpr u32 GWM_CLOSING = 1025;      // a dialog to its procedure when it ends
constexpr u32 GWM_LOOP_ENDED = 1026;   // a loop to the root window when a GWM_END_LOOP set its result
constexpr u32 GWM_END_LOOP = 1027;     // posted; p1 = result; ends the innermost running loop
constexpr u32 GWM_SELECT = 1028;       // control to parent: p1 = control id, p2 = value
constexpr u32 GWM_CHANGED = 1029;      // control to parent: p1 = control id, p2 = value
constexpr u32 GWM_SETFOCUS = 1030;     // p1 = the window that had the focus
constexpr u32 GWM_KILLFOCUS = 1031;    // p1 = the window that gets it
constexpr u32 GWM_FOCUS_NEXT = 1032;   // command to a dialog: focus the next control
constexpr u32 GWM_FOCUS_CHILD = 1033;  // command to a dialog: p1 = control id to focus
constexpr u32 GWM_MOUSEENTER = 1034;   // to the top-level window now under the pointer: x, y
constexpr u32 GWM_MOUSELEAVE = 1035;   // to the top-level window the pointer left: x, y
constexpr u32 GWM_HOTKEY = 1036;       // a dialog to its focused control: act as if clicked
constexpr u32 GWM_PAINT = 1037;        // a dialog to its procedure before its background
constexpr u32 GWM_PAINT_OVER = 1038;   // a visible dialog to its procedure every pass
constexpr u32 GWM_ENABLE = 1039;       // clears GWS_DISABLED
constexpr u32 GWM_DISABLE = 1040;      // sets GWS_DISABLED
constexpr u32 GWM_DISABLED_HIT = 1041; // p1 = control id whose hotkey was pressed while disabled
constexpr u32 GWM_OWNERDRAW = 1042;    // p1 = control id, p2 = OwnerDrawInfo*
constexpr u32 GWM_RCLICK = 1043;       // list box to parent: p1 = list id, p2 = row
constexpr u32 GWM_SHOW = 1044;         // p1 not 0 shows, 0 hides
constexpr u32 GWM_MOVE = 1045;         // p1, p2 = new x, y relative to the parent
constexpr u32 GWM_SIZE = 1046;         // p1, p2 = new width, height
// GWM_ACTIVATE (1047) comes from app_messages.h.
constexpr u32 GWM_OPENED = 1049; // a dialog to its procedure when its opening animation finished

// Control commands; each widget class gives them its own meaning.
constexpr u32 GWM_GETVALUE = 1281;
constexpr u32 GWM_SETVALUE = 1282;
constexpr u32 GWM_SETDATA = 1283;
constexpr u32 GWM_SETNUMBER = 1284;
constexpr u32 GWM_ADDITEM = 1285;
constexpr u32 GWM_GETCOUNT = 1286;
constexpr u32 GWM_CLEAR = 1287;
constexpr u32 GWM_FINDPREFIX = 1288;
constexpr u32 GWM_SETROWS = 1289;
constexpr u32 GWM_GETITEMTEXT = 1296;
constexpr u32 GWM_ITEMATPOINT = 1297;

// GWM_TIMER (4096) and GWM_TOOLTIP (4097) come from app_messages.h.

// The result of a loop that is still running.
constexpr i32 GUI_LOOP_RUNNING = -999999;
// The result of every loop that ends because the program was asked to quit (the window's close,
// Alt+F4, a termination signal): it reads as a cancel.
constexpr i32 GUI_LOOP_QUIT = -1;

// Pointer moves and button presses and releases (double clicks and the wheel excluded): the
// messages routed by the pointer's position and tracked for hover.
constexpr bool is_pointer_message(u32 msg) {
    return msg == GWM_MOUSEMOVE || msg == GWM_LBUTTONDOWN || msg == GWM_LBUTTONUP || msg == GWM_RBUTTONDOWN ||
           msg == GWM_RBUTTONUP || msg == GWM_MBUTTONDOWN || msg == GWM_MBUTTONUP;
}
