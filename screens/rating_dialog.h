// The rating history: the mall's overall rating over the last months, charted from the monthly
// statements and the rating now, over the report month of the finance screens.
#pragma once

#include "gui/dialog.h"

class cStringTable;

extern cStringTable* g_rating_strings; // not reset: open only while the dialog is

void load_rating_textures();
void free_rating_textures();
// The dialog "rating" of quorvane.res, run modally.
void run_rating_dialog();
bool ratingProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
