// Test doubles for the application object: a fake platform class and an injected clock.
#pragma once

#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

class cFakeApplication : public cApplication {
  public:
    explicit cFakeApplication(const char* log_name) : cApplication(log_name) {}
    int pump() override {
        ++pumps;
        return 0;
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
    i32 mouse_x = 123, mouse_y = 45;
};

// A clock the test moves by hand.
struct FakeClock {
    static inline u32 now = 0;
    static u32 read() { return now; }
    FakeClock(u32 start) {
        now = start;
        host_set_clock(read);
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
