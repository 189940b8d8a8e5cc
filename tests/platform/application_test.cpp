// The application object's ring, overflow priorities, idle events and callbacks.
#include "engine/platform/app_messages.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/timer.h"
#include "platform/fake_app.h"
#include "support/services_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks a fake application whose clock the tests set by hand. Posted events wait in a ring of
// fixed size that get_event empties from the head; with nothing queued, due timers come next, then
// idle mouse moves and tooltip requests worked out from the quiet time since the last event. A
// post into a full ring overwrites one queued event, chosen by priority. The later tests cover the
// exit and idle callbacks, the release of the GUI objects and the fatal exit, whose effects are
// read from stderr and the log file because the process dies.
struct AppTest : ::testing::Test {
    TempDir dir;
    // Members are built in this order and destroyed in reverse, so the folder and the clock exist
    // for the application's whole life.
    FakeClock clock{1000};
    cFakeApplication app{dir.file("log.txt").c_str()};

    // Needs an empty ring: with events already queued the last posts would replace some of them,
    // and the count would still come out full. param1 numbers the events in posting order.
    void fill_ring_with(uintptr_t target, u32 message) {
        for (int i = 0; i < APP_RING_SIZE; ++i) app.post_event(target, message, i, 0);
        ASSERT_EQ(app.queued_count(), APP_RING_SIZE);
    }
};

// head is -1 while the ring is empty and tail is the next slot to fill. Popping the last event
// takes them from 0 and 1 back to -1 and 0, not on to the next slot. pop_event answers the slot it
// freed, or -1 when there was none.
TEST_F(AppTest, EmptyRingReturnsToInitialIndicesAfterOneEvent) {
    EXPECT_EQ(app.head, -1);
    EXPECT_EQ(app.tail, 0);
    EXPECT_EQ(app.pop_event(), -1);
    app.post_event(7, 1028, 1, 2);
    EXPECT_EQ(app.head, 0);
    EXPECT_EQ(app.tail, 1);
    EXPECT_EQ(app.pop_event(), 0);
    EXPECT_EQ(app.head, -1);
    EXPECT_EQ(app.tail, 0);
}

TEST_F(AppTest, ReserveFailsOnlyWhenFullAndIndicesWrap) {
    // Move the indices away from 0 first so the ring wraps.
    for (int i = 0; i < 200; ++i) ASSERT_GE(app.reserve_event(), 0);
    // Slot 199 is now the only one in use. The next 255 reservations take slots 200 to 255 and
    // then 0 to 198, so the ring is full with its head still at 199, the slot the last pop must
    // answer.
    for (int i = 0; i < 199; ++i) ASSERT_GE(app.pop_event(), 0);
    EXPECT_EQ(app.queued_count(), 1);
    for (int i = 0; i < 255; ++i) ASSERT_GE(app.reserve_event(), 0) << i;
    EXPECT_EQ(app.queued_count(), 256);
    EXPECT_EQ(app.reserve_event(), -1);
    EXPECT_EQ(app.pop_event(), 199);
}

TEST_F(AppTest, EventsComeOutInOrderWithPointerSizedFields) {
    // Needs more than 32 bits, so a target or param2 stored in a narrower field would come back
    // changed.
    uintptr_t big = static_cast<uintptr_t>(0x7fff12345678ull);
    app.post_event(big, 1029, -5, static_cast<intptr_t>(big));
    app.post_event(0, GWM_KEYDOWN, 30, 'a');
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(t, big);
    EXPECT_EQ(m, 1029u);
    EXPECT_EQ(p1, -5);
    EXPECT_EQ(p2, static_cast<intptr_t>(big));
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(m, GWM_KEYDOWN);
    // Each get_event pumps the platform's messages once, even when an event is already queued.
    EXPECT_EQ(app.pumps, 2);
}

// Overflow: which slot a post into a full ring replaces.
struct DropCase {
    const char* name;
    std::vector<std::pair<int, u32>> untargeted; // (slot offset from head, message) among targeted events
    int expected_offset;
};

