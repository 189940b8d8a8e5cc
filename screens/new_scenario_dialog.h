// The scenario editor "NewScenario" of quorvane.res: the scenario's name and texts, the game's
// cash and date, and its goals, written with the game to "<name>.scn". The editor works on a
// copy: nothing reaches the game, its scenario or the disk until Save, and a free game takes the
// edited scenario only when a goal is switched on, so that it is never won by the editing itself.
#pragma once

#include "gui/dialog.h"

#include <string>

class cScenario;

constexpr i32 SCENARIO_FIRST_YEAR = 1900;
constexpr i32 SCENARIO_LAST_YEAR = 2999;
constexpr i32 SCENARIO_CASH_MAX = 999999999;
constexpr i32 SCENARIO_GOAL_MAX = 999999999;

// A decimal number with an optional sign after leading blanks, read up to the first other
// character (no number is 0), clamped to lo..hi.
i32 parse_clamped(const std::string& text, i32 lo, i32 hi);

// What Save takes from the controls when they hold a valid date: the edited scenario, cash and
// date. False with the notice that refuses them.
struct ScenarioForm {
    i32 cash = 0;
    i32 month = 1, day = 1, year = 1950;
};
bool read_scenario_form(cDialog* dialog, cScenario* scenario, ScenarioForm* form, std::string* refusal);

// Runs the editor modally with the game standing still; its speed comes back afterwards.
void run_new_scenario_dialog();
// The copy being edited while the editor is open, else null.
const cScenario* new_scenario_editing();
bool NewScenarioProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
