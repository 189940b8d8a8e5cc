// The message bar: the modeless strip at the bottom of the game screen that runs the news
// ticker on its own clock (so it runs while the game is paused), with buttons for the older and
// the newer message and the message history.
#pragma once

#include "gui/dialog.h"

class cStringTable;
class cTexture;

constexpr i32 MESSAGE_BAR_OLDER = 1400;
constexpr i32 MESSAGE_BAR_NEWER = 1401;
constexpr i32 MESSAGE_BAR_HISTORY = 1402;
constexpr i32 MESSAGE_BAR_TILES = 3; // tex/main/messagebar1-3.tex, 256 x 16 each

// The "message" table of strings.res (the buttons' tooltips), open while the bar exists.
// not reset: opened and closed by the bar
extern cStringTable* g_message_bar_strings;
// The backdrop tiles, loaded when the bar opens and freed when it closes.
// not reset: loaded and freed by the bar
extern cTexture* g_message_bar_textures[MESSAGE_BAR_TILES];

bool MessageBarProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
// The bar shown modeless as a child of the parent (the game view); it deletes itself when it
// ends (end_dialog), or with its parent.
cDialog* open_message_bar(cWindow* parent);
// What the bar holds (its table and tiles), freed: for a bar deleted with its parent, which gets
// no closing message.
void free_message_bar();