// From first to be replaced to last: mouse move, key up (plain or system), button up, double
// click, button down, key down, targeted events, other untargeted events. Among equals the one
// nearest the head goes. Each case sets two neighbours of this order against each other or checks
// a tie.
TEST_F(AppTest, FullRingReplacesTheLowestPriorityEventInPlace) {
    const DropCase cases[] = {
        {"all targeted: the head", {}, 0},
        {"one mouse move", {{77, GWM_MOUSEMOVE}}, 77},
        {"two moves: nearer the head", {{90, GWM_MOUSEMOVE}, {40, GWM_MOUSEMOVE}}, 40},
        {"key up below button up", {{10, GWM_LBUTTONUP}, {20, GWM_KEYUP}}, 20},
        {"system key up like key up", {{10, GWM_SYSKEYUP}, {20, GWM_KEYUP}}, 10},
        {"button up below double click", {{10, GWM_RBUTTONDBLCLK}, {20, GWM_MBUTTONUP}}, 20},
        {"double click below button down", {{10, GWM_LBUTTONDOWN}, {20, GWM_LBUTTONDBLCLK}}, 20},
        {"button down below key down", {{10, GWM_KEYDOWN}, {20, GWM_RBUTTONDOWN}}, 20},
        {"key down below targeted", {{30, GWM_KEYDOWN}}, 30},
        {"other untargeted above targeted", {{0, GWM_ACTIVATE}}, 1},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        cFakeApplication a(dir.file("case.txt").c_str());
        // Start the ring away from slot 0 so offsets and slots differ.
        for (int i = 0; i < 13; ++i) a.post_event(1, 1028, 0, 0);
        // The 13 posts used slots 0 to 12, so 12 pops leave the head at 12. The 255 further posts
        // fill 13 to 255 and wrap to 0 to 11. Offset 77 therefore means slot 89.
        for (int i = 0; i < 12; ++i) a.pop_event();
        for (int i = 1; i < APP_RING_SIZE; ++i) a.post_event(1, 1028, i, 0);
        ASSERT_EQ(a.head, 12);
        ASSERT_EQ(a.queued_count(), APP_RING_SIZE);
        // Written straight into the slots, because posting to the full ring would itself replace
        // an event.
        for (auto [offset, msg] : c.untargeted)
            a.ring[(a.head + offset) % APP_RING_SIZE] = {0, static_cast<u16>(msg), offset, 0};
        int head = a.head;
        // The answer is a slot, not an offset from the head. Picking alone changes nothing, so the
        // post below must choose the same slot.
        EXPECT_EQ(a.pick_event_to_drop(), (head + c.expected_offset) % APP_RING_SIZE);
        a.post_event(9, 1029, -1, -1);
        EXPECT_EQ(a.queued_count(), APP_RING_SIZE);
        EXPECT_EQ(a.head, head);
        const AppEvent& e = a.ring[(head + c.expected_offset) % APP_RING_SIZE];
        EXPECT_EQ(e.target, 9u);
        EXPECT_EQ(e.message, 1029);
    }
}

// The new event takes over the slot, and with it the place in the queue: put in at offset 2, it is
// delivered third, ahead of the older events behind it.
TEST_F(AppTest, ReplacedEventIsDeliveredInTheDroppedOnesTurn) {
    fill_ring_with(1, 1028);
    app.ring[(app.head + 2) % APP_RING_SIZE] = {0, GWM_MOUSEMOVE, 0, 0};
    app.post_event(5, 1029, 0, 0);
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    std::vector<uintptr_t> first;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
        first.push_back(t);
    }
    EXPECT_EQ(first, (std::vector<uintptr_t>{1, 1, 5, 1}));
}

// Flushing stops at the first targeted event, so the key up queued behind it survives the first
// call and goes only in the second, once that event has been popped. An empty ring is left as it
// is.
TEST_F(AppTest, FlushInputDropsRawEventsUpToTheFirstTargeted) {
    app.post_event(0, GWM_KEYDOWN, 1, 0);
    app.post_event(0, GWM_MOUSEMOVE, 2, 0);
    app.post_event(3, 1028, 3, 0);
    app.post_event(0, GWM_KEYUP, 4, 0);
    app.flush_input();
    EXPECT_EQ(app.queued_count(), 2);
    EXPECT_EQ(app.ring[app.head].param1, 3);
    app.pop_event();
    app.flush_input();
    EXPECT_TRUE(app.ring_empty());
    app.flush_input();
    EXPECT_TRUE(app.ring_empty());
}

