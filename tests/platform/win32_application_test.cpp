// Key translation (modifiers, characters, keypad, the Alt hold-back), pointer handling,
// activation and the quit path of the platform application, fed with raw messages.
#include "engine/platform/app_messages.h"
#include "engine/platform/host/window.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/win32_application.h"
#include "platform/fake_app.h"
#include "support/services_guard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds raw keys, pointer messages and host events to a cWin32Application and compares what lands
// in its event ring, reduced to message and two parameters. Raw input goes in through keys(),
// handle_mouse() or handle_host_event(); take() then drains the ring, so the next comparison sees
// only newer events. Part of the state lives in globals such as g_app_suspended, g_pending_alt and
// the mode size, which is why the fixture sets several of them before each test.
struct Ev {
    u32 message;
    intptr_t p1, p2;
    bool operator==(const Ev&) const = default;
};
// GoogleTest prints failed comparisons through this. p1 is in hex because for keys it is a scan
// code with modifier bits or'ed in; the stream goes back to decimal for p2.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << e.message << ", 0x" << std::hex << e.p1 << std::dec << ", " << e.p2 << "}";
}

// The flags after the scan code are extended, pressed and auto-repeat, followed by the repeat
// count.
RawKey down(u8 scan, bool ext = false) {
    return RawKey{scan, ext, true, false, 1};
}
RawKey up(u8 scan, bool ext = false) {
    return RawKey{scan, ext, false, false, 1};
}
// A held key's auto-repeat: still a press, but flagged, which is what keeps modifiers and locks
// from acting twice. The count stays 1; it is a separate matter from the flag.
RawKey repeat(u8 scan, bool ext = false) {
    return RawKey{scan, ext, true, true, 1};
}

struct Win32Test : ::testing::Test {
    TempDir dir;
    FakeClock clock{100};
    // Declared after dir because its log file lies in that folder; being destroyed in reverse
    // order, the application goes before the folder does.
    cWin32Application app{dir.file("log.txt").c_str()};
    Win32Test() {
        app.modifiers = 0; // whatever the host's locks are
        // These globals outlive the application, so a test that suspends it would otherwise leave
        // the next one suspended.
        g_app_active = g_app_size_ok = true;
        g_app_suspended = false;
        g_screen_width = 800;
        g_screen_height = 600;
        // A mode size of 0 by 0 stands for no display; the destructor sets it again so that no
        // mode leaks into other tests.
        host_set_mode_size(0, 0);
    }
    ~Win32Test() override { host_set_mode_size(0, 0); }
    std::vector<Ev> take() {
        std::vector<Ev> out;
        while (!app.ring_empty()) {
            // The reference points into the ring itself, so the fields are copied out before
            // pop_event() gives the slot up.
            const AppEvent& e = app.ring[app.head];
            out.push_back({e.message, e.param1, e.param2});
            app.pop_event();
        }
        return out;
    }
    std::vector<Ev> keys(std::initializer_list<RawKey> ks) {
        // All keys go in before the ring is read, so the result shows the order across the whole
        // sequence and not per key.
        for (const RawKey& k : ks) app.handle_key(k);
        return take();
    }
};

constexpr u32 KD = GWM_KEYDOWN, KU = GWM_KEYUP;

