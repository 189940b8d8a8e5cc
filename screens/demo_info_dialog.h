// The shopper demographics: who is in the mall when the dialog opens, by sex and age group and
// by income class, each share a row of small person figures, one per 10 percent, the last one
// squeezed to the rest. Any button, or Esc, closes it.
#pragma once

#include "gui/dialog.h"

class cPeopleTextureSet;
class cTexture;

constexpr i32 DEMO_FIGURE_W = 16, DEMO_FIGURE_H = 32;
constexpr i32 DEMO_FIGURES_MAX = 10; // a whole share

// Counted when the dialog opens: male young, adult, senior, female young, adult, senior; and
// low, middle, high income.
extern i32 g_shopper_count_by_sex_age[6]; // not reset: counted afresh at each opening
extern i32 g_shopper_count_by_income[3];  // not reset: counted afresh at each opening
extern cTexture* g_demoinfo_textures[4];  // not reset: freed after each opening

// Opens "demoinfo" of econ.res modally over the counts of this moment.
void run_demo_info_dialog();
void count_shopper_demographics();
bool demoinfoProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2);
// One row of figures at the screen point (x, y): the set's side view, frame 0, one figure per
// 10 percent, 16 apart; nothing for a share that is not above 0 (or no number) or a set
// without that picture.
void draw_demographic_bars(f32 percent, const cPeopleTextureSet* set, i32 x, i32 y);
// The same with the adult woman's set.
void draw_person_icon_row(f32 percent, i32 x, i32 y);
void load_demoinfo_textures();
void free_demoinfo_textures();
