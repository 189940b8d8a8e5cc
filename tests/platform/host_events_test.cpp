// SDL events through the host translation, pushed into SDL's queue without a window.
#include "engine/platform/app_messages.h"
#include "engine/platform/host/events.h"
#include "engine/platform/host/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds hand-made SDL events through SDL's own queue and checks what host_poll_event turns them
// into. A test pushes its events, drains the queue with poll_all and compares kinds, codes and
// positions in order. Events the game has no use for must vanish, so the number received is
// checked before any element is read. The queue is shared by the whole process, so the fixture
// empties it before each test.
struct HostEventsTest : ::testing::Test {
    // The subsystem has to be up before the flush, which clears whatever its start or an earlier
    // test queued. With the mode size at 0 by 0, the tests expect pointer positions to arrive
    // unscaled.
    HostEventsTest() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        host_set_mode_size(0, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~HostEventsTest() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    // SDL copies the event into its queue, so the address of the parameter is enough. The result
    // is 1 on success, 0 if a filter dropped the event and negative on failure.
    static void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    static std::vector<HostEvent> poll_all() {
        std::vector<HostEvent> out;
        HostEvent e;
        while (host_poll_event(&e)) out.push_back(e);
        return out;
    }
};

// The event starts zeroed, and the pressed state follows from the type so that the two cannot
// disagree.
SDL_Event key(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat;
    ev.key.keysym.scancode = sc;
    return ev;
}

SDL_Event button(Uint32 type, Uint8 which, Uint8 clicks, Sint32 x, Sint32 y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = which;
    ev.button.clicks = clicks;
    ev.button.x = x;
    ev.button.y = y;
    return ev;
}

TEST_F(HostEventsTest, KeysBecomeSet1CodesAndUnknownKeysAreSkipped) {
    push(key(SDL_KEYDOWN, SDL_SCANCODE_RALT));
    push(key(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY)); // no set-1 code
    push(key(SDL_KEYDOWN, SDL_SCANCODE_A, 1));
    push(key(SDL_KEYUP, SDL_SCANCODE_KP_7));
    std::vector<HostEvent> got = poll_all();
    // Four keys went in and the one without a code was dropped, so got[1] is the A key.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, HostEventKind::key);
    EXPECT_EQ(got[0].scan, 56);
    EXPECT_TRUE(got[0].extended);
    EXPECT_TRUE(got[0].down);
    EXPECT_FALSE(got[0].auto_repeat);
    EXPECT_EQ(got[1].scan, 30);
    EXPECT_TRUE(got[1].auto_repeat);
    EXPECT_EQ(got[2].scan, 71);
    EXPECT_FALSE(got[2].extended);
    EXPECT_FALSE(got[2].down);
}

TEST_F(HostEventsTest, PointerMessagesKeepSignedPositionsAndWheelNotches) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -40; // a captured drag left of the window
    // Too large for 16 bits, so a position packed into half a message word would come out wrong.
    motion.motion.y = 70000;
    push(motion);
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 5, 6));
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 5, 6)); // not a button the game knows
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    push(wheel);
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(wheel);
    std::vector<HostEvent> got = poll_all();
    // Six events went in, and the X1 button leaves no trace.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, GWM_MOUSEMOVE);
    EXPECT_EQ(got[0].x, -40);
    EXPECT_EQ(got[0].y, 70000);
    EXPECT_EQ(got[1].message, GWM_LBUTTONDBLCLK);
    EXPECT_EQ(got[1].x, 5);
    EXPECT_EQ(got[2].message, GWM_RBUTTONUP);
    EXPECT_EQ(got[3].message, GWM_MOUSEWHEEL);
    // One notch counts 120, so -2 gives -240. The flipped direction below reverses the sign, and 1
    // becomes -120.
    EXPECT_EQ(got[3].wheel, -240);
    EXPECT_EQ(got[4].wheel, -120);
}

TEST_F(HostEventsTest, QuitAndCloseRequest) {
    host_request_close();
    std::vector<HostEvent> got = poll_all();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, HostEventKind::quit);
}

} // namespace
