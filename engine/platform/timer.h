// Periodic timers, polled by the application's get_event. All timers sit in one singly linked
// list in creation order; a due timer comes out as GWM_TIMER addressed to its id.
#pragma once

#include "engine/platform/types.h"

class cTimer {
  public:
    // Appends the timer at the end of g_timers; it first fires period_ms after now.
    cTimer(uintptr_t id, u32 period_ms);
    // Unlinks the timer (and forgets it as the last fired one).
    ~cTimer();
    cTimer(const cTimer&) = delete;
    cTimer& operator=(const cTimer&) = delete;

    cTimer* next = nullptr;
    u32 period = 0;    // ms
    u32 last_fire = 0; // clock ms of creation or of the last firing
    uintptr_t id = 0;  // opaque; the game passes the window that is to receive GWM_TIMER
};

extern cTimer* g_timers;           // head of the list
extern cTimer* g_last_fired_timer; // null when the next poll starts at the head

// Unlinks and deletes every timer with this id.
void remove_timers(uintptr_t id);

// The next due timer after the last fired one (the walk never wraps within one call): hands out
// its id, the ms elapsed since it last fired and its period, and marks it fired now.
bool poll_timers(uintptr_t* id, u32* elapsed, u32* period);
