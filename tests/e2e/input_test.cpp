// The real program in a real X window, driven with real X input (xdotool): the events that reach
// the application's ring, as its diagnostic event record (QV_EVENT_LOG) shows them.
#include "support/game_process.h"
#include "support/x11_close.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

struct Ev {
    long target = 0;
    unsigned message = 0;
    long p1 = 0, p2 = 0;
    bool operator==(const Ev& o) const { return message == o.message && p1 == o.p1 && p2 == o.p2; }
};
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << e.message << ", 0x" << std::hex << e.p1 << std::dec << ", " << e.p2 << "}";
}

constexpr unsigned KD = 256, KU = 257, MOVE = 512, LDOWN = 513, LUP = 514, LDBL = 515, WHEEL = 522,
                   ACTIVATE = 1047, TOOLTIP = 4097;

void xdo(const std::string& args) {
    ASSERT_TRUE(xdotool(args)) << args;
}

// One run of the game in its own folder, with the event record switched on.
class Game {
  public:
    explicit Game(std::vector<std::string> env) : process_(options(std::move(env))) {}
    const std::string& window() const { return process_.window(); }
    std::string log() const { return process_.read("log.txt"); }

    // Every recorded event so far, and whether "exit" was recorded.
    std::vector<Ev> events(bool* exit_seen = nullptr) const {
        std::vector<Ev> out;
        std::istringstream in(process_.read("events.txt"));
        std::string line;
        if (exit_seen) *exit_seen = false;
        while (std::getline(in, line)) {
            if (line == "exit") {
                if (exit_seen) *exit_seen = true;
                continue;
            }
            std::istringstream ls(line);
            Ev e;
            if (ls >> e.target >> e.message >> e.p1 >> e.p2) out.push_back(e);
        }
        return out;
    }
    // Waits (up to 10 s) until the record satisfies the condition.
    bool wait_for(const std::function<bool(const std::vector<Ev>&)>& done) const {
        return wait_until([&] { return done(events()); }, 1000, 10);
    }
    // Waits for the process to end; its exit status, or -1 when it did not end in 10 s.
    int wait_exit() { return process_.wait_exit(1000, 10); }

  private:
    static GameProcessOptions options(std::vector<std::string> env) {
        GameProcessOptions o;
        o.env = std::move(env);
        o.env.push_back("QV_GUI_STAND_IN=events"); // the bare event loop records every event
        o.data_entries = {"Excel"};                // the tables the loop reads
        o.event_log = "events.txt";
        return o;
    }
    cGameProcess process_;
};

// Keys and buttons without the synthetic idle moves and tooltip requests.
std::vector<Ev> input_only(const std::vector<Ev>& all, bool keep_moves = false) {
    std::vector<Ev> out;
    for (const Ev& e : all)
        if (e.message != TOOLTIP && (keep_moves || e.message != MOVE)) out.push_back(e);
    return out;
}

constexpr long F12 = 88;

// Sends the xdotool commands, then an F12 tap as a marker, and answers the key and button events
// between the previous marker and this one.
struct Session {
    Game& game;
    size_t markers = 0;
    size_t consumed = 0;
    std::vector<Ev> step(const std::string& args, bool keep_moves = false) {
        if (!args.empty()) xdo(args);
        xdo("key F12");
        ++markers;
        size_t want = markers;
        bool ok = game.wait_for([&](const std::vector<Ev>& evs) {
            size_t n = 0;
            for (const Ev& e : evs) n += e.message == KU && (e.p1 & 0x7f) == F12;
            return n >= want;
        });
        EXPECT_TRUE(ok) << "no marker after: " << args;
        std::vector<Ev> all = game.events();
        std::vector<Ev> out;
        size_t seen_markers = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            const Ev& e = all[i];
            bool marker = (e.message == KD || e.message == KU) && (e.p1 & 0x7f) == F12;
            if (marker) {
                if (e.message == KU) ++seen_markers;
                continue;
            }
            if (seen_markers == markers - 1 && (keep_moves || e.message != MOVE) && e.message != TOOLTIP)
                out.push_back(e);
        }
        return out;
    }
};

int window_origin(const std::string& window, int* x, int* y) {
    std::string geo = command_output("xdotool getwindowgeometry " + window);
    return std::sscanf(geo.c_str() + geo.find("Position:"), "Position: %d,%d", x, y);
}

