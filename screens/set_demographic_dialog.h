// The shoppers screen "SetDemographic" of quorvane.res: five sliders that set the make-up of the
// shopper population (percentages 0 to 100), the starting money, and on OK the population they
// make; Cancel or Esc leaves everything as it was.
#pragma once

#include "gui/dialog.h"
#include "sim/population.h"

#include <memory>

// The sliders' start values: male share, young share, adults' share of the rest, low-income
// share, middle-income share of the rest.
constexpr i32 DEMOGRAPHIC_SLIDER_STARTS[5] = {50, 34, 50, 33, 51};
constexpr const char* DEMOGRAPHIC_MONEY_START = "1000000";
constexpr i32 DEMOGRAPHIC_MONEY_CHARS = 255;
// The most starting money taken from the field: a billion dollars leaves the mall's i32 cash
// room for years of income.
constexpr i32 STARTING_MONEY_MAX = 1000000000;
// The dialog's end code for OK, Cancel and Esc alike (whether a population was made tells them
// apart).
constexpr i32 DEMOGRAPHIC_END = 1;

// The population counts of the five slider values: each share of 1024 members computed in
// double precision with one percent held as a single-precision float, every step truncated
// (so 50 percent gives 511 and 100 gives 1023). Values outside 0..100 count as the nearest end.
PopulationCounts demographic_counts(const i32 (&sliders)[5]);
// The starting money of the field's text: the decimal number at its start (after blanks, with
// an optional sign), 0 when there is none, clamped to 0 .. STARTING_MONEY_MAX.
i32 parse_starting_money(const char* text);
// The read-outs: men and women; young, adults and seniors; low, middle and high income.
void show_sex_split(cDialog* dialog);
void show_age_split(cDialog* dialog);
void show_income_split(cDialog* dialog);

void load_demographic_textures();
void free_demographic_textures();
bool SetDemographicProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);

// Runs the dialog modally. On OK *population becomes the population made (the one it held is
// deleted) and g_starting_money the typed money; answers whether it was OK.
bool run_set_demographic_dialog(std::unique_ptr<cPopulation>* population);
