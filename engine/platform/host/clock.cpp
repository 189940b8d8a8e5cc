// The millisecond clock and sleep over SDL, with a test hook.
#include "engine/platform/host/clock.h"

#include <SDL.h>

namespace {
HostClockFn g_clock_fn = nullptr;
HostSleepFn g_sleep_fn = nullptr;
bool g_clock_injected = false;
} // namespace

u32 host_time_ms() {
    if (g_clock_fn) return g_clock_fn();
    // SDL_GetTicks64 never wraps; truncating keeps the 32-bit wrap the timer code expects.
    return static_cast<u32>(SDL_GetTicks64());
}

void host_sleep_ms(u32 ms) {
    if (g_clock_injected) {
        if (g_sleep_fn) g_sleep_fn(ms);
        return;
    }
    SDL_Delay(ms);
}

void host_set_clock(HostClockFn clock, HostSleepFn sleep) {
    g_clock_fn = clock;
    g_sleep_fn = sleep;
    g_clock_injected = clock != nullptr;
}