TEST(GameInput, KeysReachTheRingAsScanCodesWithModifiersAndCharacters) {
    Game game({"QV_WINDOWED=1", "QV_MODE=800x600"});
    ASSERT_FALSE(game.window().empty());
    xdo("windowfocus --sync " + game.window());
    Session s{game};
    s.step(""); // settle: the first marker
    EXPECT_EQ(s.step("key alt"), (std::vector<Ev>{{0, KD, 56, 0}, {0, KU, 56, 0}})) << "lone Alt tap";
    EXPECT_EQ(
        s.step("keydown alt key x keyup alt"),
        (std::vector<Ev>{
            {0, KD, 56 | 0x2000, 0}, {0, KD, 45 | 0x2000, 'x'}, {0, KU, 45 | 0x2000, 'x'}, {0, KU, 56, 0}}))
        << "Alt+X";
    // Held past the system's auto-repeat delay: still one key-down.
    EXPECT_EQ(
        s.step("keydown shift sleep 1 key a keyup shift"),
        (std::vector<Ev>{
            {0, KD, 42 | 0x800, 0}, {0, KD, 30 | 0x800, 'A'}, {0, KU, 30 | 0x800, 'A'}, {0, KU, 42, 0}}))
        << "Shift held";
    EXPECT_EQ(s.step("key KP_Home"), (std::vector<Ev>{{0, KD, 71, 0}, {0, KU, 71, 0}}))
        << "keypad 7, Num Lock off";
    EXPECT_EQ(s.step("key Num_Lock key KP_Home key Num_Lock"),
              (std::vector<Ev>{{0, KU, 69 | 0x80 | 0x8000, 0},
                               {0, KD, 71 | 0x8000, '7'},
                               {0, KU, 71 | 0x8000, '7'},
                               {0, KU, 69 | 0x80, 0}}))
        << "keypad 7, Num Lock on";
    EXPECT_EQ(s.step("key Home"), (std::vector<Ev>{{0, KD, 71 | 0x80, 0}, {0, KU, 71 | 0x80, 0}}))
        << "grey Home";
    EXPECT_EQ(s.step("key Caps_Lock key a keydown shift key a key 1 keyup shift key Caps_Lock"),
              (std::vector<Ev>{{0, KU, 58 | 0x4000, 0},
                               {0, KD, 30 | 0x4000, 'A'},
                               {0, KU, 30 | 0x4000, 'A'},
                               {0, KD, 42 | 0x4800, 0},
                               {0, KD, 30 | 0x4800, 'A'},
                               {0, KU, 30 | 0x4800, 'A'},
                               {0, KD, 2 | 0x4800, '!'},
                               {0, KU, 2 | 0x4800, '!'},
                               {0, KU, 42 | 0x4000, 0},
                               {0, KU, 58, 0}}))
        << "Caps with Shift";

    // Focus loss: the activation event, and no modifier survives the trip.
    std::string root = command_output("xwininfo -root | awk '/Window id/{print $4}'");
    root.erase(root.find_last_not_of("\n") + 1);
    xdo("keydown shift");
    xdo("windowfocus " + root);
    ASSERT_TRUE(game.wait_for([](const std::vector<Ev>& evs) {
        for (const Ev& e : evs)
            if (e.message == ACTIVATE && e.p1 == 0 && e.p2 == 0) return true;
        return false;
    })) << "no GWM_ACTIVATE (0, 0) after focus loss";
    xdo("keyup shift");
    xdo("windowfocus --sync " + game.window());
    std::vector<Ev> back = s.step("key a");
    EXPECT_EQ(back.back(), (Ev{0, KU, 30, 'a'}));
    bool resumed = false;
    for (const Ev& e : game.events()) resumed |= e.message == ACTIVATE && e.p1 == 1 && e.p2 == 1;
    EXPECT_TRUE(resumed) << "no GWM_ACTIVATE (1, 1) after the focus came back";

    // Alt+F4 closes the window: the exit callbacks run and the status is 0.
    xdo("key alt+F4");
    EXPECT_EQ(game.wait_exit(), 0);
    bool exit_seen = false;
    game.events(&exit_seen);
    EXPECT_TRUE(exit_seen);
    // The catalogues the game loaded went with the exit callbacks.
    EXPECT_NE(game.log().find("All DX surfaces freed!"), std::string::npos) << game.log();
}

// Caps Lock and Num Lock latched on the X server for the life of this object (the server
// forgets them when its last client leaves, so the connection is held open).
class LatchedLocks {
  public:
    LatchedLocks() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        mask_ = LockMask | XkbKeysymToModifiers(display_, XK_Num_Lock);
        XkbLockModifiers(display_, XkbUseCoreKbd, mask_, mask_);
        XSync(display_, False);
    }
    ~LatchedLocks() {
        if (!display_) return;
        XkbLockModifiers(display_, XkbUseCoreKbd, mask_, 0);
        XCloseDisplay(display_);
    }
    bool ok() const { return display_ && mask_ != LockMask; }

  private:
    Display* display_;
    unsigned mask_ = 0;
};

TEST(GameInput, LocksAlreadyOnWhenTheGameStartsAreOnInItsKeys) {
    LatchedLocks locks;
    ASSERT_TRUE(locks.ok());
    Game game({"QV_WINDOWED=1", "QV_MODE=800x600"});
    ASSERT_FALSE(game.window().empty());
    xdo("windowfocus --sync " + game.window());
    Session s{game};
    s.step("");
    EXPECT_EQ(s.step("key KP_Home key a"), (std::vector<Ev>{{0, KD, 71 | 0xc000, '7'},
                                                            {0, KU, 71 | 0xc000, '7'},
                                                            {0, KD, 30 | 0xc000, 'A'},
                                                            {0, KU, 30 | 0xc000, 'A'}}));
}

