// Mall-wide happenings of the people: dirt on the mall floor, the weekly check that sends groups
// of event sims away, the reopening of a closed mall, the refused-payment notice, and the
// simulation's answers to the calendar's questions about stores, staff and shoppers.
#pragma once

#include "engine/platform/types.h"
#include "world/world_globals.h" // g_random_events, the option these events follow

extern u32 g_money_notice_sound; // the notice voice playing, 0 when none

// May put one piece of dirt on a clean mall-floor tile; n measures the crowd.
void spawn_dirt(i32 n);
void weekly_random_events();
void send_away_event_sims(i32 subtype);
// Reopens the mall, removes the subtype-0 event sims and lets walking shoppers decide again.
void clear_subtype0_event_sims();
void notify_not_enough_money();
// Tiles that have a mall floor (any kind but outside ground), for the weekly check.
i32 mall_floor_area();

// One frame of the people: every sim, then the arrivals of scaled_ms (speed x elapsed / 2).
void update_people(i32 scaled_ms);

// Fills the simulation's services that the people, stores and staff answer (dirt, weekly
// events, sales and rent, wages, training, appeal) and the world's refused-payment notice.
void install_people_services();
