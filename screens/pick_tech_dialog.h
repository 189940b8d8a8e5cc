// The research picker: four category buttons, the technologies of the chosen category that can
// be researched now, the chosen one's text and cost, and the start of its research. A research
// under way is dropped first, when the player agrees.
#pragma once

#include "gui/dialog.h"

#include <string>

class cTexture;
struct cTech;

constexpr i32 PICK_TECH_FIRST_CATEGORY = 9000; // + TECH_MERCHANDISE .. TECH_MARKETING
constexpr i32 PICK_TECH_ITEM_SIZE = 64;        // a list item: a name of at most 63 characters
constexpr i32 PICK_TECH_ESC = 8005;            // the command Esc stands for
// Where the chosen technology's cost is drawn, dialog-relative, and its colour id.
constexpr i32 PICK_TECH_COST_X = 238, PICK_TECH_COST_Y = 221, PICK_TECH_COST_COLOUR = 248;

// The last chosen category button; it lasts for the run, so the picker reopens on it.
extern i32 g_pick_tech_category;          // not reset: kept for the whole run
extern cTexture* g_pick_tech_textures[4]; // not reset: freed after each run

// Asks to drop a research under way (no: 0 at once), then opens "PickTech" of quorvane.res
// modally; answers 1 when a research started or a button closed it, 0 for Esc or no table.
i32 run_pick_tech_dialog();
// The list of the chosen category: the available technologies that are neither researched nor
// under way, in table order.
void fill_pick_tech_dialog(cDialog* dialog);
bool PickTechProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2);
// The missing-prerequisites notice: its text formatted with the three prerequisites' names and
// their separators.
std::string missing_prerequisites_text(const char* format, const cTech& tech);
