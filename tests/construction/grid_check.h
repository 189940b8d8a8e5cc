// What every build, removal and undo must leave behind: walls held by both tiles, objects and
// the cells they claim agreeing both ways, shaft links that match, and the cash accounted for.
#pragma once

#include "engine/platform/types.h"

#include <string>

class cMall;

// An empty string when the mall's grid and lists agree; else what was found first.
std::string check_grid(const cMall* mall);
