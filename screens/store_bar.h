// The store bar "StoreBar" of store.res, which replaces the build bar for building stores, and
// its eight goods panels ("Apparel" ... "Specials"), whose buttons hand the map the goods to put
// into the store clicked next.
#pragma once

#include "gui/dialog.h"

#include "dialogs/store/StoreBar.h"

constexpr i32 STOREBAR_FIRST_LAYOUT = STOREBAR_BOUTIQUE; // 6001..6004: store types 0..3
constexpr i32 STOREBAR_LAST_LAYOUT = STOREBAR_DEPARTMENT;
constexpr i32 STOREBAR_FIRST_CATEGORY = STOREBAR_APPAREL; // 6100, 6200, ... 6800
constexpr i32 STOREBAR_CATEGORY_STEP = 100;
constexpr i32 STOREBAR_CATEGORIES = 8;
// Goods buttons n with GOODS_ID_LOW < n < GOODS_ID_HIGH stand for the goods of id n - 6000.
constexpr i32 GOODS_ID_LOW = 6100, GOODS_ID_HIGH = 6900, GOODS_ID_BASE = 6000;

// The open goods panel and its category button id; not reset: the panel's closing and
// reset_store_bar_state at every game's end clear them.
extern cDialog* g_store_category_panel; // not reset: cleared by its closing and the game's end
extern i32 g_store_category_id;         // not reset: cleared by its closing and the game's end
// 1 while the bar shows a goods panel, which sends the back button to a fresh store bar;
// -1 at start and after every game.
extern i32 g_store_category_open; // not reset: reset_store_bar_state at every game's end

bool StoreBarProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2);
bool StoreCategoryProc(cDialog* panel, u32 message, intptr_t p1, intptr_t p2);

// A fresh store bar as a child of the window; null without one.
cDialog* show_store_bar(cWindow* parent);
// 0 closes the open panel and shows the category buttons; a category id closes the open panel,
// hides the category buttons and opens that category's panel (none for an unknown id).
void open_store_category_panel(cDialog* bar, i32 category_id);
// The panel entry of a category button ("Apparel" for 6100), null for any other id.
const char* store_category_entry(i32 category_id);
bool set_goods_cursor();
// The bar's state dropped with the game's view, which took any open panel with it.
void reset_store_bar_state();
