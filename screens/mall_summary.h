// One line that sums up what the mall holds and what the player holds, for the stand-in's log
// and the end-to-end tests' event record: tool, floors, cash, counts of what is built, speed.
#pragma once

#include <string>

class cMap;

// The name of what the map's mouse places next: the tool, or the held object's name.
const char* held_tool_name(const cMap* map);
// "tool=.. floor=.. floors=.. cash=.. walkway=a,b,c walls=.. lifts=.. objects=.. atriums=..
// entrances=.. stores=.. goods=.. speed=.. held=<name>"; empty without a mall and a map. The name
// comes last: it may hold spaces.
std::string mall_summary();