// Idle events with the injected clock.
TEST_F(AppTest, IdleMouseMoveAfterMoreThan25msOfQuiet) {
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    // Only tested for being non-null here. It must be cleared before the fixture goes, since the
    // application's destructor hands a remaining tooltip to the delete service.
    app.tooltip = reinterpret_cast<cTooltip*>(&app); // a tooltip is shown: no requests
    app.post_event(0, GWM_KEYDOWN, 1, 0);
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2)); // last event time = 1000
    FakeClock::now = 1025;
    EXPECT_FALSE(app.get_event(&t, &m, &p1, &p2));
    FakeClock::now = 1026;
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(m, GWM_MOUSEMOVE);
    EXPECT_EQ(p1, 123);
    EXPECT_EQ(p2, 45);
    // An idle move counts as an event and restarts the quiet time, so the next one needs another
    // 26 ms.
    EXPECT_EQ(app.last_event_time, 1026u);
    // The 100 steps cover 2600 ms, well past the second after which a request would be due if no
    // tooltip were shown.
    for (u32 step = 0; step < 100; ++step) {
        FakeClock::now += 26;
        ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
        EXPECT_EQ(m, GWM_MOUSEMOVE); // never a tooltip while one is shown
    }
    app.tooltip = nullptr;
}

TEST_F(AppTest, TooltipRequestReplacesOneMoveAtMostOnceASecond) {
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    app.last_event_time = 1000;
    app.last_tooltip_time = 1000;
    std::vector<u32> tooltip_times;
    // Quiet time passes 25 ms at every second step of 13 ms. The first idle moment more than 1000
    // ms after the start is 2014; the second request has to come after 3014, and a third would
    // fall after 4014, beyond the loop.
    for (FakeClock::now = 1000; FakeClock::now < 4000; FakeClock::now += 13) {
        if (app.get_event(&t, &m, &p1, &p2) && m == GWM_TOOLTIP) {
            tooltip_times.push_back(FakeClock::now);
            EXPECT_EQ(p1, 123);
            EXPECT_EQ(p2, 45);
        }
    }
    ASSERT_EQ(tooltip_times.size(), 2u);
    EXPECT_GT(tooltip_times[0] - 1000, 1000u);
    EXPECT_GT(tooltip_times[1] - tooltip_times[0], 1000u);
}

TEST_F(AppTest, QuietTimeIsMaskedTo31Bits) {
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    app.tooltip = reinterpret_cast<cTooltip*>(&app);
    // The last event lies 2^31 + 10 ms back: masked that is 10 ms, so no idle event yet.
    app.last_event_time = 1000u - 0x8000000au;
    // Without the mask the unsigned difference would be 2147483658 ms and an idle move would come
    // at once.
    EXPECT_FALSE(app.get_event(&t, &m, &p1, &p2));
    app.tooltip = nullptr;
}

TEST_F(AppTest, TimersComeBeforeIdleEventsAndAfterQueuedOnes) {
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    // The timer enters the g_timers list by itself when built, at clock 1000; get_event finds it
    // there.
    cTimer* timer = new cTimer(0xabcdef, 100);
    app.last_event_time = 1000;
    FakeClock::now = 1150;
    app.post_event(0, GWM_KEYUP, 1, 0);
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(m, GWM_KEYUP);
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(m, GWM_TIMER);
    EXPECT_EQ(t, 0xabcdefu);
    // param1 is the time that really passed, 1150 - 1000, and param2 the interval asked for.
    EXPECT_EQ(p1, 150);
    EXPECT_EQ(p2, 100);
    EXPECT_EQ(app.last_event_time, 1150u); // a timer does not count as an event
    remove_timers(0xabcdef);
    EXPECT_EQ(g_timers, nullptr);
    (void)timer;
}

// Callbacks.
std::vector<int> g_calls;
// Each callback adds its own digit to g_calls, so the list shows both the order and the number of
// runs.
void cb0() {
    g_calls.push_back(0);
}
void cb1() {
    g_calls.push_back(1);
}
void cb2() {
    g_calls.push_back(2);
}

TEST_F(AppTest, ExitCallbacksRunLastRegisteredFirstAndStay) {
    g_calls.clear();
    EXPECT_TRUE(app.add_exit_callback(cb0));
    EXPECT_TRUE(app.add_exit_callback(cb1));
    EXPECT_TRUE(app.add_exit_callback(cb2));
    app.run_exit_callbacks();
    EXPECT_EQ(g_calls, (std::vector<int>{2, 1, 0}));
    // A run does not empty the table, so the second one adds three more calls.
    app.run_exit_callbacks();
    EXPECT_EQ(g_calls.size(), 6u);
}

// Untyped pointers let both kinds of object share one list, which shows the order between them.
std::vector<const void*> g_deleted;
void note_tooltip(cTooltip* t) {
    g_deleted.push_back(t);
}
void note_cursor(cCursorAnim* c) {
    g_deleted.push_back(c);
}

