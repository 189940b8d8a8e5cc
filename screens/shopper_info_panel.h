// The shopper panel: a small modeless panel in the top left corner describing the selected
// shopper (sex, age, money, hunger, feelings about crowds and security, where it is or goes,
// what it has bought), redrawn every frame and closed as soon as no shopper is selected. At
// most one is open: another click on a shopper keeps the open panel, which follows the
// selection.
#pragma once

#include "gui/dialog.h"

#include <array>
#include <string>

class cMap;
class cShopper;
class cStringTable;
class cTexture;

// The backdrop (256 x 231 and 77 x 231) and the tips, while the panel is open.
extern cTexture* g_shopper_panel_left;     // not reset: freed as the panel goes
extern cTexture* g_shopper_panel_right;    // not reset: freed as the panel goes
extern cStringTable* g_shopper_panel_tips; // not reset: freed as the panel goes
// The open panel, null when none.
extern cDialog* g_shopper_panel; // not reset: cleared as it goes

// Opens the panel modeless over parent, or keeps the open one. Answers 1.
i32 run_shopper_info_panel(cWindow* parent);
bool MiniShopperInfoProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2);

// The read-outs' words.
const char* shopper_sex_text(u8 sex);
const char* shopper_age_text(u8 age);
const char* shopper_hunger_text(i32 hunger);
const char* shopper_crowds_text(i32 tolerance);
const char* shopper_security_text(i32 liking);
// "at <store>", "at <special>", "leaving mall" or "going to <store or special>".
std::string shopper_where_text(const cShopper& shopper);

// One read-out: its text in a box of that width at a point of the logical screen.
struct ShopperReadOut {
    i32 x, y, width;
    std::string text;
};
constexpr i32 SHOPPER_READ_OUTS = 8;
// Sex, age, money, hunger, crowds, security, where, purchases.
std::array<ShopperReadOut, SHOPPER_READ_OUTS> shopper_read_outs(const cShopper& shopper);

// A left click on the map: the sim under the point becomes the selected one, and a shopper
// opens the panel. False when no sim is there.
bool pick_sim_at(cMap* map, i32 screen_x, i32 screen_y);
