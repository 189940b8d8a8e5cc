// Test doubles for the application object: a fake platform class whose pump delivers scripted
// raw input, and an injected clock.
//
// Scripted input is delivered only when a loop polls (get_event runs the pump), never queued in
// the ring ahead: every GUI loop flushes raw input when it starts, so input meant for a nested
// loop must wait in the script, optionally behind a condition, until that loop asks for events.
#pragma once

#include "engine/platform/app_messages.h"
#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

class cFakeApplication : public cApplication {
  public:
    struct ScriptedInput {
        u32 message;
        intptr_t param1, param2;
        std::function<bool()> when; // delivered at the first pump where this holds; empty: at once
    };

    explicit cFakeApplication(const char* log_name) : cApplication(log_name) {}

    // Raw input for the next pumps, in order: an item waits (and holds back the ones behind
    // it) until its condition holds.
    void script_input(u32 message, intptr_t p1, intptr_t p2, std::function<bool()> when = {}) {
        script.push_back({message, p1, p2, std::move(when)});
    }
    void script_key(u32 scan, u32 character, std::function<bool()> when = {}) {
        script_input(GWM_KEYDOWN, scan, character, std::move(when));
        script_input(GWM_KEYUP, scan, character);
    }
    void script_click(i32 x, i32 y, std::function<bool()> when = {}) {
        script_input(GWM_LBUTTONDOWN, x, y, std::move(when));
        script_input(GWM_LBUTTONUP, x, y);
    }

    // Moves the deliverable scripted input into the ring, as the platform pump moves the
    // window system's input. Pointer messages also move the pointer and tell on_pointer.
    int pump() override {
        ++pumps;
        if (on_pump) on_pump();
        int n = 0;
        while (!script.empty() && (!script.front().when || script.front().when())) {
            ScriptedInput in = std::move(script.front());
            script.pop_front();
            if (in.message >= GWM_MOUSEMOVE && in.message <= GWM_MBUTTONDBLCLK) {
                mouse_x = static_cast<i32>(in.param1);
                mouse_y = static_cast<i32>(in.param2);
                if (on_pointer) on_pointer(mouse_x, mouse_y);
            }
            post_event(0, in.message, in.param1, in.param2);
            ++n;
        }
        return n;
    }
    bool is_key_down(int) override { return false; }
    void get_mouse_pos(i32* x, i32* y) override {
        *x = mouse_x;
        *y = mouse_y;
    }
    void set_mouse_pos(i32 x, i32 y) override {
        mouse_x = x;
        mouse_y = y;
    }
    int pumps = 0;
    i32 mouse_x = 123, mouse_y = 45; // logical screen
    std::deque<ScriptedInput> script;
    std::function<void()> on_pump;            // runs at the start of every pump
    std::function<void(i32, i32)> on_pointer; // logical position of each scripted pointer message
};

// A clock the test moves by hand. With advance_on_sleep, sleeping moves it and is recorded.
struct FakeClock {
    static inline u32 now = 0;
    static inline std::vector<u32> sleeps;
    static u32 read() { return now; }
    static void sleep(u32 ms) {
        sleeps.push_back(ms);
        now += ms;
    }
    FakeClock(u32 start, bool advance_on_sleep = false) {
        now = start;
        sleeps.clear();
        host_set_clock(read, advance_on_sleep ? sleep : nullptr);
    }
    ~FakeClock() { host_set_clock(nullptr); }
};

// A fresh folder per test under the system's temporary folder, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "qv_test_XXXXXX").string();
        if (mkdtemp(templ.data())) path = templ;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const { return (path / name).string(); }
};

inline std::string read_text(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}
