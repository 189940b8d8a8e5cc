// Timer list order, the non-wrapping poll and clock wrap.
#include "engine/platform/timer.h"
#include "platform/fake_app.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Drives the global timer list under a fake clock that starts at 5000. A new cTimer links itself
// into g_timers, a test moves FakeClock::now by hand, and poll() asks for the next due timer. The
// list outlives a test, so the destructor deletes the head until none is left, which ends only
// because deleting a timer unlinks it.
struct TimerTest : ::testing::Test {
    FakeClock clock{5000};
    ~TimerTest() override {
        while (g_timers) delete g_timers;
    }
    std::optional<uintptr_t> poll() {
        uintptr_t id;
        u32 elapsed, period;
        // The out values are uninitialised until poll_timers succeeds, so id is read only after a
        // true answer.
        if (!poll_timers(&id, &elapsed, &period)) return std::nullopt;
        return id;
    }
};

TEST_F(TimerTest, PollFiresInListOrderAndDoesNotWrapWithinOneCall) {
    new cTimer('A', 10);
    new cTimer('B', 10);
    FakeClock::now += 10;
    EXPECT_EQ(poll(), uintptr_t('A'));
    EXPECT_EQ(poll(), uintptr_t('B'));
    EXPECT_EQ(poll(), std::nullopt); // nothing due after B
    FakeClock::now += 10;
    EXPECT_EQ(poll(), uintptr_t('A')); // starts at the head again
}

TEST_F(TimerTest, WalkStartsAfterTheLastFiredEvenWhenAnEarlierOneIsDue) {
    cTimer* a = new cTimer('A', 100);
    new cTimer('B', 10);
    FakeClock::now += 10;
    EXPECT_EQ(poll(), uintptr_t('B'));
    FakeClock::now += 100;           // both due now
    // A is due as well, but the walk resumes behind B; this miss puts the next walk back at the
    // head.
    EXPECT_EQ(poll(), std::nullopt); // the walk after B reaches the end
    EXPECT_EQ(poll(), uintptr_t('A'));
    EXPECT_EQ(poll(), uintptr_t('B'));
    (void)a;
}

TEST_F(TimerTest, ElapsedPeriodAndLastFireTimeIsNow) {
    new cTimer(42, 60);
    FakeClock::now += 75;
    uintptr_t id;
    u32 elapsed, period;
    ASSERT_TRUE(poll_timers(&id, &elapsed, &period));
    EXPECT_EQ(id, 42u);
    EXPECT_EQ(elapsed, 75u);
    EXPECT_EQ(period, 60u);
    // The next fire is due at 5075 + 60 = 5135, so 5134 is too early; counted from 5060 it would
    // have been due at 5120.
    EXPECT_EQ(g_timers->last_fire, FakeClock::now); // not last plus period
    FakeClock::now += 59;
    EXPECT_FALSE(poll_timers(&id, &elapsed, &period));
    FakeClock::now += 1;
    EXPECT_TRUE(poll_timers(&id, &elapsed, &period));
}

TEST_F(TimerTest, ClockWrapAndZeroPeriod) {
    struct Case {
        const char* name;
        u32 created_at, polled_at, period;
        bool due;
    } cases[] = {
        {"last fire in the future fires at once", 5000, 4000, 1000000, true},
        {"across the 32-bit wrap, due", 0xfffffff0u, 0x10, 0x20, true},
        {"across the 32-bit wrap, not yet", 0xfffffff0u, 0x05, 0x20, false},
        {"period 0 is due at every poll", 5000, 5000, 0, true},
    };
    // Elapsed time is an unsigned difference: 4000 - 5000 becomes 4294966296, far beyond the
    // period; 0x10 - 0xfffffff0 is 0x20 and due, while 0x05 gives 0x15 and is not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock::now = c.created_at;
        cTimer* t = new cTimer(1, c.period);
        FakeClock::now = c.polled_at;
        EXPECT_EQ(poll().has_value(), c.due);
        // Deleting the timer that just fired must also clear the walk's position, or the next poll
        // would follow a dangling pointer.
        delete t;
        EXPECT_EQ(g_last_fired_timer, nullptr);
    }
}

TEST_F(TimerTest, RemoveTimersDeletesEveryTimerOfTheIdAndKeepsTheRest) {
    new cTimer(1, 10);
    new cTimer(2, 10);
    new cTimer(1, 20);
    new cTimer(3, 10);
    FakeClock::now += 10;
    EXPECT_EQ(poll(), uintptr_t(1));
    remove_timers(1); // also the last fired one
    EXPECT_EQ(g_last_fired_timer, nullptr);
    std::vector<uintptr_t> left;
    for (cTimer* t = g_timers; t; t = t->next) left.push_back(t->id);
    EXPECT_EQ(left, (std::vector<uintptr_t>{2, 3}));
    remove_timers(99); // nothing
    EXPECT_EQ(poll(), uintptr_t(2));
}

} // namespace
