// The soak run's demo mall, its player and its checks.
#pragma once

#include "engine/platform/types.h"

#include <string>

class cMall;

// A new game on 1 January 1950: the demo mall laid out by code as g_mall with its map g_map.
cMall* build_demo_mall();
// The player's day: research, campaigns, events and loans chosen with the game's generator.
void play_one_day(cMall& mall);

// The demo mall's stores, entrance, population and staff.
void build_demo_people(cMall& mall);
// The day's troublemakers, crowds, outbreaks and watchers.
void play_people_day(cMall& mall);
// The first broken invariant of the sims against the mall's counters, or empty.
std::string check_people(const cMall& mall);

// The state the checks compare against: the cash when the ledger opened.
struct SoakBaseline {
    i64 opening_cash = 0;
    i32 statements = 0;
    // A game read from a file starts inside a month whose income the file does not carry: its
    // first statement is not compared with the ledger.
    bool partial_month = false;
};
// The name of the first invariant the day broke, or empty.
std::string check_invariants(const cMall& mall, SoakBaseline& base, bool month_ended);
// A checksum of the game state.
u64 state_checksum(const cMall& mall);
