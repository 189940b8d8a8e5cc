// The message history: every message still in the queue, newest first, each with its game
// date, in an owner-drawn list.
#pragma once

#include "gui/dialog.h"

#include <string>
#include <vector>

class cTexture;

constexpr i32 MSG_HISTORY_TILES = 6;      // tex/info/messages/msg1-6.tex, the six-tile backdrop
constexpr i32 MSG_HISTORY_MAX_LINES = 10; // rows of one message

// not reset: loaded and freed around each run of the history
extern cTexture* g_msg_history_textures[MSG_HISTORY_TILES];

// The list's rows for the queue as it stands: "month/day/year: text" wrapped in the game font to
// row_width, at most 10 rows per message; later rows of a message carry no date.
std::vector<std::string> msg_history_rows(i32 row_width);

// With an empty queue the OK box of Messages MSG_NO_MESSAGES; else the history, run modally.
void run_msg_history_dialog();
void load_msg_history_textures();
void free_msg_history_textures();
bool MsgHistoryProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
