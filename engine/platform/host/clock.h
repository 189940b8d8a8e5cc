// The millisecond clock and sleep every part of the program reads time through.
// Tests replace the clock with their own function to make timing deterministic.
#pragma once

#include "engine/platform/types.h"

// Milliseconds since an arbitrary start; wraps at 2^32 like the system's multimedia timer.
u32 host_time_ms();
void host_sleep_ms(u32 ms);

// A replacement clock (and sleep, which may be null to make sleeping free); null restores the
// real ones.
using HostClockFn = u32 (*)();
using HostSleepFn = void (*)(u32 ms);
void host_set_clock(HostClockFn clock, HostSleepFn sleep = nullptr);
