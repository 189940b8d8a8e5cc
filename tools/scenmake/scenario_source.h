// A scenario's source text: its texts, goals, starting cash and date, and its starting mall as
// lines of building steps. The same steps are a player's plan that a test can carry out.
//
//   name cornerstone                  # also the file name without ".scn"
//   description First line\nsecond   # "description", "win" and "lose" lines join with a space
//   cash 60000
//   date 1 1 1950                     # month day year
//   goal visitors 150                 # rating cash value appeal items sales lose_year max_debt
//                                     # max_type7 visitors shoppers; clear_closed 0|1 (no bit)
//   floor 1 12 12 31 31               # mall floor on floor F from (x0, z0) to (x1, z1)
//   store boutique 25 14 101 201      # boutique|6x3|3x6|department X Z [rN] goods ids...
//   entrance 12 24 1                  # X Z rotation (quarter turns)
//   atrium 1 14 14                    # catalogue id, X Z on floor 1
//   hire janitor 16 20 [FLOOR]        # janitor|guard|greeter at the cell's centre
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

class cScenario;

struct ScenarioSource {
    std::string name, description, win, lose;
    u32 goal_flags = 0;
    i32 goal_values[12] = {};
    i32 cash = 0;
    i32 month = 1, day = 1, year = 1950;
    std::vector<std::string> steps; // the mall's building steps, in order
};

// False with "line N: reason" in *error.
bool parse_scenario_source(const std::string& text, ScenarioSource* out, std::string* error);
// One building step on the game in play (see above); false with the reason.
bool apply_mall_step(const std::string& step, std::string* error);
// A new game of the game loop holding the source's mall, cash and date, and the scenario's texts
// and goals in *scenario. False with the reason; the game may then hold part of the mall.
bool build_scenario_game(const ScenarioSource& source, cScenario* scenario, std::string* error);
