// The game's one loop: the services a game needs, installed in their one order and checked; a
// new game started (mall, map, date, id counters, undo); a game advanced by the elapsed time in
// the order of the game clock; and a game ended. The soak, the stand-ins, the benchmarks and the
// game view run their games only through these.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

class cMall;
class cPopulation;
class cWindow;

// Fills every member of the world's and the simulation's services that the simulation answers,
// in the order in which each install that wraps a member finds what it wraps, and the game speed
// (g_game_speed) the map reads.
void install_game_services();
// The members a game needs that are still empty, named as "g_sim_services.post_news", in the
// records' order: those the simulation fills, and with_screens also those the screens fill.
// Empty when the game may start.
std::vector<std::string> missing_game_services(bool with_screens);

// A new game in play: the world's and the simulation's game state reset (the previous game, the
// undo, the id counters, the month's totals, the ledger), a new mall as g_mall on 1 January 1950
// with the population (taken over; null: the default one), an empty mall on a 50 x 50 map as
// g_map reporting to map_parent, the research reset and g_starting_money as cash. Answers the
// mall.
cMall* start_new_game(cWindow* map_parent = nullptr, cPopulation* population = nullptr);
// A game that a reader put in play (g_mall with its map) starts to run with its state as read:
// its checks begin from its cash and statements. False when no game is in play or its mall has
// no map with a floor.
bool start_loaded_game();

// What one advance did.
struct GameAdvance {
    bool day_passed = false;
    bool month_ended = false; // the day closed a month
    i32 scenario_result = 0;  // the day's goal check: 0 playing, 1 won, 2 lost
    std::string broken;       // with g_check_game, the first invariant the day broke
};
// One frame of the game in play, ms milliseconds after the last: the map's update (which scales
// the time by the game speed), the day clock (a paused game loses the part of the day run) and
// at most one new day, the sweep of the dead sims, the invariants when g_check_game is set, and
// the end of a decided scenario.
GameAdvance advance_game(u32 ms);
// Ends the game in play: the mall goes with its map, records and sims, and the world's and the
// simulation's game state is reset; the settings and the tables stay.
void finish_game();

// 1: advance_game checks the game's invariants after every game day, and the log names the first
// one a game breaks (the soak run sets it; the game with QV_CHECK_GAME=1).
extern u8 g_check_game;
