// The real program in one display mode for the screens' end-to-end tests: started in a scratch
// folder with links to every entry of the data folder, driven in logical 800 x 600 coordinates
// scaled to the window, its event record read back, and screenshots kept with the mode's size
// in their names.
#pragma once

#include "support/game_process.h"

#include <string>
#include <utility>
#include <vector>

struct Mode {
    int w, h;
};

class cGameWindow {
  public:
    // `files` are written into the scratch folder before the start (name, contents): what an
    // earlier run left there, for a run that starts again where it ended.
    cGameWindow(Mode mode, std::vector<std::string> args, std::vector<std::string> env = {},
                const std::string& scratch_prefix = "qv_front_end_e2e_",
                std::vector<std::pair<std::string, std::string>> files = {});

    // The record's lines so far.
    std::vector<std::string> notes() const;
    int count(const std::string& note) const;
    // Lines that begin with the prefix.
    int count_prefix(const std::string& prefix) const;
    // Waits (up to 20 s) until the note has been recorded that many times.
    bool wait_note(const std::string& note, int times = 1) const;
    // Logical coordinates to window pixels.
    int sx(int x) const { return x * mode_.w / 800; }
    int sy(int y) const { return y * mode_.h / 600; }
    const Mode& mode() const { return mode_; }
    // The pointer to (x, y) logical, then a click there.
    void click(int x, int y, int button = 1);
    void double_click(int x, int y);
    void point(int x, int y);
    void key(const char* name);
    // Types the text into the focused control.
    void type(const std::string& text);
    // A screenshot of the window, kept (QV_E2E_KEEP) as keep_as_WxH.ppm.
    bool shot(Screenshot* out, const std::string& keep_as);
    int wait_exit() { return process_.wait_exit(200, 50); }
    cGameProcess& process() { return process_; }
    std::string log() const { return process_.read("log.txt"); }

  private:
    Mode mode_;
    cGameProcess process_;
};

inline bool not_dark(int r, int g, int b) {
    return r + g + b > 60;
}
inline bool cyan(int r, int g, int b) {
    return r < 90 && g > 170 && b > 170;
}

// Logical rectangle [x0, x1) x [y0, y1) of a screenshot, as a string of one character a sampled
// pixel (every `step` logical pixels): '#' where the test holds. Two strings differ when what is
// drawn there changed.
template <class F>
std::string pixel_mask(const cGameWindow& game, const Screenshot& s, int x0, int y0, int x1, int y1, F test,
                       int step = 1) {
    std::string out;
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const int px = game.sx(x), py = game.sy(y);
            if (px >= s.w || py >= s.h) continue;
            const unsigned char* p = s.at(px, py);
            out += test(p[0], p[1], p[2]) ? '#' : '.';
        }
    return out;
}
// The colours of a logical rectangle, every `step` logical pixels, in 16 levels a channel.
std::vector<int> colour_sample(const cGameWindow& game, const Screenshot& s, int x0, int y0, int x1, int y1,
                               int step = 4);
// The share of samples that differ.
double changed(const std::vector<int>& a, const std::vector<int>& b);
