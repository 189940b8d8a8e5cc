// Routing of messages to windows, the focus and capture globals, the frame loop and the engine
// texts of "win.res".
#pragma once

#include "gui/window.h"

#include <vector>

class cStringTable;

extern cWindow* g_focus_window;   // the top-level window that receives input; null at start
extern cWindow* g_capture_window; // takes all input; the root window stands for none
extern cWindow* g_hover_window;   // the top-level window last found under the pointer
// The running modal dialogs, in the order they started (borrowed); the last is the top.
extern std::vector<cWindow*> g_focus_stack;
extern u32 g_gui_frame_time; // clock ms at the start of the current pass
// The engine texts, the table "WindowMess" of "win.res"; null until the first window is built.
extern cStringTable* g_window_messages;

// One message: to the target; else to the capture window; else, for pointer messages, after
// tracking the hover and moving the focus between top-level windows, to the focus window.
// Answers the receiver's answer, 0 when nobody received it.
intptr_t dispatch_gui_message(cWindow* target, u32 msg, intptr_t p1, intptr_t p2);
// To the capture window when there is one, else to target, else to the focus window.
intptr_t deliver_to_focus(cWindow* target, u32 msg, intptr_t p1, intptr_t p2);
// Makes w (not null) the focus window; answers the old one.
cWindow* set_focus_window(cWindow* w);

// Runs passes (at most four events each, then update, draw, caret, cursor, present; at least
// 25 ms each) until a GWM_END_LOOP sets *result; answers it.
i32 gui_modal_loop(i32* result);

// The engine text of id; "(null)" for an id the table lacks; null while no table is loaded.
const char* window_message_text(u32 id);
// Loads the engine texts (an empty table when the archive or entry is missing); the first
// window built calls it.
void load_window_messages();
void free_window_messages();
