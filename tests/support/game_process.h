// The real program started for an end-to-end test: a scratch folder holding the data entries the
// run needs, the program forked there with its environment, its X window found by name, and the
// helpers that drive it with xdotool and read the screen back through ImageMagick's import.
// Nothing here asserts: callers decide what a failure means and keep their own waits, which were
// tuned against Xvfb.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The command's standard output, as it stands.
std::string command_output(const std::string& cmd);
// The same without trailing newlines and spaces (a window id, a single value).
std::string command_line(const std::string& cmd);
// Runs `xdotool args`; true when it exited with status 0.
bool xdotool(const std::string& args);
void wait_ms(int ms);
// Checks the condition up to `tries` times, `interval_ms` apart; true once it holds.
bool wait_until(const std::function<bool()>& done, int tries, int interval_ms);
// Reads the value up to 60 times, 100 ms apart, until it differs from `from`; answers the last read.
long wait_changed(const std::function<long()>& read, long from);
// The number after " name=" in a line of "name=value" fields (the first of a list); -1 without it.
long line_field(const std::string& line, const std::string& name);

// An RGB screenshot, 8 bits a channel, rows from the top.
struct Screenshot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    // Pixels in the rectangle [x0, x1) x [y0, y1), clipped to the image, for which the test holds.
    template <class F> int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0 < 0 ? 0 : y0; y < (y1 < h ? y1 : h); ++y)
            for (int x = x0 < 0 ? 0 : x0; x < (x1 < w ? x1 : w); ++x) {
                const unsigned char* p = at(x, y);
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

// A binary PPM (P6, maxval 255); false when the file is not one or is cut short.
bool read_ppm(const std::string& path, Screenshot* out);

struct GameProcessOptions {
    // Scratch folder name under /tmp (mkdtemp adds six characters).
    std::string scratch_prefix = "qv_e2e_";
    // Files and folders of the data folder ($QV_DATA_DIR) the run needs, by name.
    std::vector<std::string> data_entries;
    // Symbolic links to the data folder's entries instead of copies.
    bool link_data = false;
    // Files written into the scratch folder before the start: name, contents.
    std::vector<std::pair<std::string, std::string>> files;
    // NAME=value entries added to the program's environment.
    std::vector<std::string> env;
    // The program's command-line words.
    std::vector<std::string> args;
    // When not empty: QV_EVENT_LOG names this file in the scratch folder.
    std::string event_log;
    // Waits for a visible window whose name matches (xdotool --sync); empty: no search (the
    // caller reads the whole screen).
    std::string window_name = "^Quorvane$";
};

class cGameProcess {
  public:
    explicit cGameProcess(GameProcessOptions options);
    ~cGameProcess(); // kills the program if it still runs, removes the scratch folder
    cGameProcess(const cGameProcess&) = delete;
    cGameProcess& operator=(const cGameProcess&) = delete;

    // The X window id in decimal; empty when no window was searched or found.
    const std::string& window() const { return m_window; }
    const std::string& dir() const { return m_dir; }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    // A file of the scratch folder (log.txt, the event record); empty when it cannot be read.
    std::string read(const std::string& name) const;

    // xdotool input aimed at the program's window, no waits: the caller keeps its own.
    bool point(int x, int y) const; // window coordinates
    bool click(int button = 1) const;
    bool button_down(int button = 1) const;
    bool button_up(int button = 1) const;
    bool key(const std::string& name) const;

    // The program's window (or with `whole_screen`, the root window) into shot.ppm in the
    // scratch folder, and read back. The whole screen must come back at the display's size.
    bool screenshot(Screenshot* out, bool whole_screen = false) const;
    // With QV_E2E_KEEP naming a folder, the last screenshot is copied there as `name`, to look
    // at after the run.
    void keep_shot(const char* name) const;

    // Sends the signal to the program; false when it is not running.
    bool send_signal(int signal) const;

    // Waits for the program to end: its exit status (128 + the signal when a signal ended it),
    // or -1 when it still runs after `tries` checks `interval_ms` apart.
    int wait_exit(int tries, int interval_ms);

  private:
    std::string m_dir, m_window;
    pid_t m_pid = -1;
};
