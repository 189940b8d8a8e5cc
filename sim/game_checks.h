// The invariants of a running game (the money, the records, the research, the sims against the
// mall's counters) and a checksum of the game state. The game loop runs the checks every game
// day when g_check_game is set; the soak run sets it and prints the checksum.
#pragma once

#include "engine/platform/types.h"

#include <string>

class cMall;

// What the checks compare against besides the ledger (whose opening is the cash the game began
// with): the statements seen.
struct GameCheckBaseline {
    i32 statements = 0;
    // A game read from a file starts inside a month whose income the file does not carry: its
    // first statement is not compared with the ledger.
    bool partial_month = false;
    bool reported = false; // the log has named a broken invariant of this game
    i32 days_checked = 0;  // game days whose invariants were checked
};

// The name of the first invariant of the game's records the day broke, or empty.
std::string check_invariants(const cMall& mall, GameCheckBaseline& base, bool month_ended);
// The first broken invariant of the sims against the mall's counters, or empty.
std::string check_people(const cMall& mall);
// Whether a route from a ground-floor corner, where shoppers arrive, reaches every store's door:
// the first store none reaches, or empty. Not a rule of every game (a player may wall a store
// off), but of a mall laid out to be visited, as the soak's demo mall is.
std::string check_store_doors(const cMall& mall);
// A checksum of the game state.
u64 state_checksum(const cMall& mall);
