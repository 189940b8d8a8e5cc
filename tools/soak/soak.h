// The soak run's demo mall and its player.
#pragma once

class cMall;

// A new game of the game loop with the demo mall laid out by code; null when none could start.
cMall* build_demo_mall();
// The player's day: research, campaigns, events and loans chosen with the game's generator.
void play_one_day(cMall& mall);

// The demo mall's stores, entrance and staff.
void build_demo_people(cMall& mall);
// The day's troublemakers, crowds, outbreaks and watchers.
void play_people_day(cMall& mall);