// The entry point drops the GUI's objects before the display goes; the destructor must not
// delete them a second time.
TEST(AppGuiObjects, ReleasedOnceWhetherEarlyOrByTheDestructor) {
    TempDir dir;
    // Plain bytes take the place of the two objects. Only their addresses are used, so the delete
    // services must be replaced before an application holds them.
    alignas(8) static char tooltip_mem[8], cursor_mem[8];
    auto* tooltip = reinterpret_cast<cTooltip*>(tooltip_mem);
    auto* cursor = reinterpret_cast<cCursorAnim*>(cursor_mem);
    cServicesGuard guard(g_platform_services);
    g_platform_services.delete_tooltip = note_tooltip;
    g_platform_services.delete_cursor_anim = note_cursor;
    for (bool early : {true, false}) {
        g_deleted.clear();
        {
            // The inner scope ends the application, so its destructor has run before the last
            // check.
            cFakeApplication app{dir.file("log.txt").c_str()};
            app.tooltip = tooltip;
            app.cursor_anim = cursor;
            if (early) {
                app.release_gui_objects();
                EXPECT_EQ(g_deleted, (std::vector<const void*>{tooltip, cursor}));
                EXPECT_EQ(app.tooltip, nullptr);
                EXPECT_EQ(app.cursor_anim, nullptr);
            }
        }
        // Early release set both pointers to null, so the destructor adds nothing to the list;
        // otherwise the destructor makes both calls itself, tooltip first.
        EXPECT_EQ(g_deleted, (std::vector<const void*>{tooltip, cursor})) << "early " << early;
    }
}

// Each table has its own limit: a full exit table does not stop idle callbacks from being added.
TEST_F(AppTest, CallbackTablesRefuseBeyondTheirSize) {
    for (int i = 0; i < APP_MAX_EXIT_CALLBACKS; ++i) EXPECT_TRUE(app.add_exit_callback(cb0));
    EXPECT_FALSE(app.add_exit_callback(cb1));
    for (int i = 0; i < APP_MAX_IDLE_CALLBACKS; ++i) EXPECT_TRUE(app.add_idle_callback(cb0));
    EXPECT_FALSE(app.add_idle_callback(cb1));
}

// Idle callbacks run in the order they were added, the reverse of exit callbacks. get_event runs
// them however little time has passed, while run_idle_if_due waits for more than 35 ms since
// last_idle_run.
TEST_F(AppTest, IdleCallbacksRunOnEveryGetEventAndWhenDue) {
    g_calls.clear();
    app.add_idle_callback(cb1);
    app.add_idle_callback(cb2);
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    app.get_event(&t, &m, &p1, &p2);
    app.get_event(&t, &m, &p1, &p2);
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(app.last_idle_run, 1000u);
    g_calls.clear();
    FakeClock::now = 1035;
    app.run_idle_if_due();
    EXPECT_TRUE(g_calls.empty());
    FakeClock::now = 1036;
    app.run_idle_if_due();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(app.last_idle_run, 1036u);
}

// Fatal exit: the callbacks run, the log gets the (cut) message, the process aborts.
std::string g_fatal_log;
// Writes to stderr because EXPECT_DEATH runs its statement in a child process: the parent can
// match that output but would not see a change to g_calls.
void say_first() {
    std::fputs("[first]", stderr);
}
void say_second() {
    std::fputs("[second]", stderr);
}

TEST_F(AppTest, FatalExitRunsCallbacksLogsTruncatedMessageAndAborts) {
    app.add_exit_callback(say_first);
    app.add_exit_callback(say_second);
    std::string longer(300, 'x');
    EXPECT_DEATH(app.fatal_exit("Failed to open %s.csv %s", "lifts", longer.c_str()),
                 "\\[second\\]\\[first\\]");
    std::string text = read_text(dir.file("log.txt"));
    // The formatted message is cut to 123 characters, not counting the prefix and the newline.
    // "Failed to open lifts.csv " takes 25 of them, which leaves room for 98 of the 300 x's.
    std::string expected = "Dump Exited: " + ("Failed to open lifts.csv " + longer).substr(0, 123) + "\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// A null message skips the log line, but the exit callbacks still run before the process dies.
TEST_F(AppTest, FatalExitWithoutMessageWritesNothingToTheLog) {
    app.add_exit_callback(say_first);
    std::string before = read_text(dir.file("log.txt"));
    EXPECT_DEATH(app.fatal_exit(nullptr), "\\[first\\]");
    EXPECT_EQ(read_text(dir.file("log.txt")), before);
}

} // namespace