TEST(GameInput, PointerIsClampedToTheDisplayWithDoubleClicksAndTheWheel) {
    Game game({"QV_WINDOWED=1", "QV_MODE=800x600"});
    ASSERT_FALSE(game.window().empty());
    int wx = 0, wy = 0;
    ASSERT_EQ(window_origin(game.window(), &wx, &wy), 2);
    ASSERT_GT(wx, 10) << "the test needs room left of the window";
    ASSERT_GT(wy, 10);
    xdo("windowfocus --sync " + game.window());
    Session s{game};
    s.step("");
    auto at = [&](int x, int y) { return std::to_string(wx + x) + " " + std::to_string(wy + y); };

    // A drag that leaves the window to the bottom right, then to the top left.
    std::vector<Ev> drag =
        s.step("mousemove " + at(400, 300) +
                   " mousedown 1 mousemove 1279 1023 sleep 0.2 mousemove 2 2 sleep 0.2 mouseup 1",
               true);
    ASSERT_FALSE(drag.empty());
    bool saw_far = false, saw_near = false;
    for (const Ev& e : drag) {
        EXPECT_TRUE(e.p1 >= 0 && e.p1 <= 799 && e.p2 >= 0 && e.p2 <= 599) << e;
        saw_far |= e == Ev{0, MOVE, 799, 599};
        saw_near |= e == Ev{0, MOVE, 0, 0};
    }
    EXPECT_TRUE(saw_far) << "no move clamped to (799, 599)";
    EXPECT_TRUE(saw_near) << "no move clamped to (0, 0)";
    std::vector<Ev> buttons = input_only(drag);
    EXPECT_EQ(buttons, (std::vector<Ev>{{0, LDOWN, 400, 300}, {0, LUP, 0, 0}}));
    // The system pointer was moved back onto the display.
    std::string loc = command_output("xdotool getmouselocation");
    int px = -1, py = -1;
    std::sscanf(loc.c_str(), "x:%d y:%d", &px, &py);
    EXPECT_EQ(px, wx);
    EXPECT_EQ(py, wy);

    EXPECT_EQ(
        s.step("mousemove " + at(100, 120) + " sleep 0.1 click --repeat 2 --delay 80 1"),
        (std::vector<Ev>{{0, LDOWN, 100, 120}, {0, LUP, 100, 120}, {0, LDBL, 100, 120}, {0, LUP, 100, 120}}))
        << "double click";
    EXPECT_EQ(s.step("click 4 click 5"), (std::vector<Ev>{{0, WHEEL, 120, 0}, {0, WHEEL, -120, 0}}))
        << "wheel";
}

TEST(GameInput, FullScreenModeScalesThePointerAndClosingEndsWithStatusZero) {
    Game game({"QV_MODE=1024x768"});
    ASSERT_FALSE(game.window().empty());
    xdo("windowfocus --sync " + game.window());
    Session s{game};
    s.step("");
    std::string geo = command_output("xdotool getwindowgeometry " + game.window());
    int sw = 0, sh = 0;
    std::sscanf(geo.c_str() + geo.find("Geometry:"), "Geometry: %dx%d", &sw, &sh);
    std::string screen = command_output("xdotool getdisplaygeometry");
    EXPECT_EQ(geo.find("Position: 0,0") != std::string::npos, true) << geo;
    EXPECT_EQ(std::to_string(sw) + " " + std::to_string(sh) + "\n", screen) << "not desktop-sized";
    // The 1024x768 image letterboxed on the screen: its pixel (512, 384) is the logical (400, 300).
    int ix = (sw - std::min(sw, sh * 1024 / 768)) / 2, iy = (sh - std::min(sh, sw * 768 / 1024)) / 2;
    int cx = ix + std::min(sw, sh * 1024 / 768) / 2, cy = iy + std::min(sh, sw * 768 / 1024) / 2;
    std::vector<Ev> moved =
        s.step("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1", true);
    EXPECT_EQ(input_only(moved), (std::vector<Ev>{{0, LDOWN, 400, 300}, {0, LUP, 400, 300}}));

    ASSERT_TRUE(x11_send_close(std::stoul(game.window())));
    EXPECT_EQ(game.wait_exit(), 0);
    bool exit_seen = false;
    game.events(&exit_seen);
    EXPECT_TRUE(exit_seen) << "the exit callbacks did not run";
    // The close ends on the program's one way out, with the log's closing line.
    std::string text = game.log();
    EXPECT_NE(text.find("Log file opened at: "), std::string::npos);
    EXPECT_NE(text.find("Log file closed cleanly"), std::string::npos);
    EXPECT_NE(text.find("All DX surfaces freed!"), std::string::npos) << text;
}

} // namespace