// A press of Alt (56) is held back until it is clear what it belongs to. Released alone, it yields
// down and up together, the down without the Alt bit 0x2000. Followed by X, the down comes first
// and carries the bit. Followed by Tab, Esc or Space it is dropped, and the later release of Alt
// queues nothing either.
TEST_F(Win32Test, AltHoldBackSequences) {
    struct Case {
        const char* name;
        std::vector<RawKey> input;
        std::vector<Ev> expected;
    } cases[] = {
        {"lone Alt tap: down and up at the release",
         {down(56), repeat(56), up(56)},
         {{KD, 56, 0}, {KU, 56, 0}}},
        {"lone right Alt", {down(56, true), up(56, true)}, {{KD, 56 | 0x80, 0}, {KU, 56 | 0x80, 0}}},
        {"Alt+X: delayed Alt down just before X",
         {down(56), down(45), up(45), up(56)},
         {{KD, 56 | 0x2000, 0}, {KD, 45 | 0x2000, 'x'}, {KU, 45 | 0x2000, 'x'}, {KU, 56, 0}}},
        {"Alt+Tab: nothing for the press", {down(56), down(15)}, {}},
        {"Alt+Esc and Alt+Space likewise", {down(56), down(1), up(56), down(56), down(57)}, {}},
        {"Alt+F4: no event, a close request", {down(56), down(62)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh application per case, so that an Alt left down, as in the Alt+Tab case, and the
        // close flags do not carry over into the next one.
        cWin32Application a(dir.file("case.txt").c_str());
        a.modifiers = 0;
        for (const RawKey& k : c.input) a.handle_key(k);
        std::vector<Ev> got;
        while (!a.ring_empty()) {
            got.push_back({a.ring[a.head].message, a.ring[a.head].param1, a.ring[a.head].param2});
            a.pop_event();
        }
        EXPECT_EQ(got, c.expected);
        // Only the Alt+F4 case ends with scan code 62, so the last key tells whether both flags
        // must be set.
        EXPECT_EQ(a.close_requested, c.input.back().scan == 62);
        EXPECT_EQ(a.quit_requested, c.input.back().scan == 62);
    }
}

TEST_F(Win32Test, ModifierKeysQueueOneEventPerPress) {
    // Modifier bits in p1 show the state after the key itself: the press of left Shift already has
    // 0x800, its release no longer does. The two repeats leave no event, so six keys give four.
    EXPECT_EQ(keys({down(42), repeat(42), repeat(42), down(30), up(42), down(30)}),
              (std::vector<Ev>{{KD, 42 | 0x800, 0}, {KD, 30 | 0x800, 'A'}, {KU, 42, 0}, {KD, 30, 'a'}}));
    // The extended Ctrl owns bit 0x200 and the plain one 0x1000. With both held the second press
    // shows 0x1200, and each release takes away only its own bit.
    EXPECT_EQ(
        keys({down(29, true), repeat(29, true), down(29), up(29, true), up(29)}),
        (std::vector<Ev>{
            {KD, 29 | 0x80 | 0x200, 0}, {KD, 29 | 0x1200, 0}, {KU, 29 | 0x80 | 0x1000, 0}, {KU, 29, 0}}));
    // Right Shift, and the fake extended Shift around grey keys is ignored.
    EXPECT_EQ(keys({down(54), down(42, true), down(16), up(54), down(16)}),
              (std::vector<Ev>{{KD, 54 | 0x100, 0}, {KD, 16 | 0x100, 'Q'}, {KU, 54, 0}, {KD, 16, 'q'}}));
    // Key 16 was pressed last and never released, 54 was released, 89 was never pressed; -1 is no
    // scan code and must answer false instead of indexing the key table.
    EXPECT_TRUE(app.is_key_down(16));
    EXPECT_FALSE(app.is_key_down(54));
    EXPECT_FALSE(app.is_key_down(89));
    EXPECT_FALSE(app.is_key_down(-1));
}

// Caps Lock acts on letters only, and together with Shift a letter stays a capital. Num Lock
// decides whether keypad 7 gives a character, while minus and divide give theirs without it. The
// extended mark tells grey Home from keypad 7, which share scan code 71, so Home has no character
// even with Num Lock on.
TEST_F(Win32Test, CharactersWithShiftCapsAndKeypad) {
    struct Case {
        const char* name;
        u32 modifiers;
        RawKey key;
        intptr_t ch;
    } cases[] = {
        {"plain letter", 0, down(30), 'a'},
        {"Shift letter", 0x800, down(30), 'A'},
        {"Caps letter", 0x4000, down(30), 'A'},
        {"Caps and Shift letter: still capital", 0x4800, down(30), 'A'},
        {"Caps digit", 0x4000, down(2), '1'},
        {"Caps and Shift digit: the sign", 0x4100, down(2), '!'},
        {"Shift 2 is the at sign", 0x800, down(3), '@'},
        {"keypad 7 with Num Lock", 0x8000, down(71), '7'},
        {"keypad 7 without Num Lock", 0, down(71), 0},
        {"keypad point without Num Lock", 0, down(83), 0},
        {"keypad minus without Num Lock", 0, down(74), '-'},
        {"grey Home with Num Lock", 0x8000, down(71, true), 0},
        {"keypad Enter", 0, down(28, true), 13},
        {"keypad divide", 0, down(53, true), '/'},
        {"F12", 0, down(88), 0},
        {"Windows key (91) has no character", 0, down(91, true), 0},
        {"Escape", 0, down(1), 27},
        {"space", 0x800, down(57), ' '},
        {"apostrophe and quote", 0x800, down(40), '"'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites whatever the last case left, so the bits come from the table and not from
        // pressed modifier keys.
        app.modifiers = c.modifiers;
        std::vector<Ev> got = keys({c.key});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].p2, c.ch);
        // Grey Home with Num Lock, for example, gives 71 | 0x80 | 0x8000 = 0x80c7.
        EXPECT_EQ(got[0].p1, intptr_t(c.key.scan | (c.key.extended ? 0x80 : 0) | c.modifiers));
    }
}

TEST_F(Win32Test, LockKeysToggleOnRealPressesOnlyAndQueueNoDownEvent) {
    EXPECT_EQ(keys({down(58)}), std::vector<Ev>{});
    EXPECT_EQ(app.modifiers, MOD_CAPS);
    // Three repeats, an odd number, on purpose useful: if each one toggled, the lock would end up
    // off, whereas two would cancel out and hide it.
    EXPECT_EQ(keys({repeat(58), repeat(58), repeat(58)}), std::vector<Ev>{}); // auto-repeat: no toggle
    EXPECT_EQ(app.modifiers, MOD_CAPS);
    // The release is queued although the press was not, and it carries the new lock state.
    EXPECT_EQ(keys({up(58)}), (std::vector<Ev>{{KU, 58 | 0x4000, 0}}));
    EXPECT_EQ(keys({down(69, true), repeat(69, true)}), std::vector<Ev>{});
    EXPECT_EQ(app.modifiers, MOD_CAPS | MOD_NUM);
    // Pause (69 without the mark) is not Num Lock.
    EXPECT_EQ(keys({down(69)}), (std::vector<Ev>{{KD, 69 | 0xc000, 0}}));
    EXPECT_EQ(app.modifiers, MOD_CAPS | MOD_NUM);
    EXPECT_EQ(keys({down(58)}), std::vector<Ev>{});
    EXPECT_EQ(app.modifiers, MOD_NUM);
}

TEST_F(Win32Test, RepeatCountQueuesThatManyEventsAndAFullRingLosesTheRest) {
    RawKey k = down(17);
    k.repeat = 3;
    EXPECT_EQ(keys({k}), (std::vector<Ev>(3, Ev{KD, 17, 'w'})));
    // Leaves a single free slot, so of the three events of the repeated key one fits and two are
    // lost.
    for (int i = 0; i < APP_RING_SIZE - 1; ++i) app.post_event(1, 1028, 0, 0);
    app.handle_key(k);
    EXPECT_EQ(app.queued_count(), APP_RING_SIZE);
    // The newest of 256 entries sits 255 places after the head; the modulo brings the index back
    // to the start of the array.
    EXPECT_EQ(app.ring[(app.head + 255) % 256].message, KD);
}

TEST_F(Win32Test, FocusLossPostsActivateAndForgetsHeldKeys) {
    // No key is released, so Alt, Shift, Ctrl and a letter all count as held when the focus goes
    // away; their releases would go to another window.
    keys({down(56), down(42), down(29), down(30)});
    EXPECT_NE(app.modifiers & (MOD_LALT | MOD_LSHIFT | MOD_LCTRL), 0u);
    EXPECT_NE(g_pending_alt, 0u);
    app.modifiers |= MOD_NUM;
    app.handle_mouse(GWM_LBUTTONDOWN, 10, 10, 0);
    // Throws away the key and mouse events so that the next take() shows only what the change of
    // activation posts.
    take();
    app.set_app_active(-1, 0, false);
    EXPECT_TRUE(g_app_suspended);
    EXPECT_EQ(take(), (std::vector<Ev>{{GWM_ACTIVATE, 0, 0}}));
    EXPECT_EQ(app.modifiers & (MOD_LALT | MOD_LSHIFT | MOD_LCTRL | MOD_RALT | MOD_RSHIFT | MOD_RCTRL), 0u);
    EXPECT_EQ(g_pending_alt, 0u);
    EXPECT_FALSE(app.is_key_down(42));
    EXPECT_EQ(app.mouse_buttons, 0u);
    // A second deactivation posts nothing; the first repaint after reactivation resumes.
    app.set_app_active(-1, 0, false);
    // Activation alone posts nothing and leaves drawing suspended; it takes the later call with
    // the last argument true to resume and post the event.
    app.set_app_active(-1, 1, false);
    EXPECT_EQ(take(), std::vector<Ev>{});
    app.set_app_active(-1, -1, true);
    EXPECT_FALSE(g_app_suspended);
    EXPECT_EQ(take(), (std::vector<Ev>{{GWM_ACTIVATE, 1, 1}}));
    // Back in focus, a key carries no stale modifier.
    EXPECT_EQ(keys({down(30)}), (std::vector<Ev>{{KD, 30, 'a'}}));
}

TEST_F(Win32Test, MinimiseAndRestoreThroughHostEvents) {
    HostEvent e;
    e.kind = HostEventKind::minimised;
    e.width = 0;
    app.handle_host_event(e);
    EXPECT_FALSE(g_app_size_ok);
    e.kind = HostEventKind::restored;
    // A usable width alone does not resume: the application stays suspended until the exposed
    // event, which posts the second GWM_ACTIVATE. The same HostEvent is reused, so width keeps its
    // value there.
    e.width = 1280;
    app.handle_host_event(e);
    EXPECT_TRUE(g_app_suspended);
    e.kind = HostEventKind::exposed;
    app.handle_host_event(e);
    EXPECT_EQ(take(), (std::vector<Ev>{{GWM_ACTIVATE, 0, 0}, {GWM_ACTIVATE, 1, 1}}));
}

TEST_F(Win32Test, FocusGainTakesTheSystemsLockStates) {
    // The system's lock states are known only once the window has the focus: the first focus
    // gain (no change of activation) must still pick them up, and a later one must follow them.
    struct Case {
        const char* name;
        SDL_Keymod host;
        u32 locks;
        Ev keypad7, letter_a;
    } cases[] = {
        {"Num Lock on", KMOD_NUM, MOD_NUM, {KD, 71 | 0x8000, '7'}, {KD, 30 | 0x8000, 'a'}},
        {"Caps Lock on", KMOD_CAPS, MOD_CAPS, {KD, 71 | 0x4000, 0}, {KD, 30 | 0x4000, 'A'}},
        {"both off", KMOD_NONE, 0, {KD, 71, 0}, {KD, 30, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plays the part of the system's lock state. The last case has both locks off after two
        // with one on, so a lock that was only ever added would be caught.
        SDL_SetModState(c.host);
        HostEvent e;
        e.kind = HostEventKind::focus;
        e.active = true;
        app.handle_host_event(e);
        EXPECT_EQ(app.modifiers & (MOD_NUM | MOD_CAPS), c.locks);
        // Each release must carry the same modifiers and character as its press.
        EXPECT_EQ(keys({down(71), up(71), down(30), up(30)}),
                  (std::vector<Ev>{c.keypad7,
                                   {KU, c.keypad7.p1, c.keypad7.p2},
                                   c.letter_a,
                                   {KU, c.letter_a.p1, c.letter_a.p2}}));
    }
    // SDL keeps this state for the whole process, so it is cleared for later tests.
    SDL_SetModState(KMOD_NONE);
}

// A global, because the replacement callback takes no arguments through which a test could pass
// its answer.
bool g_resume_ok = true;
bool fake_resume() {
    return g_resume_ok;
}

TEST_F(Win32Test, FailedDisplayResumePostsNoActivateButDrawingStaysEnabled) {
    cServicesGuard guard(g_platform_services);
    g_platform_services.resume_display = fake_resume;
    g_resume_ok = false;
    app.set_app_active(-1, 0, false);
    // The resume callback reports failure here, so the activation event is withheld, yet
    // g_app_suspended must still be cleared.
    app.set_app_active(-1, 1, true);
    EXPECT_FALSE(g_app_suspended);
    EXPECT_EQ(take(), (std::vector<Ev>{{GWM_ACTIVATE, 0, 0}}));
}

// The position is held inside the mode and scaled to 800x600 with the fraction dropped: 1023 * 800
// / 1024 = 799.2 gives 799. Negative input must stay signed and end at 0; read as unsigned it
// would land on the far edge.
TEST_F(Win32Test, PointerClampedAndScaledToTheLogicalScreen) {
    struct Case {
        const char* name;
        i32 mode_w, mode_h, x, y;
        i32 ex, ey;
    } cases[] = {
        {"1024x768 centre", 1024, 768, 512, 384, 400, 300},
        {"800x600 beyond the right edge", 800, 600, 1000, 10, 799, 10},
        {"left of and above the display (signed)", 800, 600, -3, -70000, 0, 0},
        {"1280x1024 far corner", 1280, 1024, 5000, 5000, 799, 599},
        {"1024x768 truncates", 1024, 768, 1023, 767, 799, 599},
        {"no display: 640x480 bounds, unscaled", 0, 0, 700, 479, 639, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_set_mode_size(c.mode_w, c.mode_h);
        app.handle_mouse(GWM_MOUSEMOVE, c.x, c.y, 0);
        EXPECT_EQ(take(), (std::vector<Ev>{{GWM_MOUSEMOVE, c.ex, c.ey}}));
        i32 gx, gy;
        // The stored position has to agree with the one in the event.
        app.get_mouse_pos(&gx, &gy);
        EXPECT_EQ(gx, c.ex);
        EXPECT_EQ(gy, c.ey);
    }
}

TEST_F(Win32Test, ButtonsCaptureWheelAndFullRing) {
    host_set_mode_size(800, 600);
    app.handle_mouse(GWM_LBUTTONDOWN, 10, 20, 0);
    app.handle_mouse(GWM_RBUTTONDOWN, 10, 20, 0);
    // Left is bit 1, right bit 2 and middle bit 4, so left and right together make 3; a double
    // click counts as a press.
    EXPECT_EQ(app.mouse_buttons, 3u);
    app.handle_mouse(GWM_LBUTTONUP, 10, 20, 0);
    EXPECT_EQ(app.mouse_buttons, 2u);
    app.handle_mouse(GWM_RBUTTONUP, 10, 20, 0);
    EXPECT_EQ(app.mouse_buttons, 0u);
    app.handle_mouse(GWM_MBUTTONDBLCLK, 10, 20, 0);
    EXPECT_EQ(app.mouse_buttons, 4u);
    // The wheel event carries the signed amount in its first parameter and no position.
    app.handle_mouse(GWM_MOUSEWHEEL, 10, 20, -240);
    EXPECT_EQ(take(), (std::vector<Ev>{{GWM_LBUTTONDOWN, 10, 20},
                                       {GWM_RBUTTONDOWN, 10, 20},
                                       {GWM_LBUTTONUP, 10, 20},
                                       {GWM_RBUTTONUP, 10, 20},
                                       {GWM_MBUTTONDBLCLK, 10, 20},
                                       {GWM_MOUSEWHEEL, -240, 0}}));
    for (int i = 0; i < APP_RING_SIZE; ++i) app.post_event(1, 1028, 0, 0);
    app.handle_mouse(GWM_MBUTTONUP, 1, 1, 0); // dropped, but the button state still follows
    EXPECT_EQ(app.mouse_buttons, 0u);
    // The oldest entry is still at the head, so a full ring refuses the new event and does not
    // overwrite an old one.
    EXPECT_EQ(app.ring[app.head].message, 1028);
}

std::vector<int> g_order;
void first_cb() {
    g_order.push_back(1);
    std::fputs("[one]", stderr);
}
void second_cb() {
    g_order.push_back(2);
    std::fputs("[two]", stderr);
}
void delete_display() {
    std::fputs("[display]", stderr);
}

TEST_F(Win32Test, TheWindowsCloseAndTheSignalsAreQuitRequestsForTheFrameLoops) {
    // No exit callback and no display deletion here: the frame loops see the request and the
    // program leaves through its one way out.
    app.add_exit_callback(first_cb);
    app.add_exit_callback(second_cb);
    cServicesGuard guard(g_platform_services);
    g_platform_services.delete_display = delete_display;
    HostEvent e;
    e.kind = HostEventKind::quit;
    app.handle_host_event(e);
    EXPECT_TRUE(app.quit_requested);
    // The exit callbacks are registered but must not run from inside event handling; only the flag
    // is set.
    EXPECT_TRUE(g_order.empty());

    // A second application, since quit_requested is already true in the first and could not show
    // what the signal does.
    cWin32Application other(dir.file("other.txt").c_str());
    EXPECT_FALSE(other.quit_requested);
    g_quit_signal = 1; // what the handler does
    other.pump();
    EXPECT_TRUE(other.quit_requested);
    // pump() takes the signal and clears it; left set, the global would make the next application
    // quit as well.
    EXPECT_EQ(g_quit_signal, 0);
    EXPECT_TRUE(g_order.empty());
}

} // namespace
