// The new-game screen "NewGame" of quorvane.res: the difficulty of a free game (which sets the
// starting money), the shopper population screen, and the start. Its answer says which road
// the front end takes next.
#pragma once

#include "gui/dialog.h"
#include "sim/population.h"

#include <memory>

// The starting money of each difficulty state: easy, normal, hard.
constexpr i32 DIFFICULTY_STARTING_MONEY[3] = {50000, 30000, 10000};
constexpr i32 DIFFICULTY_STATES = 3;
// The dialog's end codes: a start, cancelled (the Back button, or Esc), and a saved game chosen
// to load.
constexpr i32 NEW_GAME_END_START = 1;
constexpr i32 NEW_GAME_END_CANCEL = 500;
constexpr i32 NEW_GAME_END_LOAD = 9653;

enum NewGameRoad : u8 { NEW_GAME_CANCELLED, NEW_GAME_LOAD, NEW_GAME_START };

struct NewGameChoice {
    NewGameRoad road = NEW_GAME_CANCELLED;
    // NEW_GAME_START only: the new game's shoppers, which the caller takes over.
    std::unique_ptr<cPopulation> population;
};

// Runs the dialog modally (its backdrop loaded for the run) and answers the player's choice.
// g_difficulty and g_starting_money are those of the new game when it answers a start.
NewGameChoice run_new_game_dialog();
// The choice an end code of the dialog makes (any code but these three cancels): a start takes the population
// made on the shoppers screen during this visit, or a new one of DEFAULT_POPULATION; the other roads drop it.
NewGameChoice new_game_choice(i32 end_code);

void load_new_game_textures();
void free_new_game_textures();
bool NewGameProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
