// The real program in a display mode (see game_window.h).
#include "support/game_window.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Builds everything process_ needs as one value, because the program is started by the member
// initialiser and nothing can be added afterwards.
GameProcessOptions window_options(Mode mode, std::vector<std::string> args, std::vector<std::string> env,
                                  const std::string& prefix,
                                  std::vector<std::pair<std::string, std::string>> files) {
    GameProcessOptions o;
    o.scratch_prefix = prefix;
    o.link_data = true;
    // Without QV_DATA_DIR no entries are listed, and the scratch folder gets just the caller's
    // files.
    if (const char* data = std::getenv("QV_DATA_DIR"))
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            // These two stay out of the links: a write through a symbolic link would land in the
            // shared data folder instead of this run's scratch folder.
            if (name != "options.ini" && name != "log.txt") o.data_entries.push_back(name);
        }
    o.env = {"QV_WINDOWED=1", "QV_MODE=" + std::to_string(mode.w) + "x" + std::to_string(mode.h),
             "SDL_AUDIODRIVER=dummy"};
    for (std::string& e : env) o.env.push_back(std::move(e));
    o.args = std::move(args);
    // notes() reads the record under this same name, so the two must change together.
    o.event_log = "events.txt";
    o.files = std::move(files);
    return o;
}

} // namespace

cGameWindow::cGameWindow(Mode mode, std::vector<std::string> args, std::vector<std::string> env,
                         const std::string& scratch_prefix,
                         std::vector<std::pair<std::string, std::string>> files)
    : mode_(mode),
      process_(window_options(mode, std::move(args), std::move(env), scratch_prefix, std::move(files))) {}

// Reads the whole record again on every call, so the result is a snapshot. An unreadable record
// gives an empty list.
std::vector<std::string> cGameWindow::notes() const {
    std::vector<std::string> out;
    std::istringstream in(process_.read("events.txt"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Compares whole lines; count_prefix() is the one for notes with a varying tail.
int cGameWindow::count(const std::string& note) const {
    int n = 0;
    for (const std::string& l : notes()) n += l == note;
    return n;
}

int cGameWindow::count_prefix(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : notes()) n += l.starts_with(prefix);
    return n;
}

// 400 checks 50 ms apart make the 20 s. The count runs from the start of the record, so waiting
// for a second occurrence needs times = 2.
bool cGameWindow::wait_note(const std::string& note, int times) const {
    return wait_until([&] { return count(note) >= times; }, 400, 50);
}

void cGameWindow::point(int x, int y) {
    process_.point(sx(x), sy(y));
}

void cGameWindow::click(int x, int y, int button) {
    point(x, y);
    // Leaves the program time to take in the pointer's move before the button arrives.
    wait_ms(150);
    process_.click(button);
}

void cGameWindow::double_click(int x, int y) {
    point(x, y);
    wait_ms(150);
    xdotool("click --window " + process_.window() + " --repeat 2 --delay 80 1");
}

void cGameWindow::key(const char* name) {
    process_.key(name);
}

void cGameWindow::type(const std::string& text) {
    xdotool("type --window " + process_.window() + " --delay 60 '" + text + "'");
}

bool cGameWindow::shot(Screenshot* out, const std::string& keep_as) {
    const bool ok = process_.screenshot(out);
    // Runs even after a failed capture; the result tells of the capture alone. At 800 x 600 "menu"
    // is kept as menu_800x600.ppm.
    process_.keep_shot(
        (keep_as + "_" + std::to_string(mode_.w) + "x" + std::to_string(mode_.h) + ".ppm").c_str());
    return ok;
}

std::vector<int> colour_sample(const cGameWindow& game, const Screenshot& s, int x0, int y0, int x1, int y1,
                               int step) {
    std::vector<int> out;
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const int px = game.sx(x), py = game.sy(y);
            if (px >= s.w || py >= s.h) continue;
            const unsigned char* p = s.at(px, py);
            // Keeps the top four bits of a channel, packed as 0xRGB: (255, 128, 16) gives 0xF81.
            // Shades within the same band of 16 compare equal.
            out.push_back((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
        }
    return out;
}

// Pairs samples by index up to the shorter list, but divides by the size of `a`: 3 differences in
// 12 samples give 0.25. An empty `a` gives 0.
double changed(const std::vector<int>& a, const std::vector<int>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return a.empty() ? 0 : static_cast<double>(n) / static_cast<double>(a.size());
}
