// Start-up and teardown of the simulation: its tables, the world's calls into it, and the
// freeing of a game's records.
#pragma once

#include "world/world_globals.h" // ResetScope

class cMall;

// Fills the world's services that the simulation answers: freeing a game's records, the count
// of researched technologies, and a new atrium joining the month's special event.
void install_sim_world_services();
// The game-state reader's and writer's parts of the simulation (part of the above).
void install_sim_game_state_services();
// Deletes the mall's statements, campaigns, booked events and loans.
void free_sim_records(cMall* mall);
// Reads Excel\marketing.csv, Excel\sedemos.csv and Excel\tech.csv; the name of the first table
// that cannot be opened, or null when all were read.
const char* load_sim_tables();
void free_sim_tables();
// The simulation's globals back to their values before any game: the sims, the id counter, the
// date, the ledger; with RESET_ALL also the tables, the people's looks, the services and the
// settings. Every mutable global of the simulation is reset here or says beside its declaration
// why not (the layering test reads both).
void reset_sim_globals(ResetScope scope);
