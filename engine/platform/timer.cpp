// Timer list and the non-wrapping poll.
#include "engine/platform/timer.h"

#include "engine/platform/host/clock.h"

cTimer* g_timers = nullptr;
cTimer* g_last_fired_timer = nullptr;

cTimer::cTimer(uintptr_t id_, u32 period_ms) : period(period_ms), last_fire(host_time_ms()), id(id_) {
    cTimer** link = &g_timers;
    while (*link) link = &(*link)->next;
    *link = this;
}

cTimer::~cTimer() {
    // A deleted timer must not stay the resume point, or the next poll would read its next
    // pointer; that poll starts at the head instead.
    if (g_last_fired_timer == this) g_last_fired_timer = nullptr;
    for (cTimer** link = &g_timers; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
}

void remove_timers(uintptr_t id) {
    cTimer* t = g_timers;
    while (t) {
        cTimer* following = t->next;
        if (t->id == id) delete t; // the destructor unlinks it
        t = following;
    }
}

bool poll_timers(uintptr_t* id, u32* elapsed, u32* period) {
    u32 now = host_time_ms();
    // Resuming past the last fired timer keeps a short-period one from starving those behind it.
    // With only A and B due, successive calls give A, B, then false, which resets the walk.
    cTimer* t = g_last_fired_timer ? g_last_fired_timer->next : g_timers;
    for (; t; t = t->next) {
        u32 since = now - t->last_fire;
        // A last firing "in the future" means the clock wrapped under us: fire at once.
        if (since >= t->period || static_cast<i32>(since) < 0) {
            if (id) *id = t->id;
            if (elapsed) *elapsed = since;
            if (period) *period = t->period;
            // Counting restarts from now, so missed periods merge: period 100 polled after 350 ms
            // fires once, then again 100 ms later.
            t->last_fire = now;
            g_last_fired_timer = t;
            return true;
        }
    }
    g_last_fired_timer = nullptr;
    return false;
}
