// The injectable clock: tests and the real program read time through one function.
#include "engine/platform/host/clock.h"

#include <gtest/gtest.h>

namespace {
u32 g_fake_now = 0;
u32 g_slept = 0;
u32 fake_clock() {
    return g_fake_now;
}
void fake_sleep(u32 ms) {
    g_slept += ms;
    g_fake_now += ms;
}
} // namespace

TEST(HostClock, InjectedClockAndSleepReplaceTheRealOnes) {
    g_fake_now = 0xfffffff0u; // near the wrap, as the system timer can be
    host_set_clock(fake_clock, fake_sleep);
    EXPECT_EQ(host_time_ms(), 0xfffffff0u);
    host_sleep_ms(0x20);
    EXPECT_EQ(g_slept, 0x20u);
    EXPECT_EQ(host_time_ms(), 0x10u);
    host_set_clock(nullptr);
    u32 a = host_time_ms();
    host_sleep_ms(2);
    EXPECT_GE(host_time_ms() - a, 2u);
}
