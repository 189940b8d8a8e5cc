/*
 * Runs the built program as a child process in a scratch folder of its own and drives it from
 * outside through shell tools: xdotool for pointer, buttons and keys, ImageMagick's import for
 * screenshots. The constructor fills the folder, forks, then looks for the window; the input and
 * window screenshot calls put the id it found into their commands, so they need that search to
 * have succeeded. Process id, folder and window id are the shared state. Waiting is done by
 * polling, and the destructor kills a child not yet collected before it deletes the folder.
 */
#include "support/game_process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// Collects standard output only. The exit status is dropped, so a command that fails and one that
// prints nothing both give an empty string.
std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// The trailing newline has to go because the answer is spliced into later shell commands, where it
// would end the command early.
std::string command_line(const std::string& cmd) {
    std::string out = command_output(cmd);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool xdotool(const std::string& args) {
    return std::system(("xdotool " + args).c_str()) == 0;
}

void wait_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Checks before the first sleep, so a condition that already holds costs no wait. The limit is
// about tries * interval_ms, plus the time the checks take: 400 tries at 50 ms is 20 s.
bool wait_until(const std::function<bool()>& done, int tries, int interval_ms) {
    for (int i = 0; i < tries; ++i) {
        if (done()) return true;
        wait_ms(interval_ms);
    }
    return false;
}

// Polls for about 6 s (60 x 100 ms). On a timeout the answer equals from, which is how the caller
// tells that nothing changed.
long wait_changed(const std::function<long()>& read, long from) {
    long now = from;
    wait_until(
        [&] {
            now = read();
            return now != from;
        },
        60, 100);
    return now;
}

long line_field(const std::string& line, const std::string& name) {
    // The added space lets the first field match like the others and keeps a name from matching
    // the tail of a longer one. For "max=7 x=12" and "x", " x=" is found at 6, and 6 + 1 + 2 = 9
    // is where "12" starts.
    const std::string s = " " + line;
    const size_t at = s.find(" " + name + "=");
    if (at == std::string::npos) return -1;
    return std::strtol(s.c_str() + at + name.size() + 2, nullptr, 10);
}

bool read_ppm(const std::string& path, Screenshot* out) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> out->w >> out->h >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like whitespace.
    f.get();
    if (magic != "P6" || maxval != 255 || out->w <= 0 || out->h <= 0) return false;
    out->rgb.resize(static_cast<size_t>(out->w) * out->h * 3);
    f.read(reinterpret_cast<char*>(out->rgb.data()), static_cast<std::streamsize>(out->rgb.size()));
    return static_cast<bool>(f);
}

cGameProcess::cGameProcess(GameProcessOptions options) {
    std::string templ = "/tmp/" + options.scratch_prefix + "XXXXXX";
    if (!mkdtemp(templ.data())) return;
    m_dir = templ;
    const char* data_dir = std::getenv("QV_DATA_DIR");
    const char* bin_dir = std::getenv("QV_BIN_DIR");
    if (!data_dir || !bin_dir) {
        std::fprintf(stderr, "cGameProcess: QV_DATA_DIR and QV_BIN_DIR must be set\n");
        return;
    }
    fs::path data = data_dir;
    for (const std::string& name : options.data_entries) {
        std::error_code ec;
        // Through a link, changes the program makes to the entry's contents reach the data folder
        // itself; a copy keeps them in the scratch folder.
        if (options.link_data)
            fs::create_symlink(data / name, fs::path(m_dir) / name, ec);
        else
            fs::copy(data / name, fs::path(m_dir) / name,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) {
            // Not started: the caller's first check (window, screen, exit status) fails.
            std::fprintf(stderr, "cGameProcess: %s: %s\n", (data / name).c_str(), ec.message().c_str());
            return;
        }
    }
    for (const auto& [name, contents] : options.files) std::ofstream(path(name)) << contents;
    if (!options.event_log.empty()) options.env.push_back("QV_EVENT_LOG=" + path(options.event_log));
    std::string exe = std::string(bin_dir) + "/quorvane";
    m_pid = fork();
    if (m_pid == 0) {
        if (chdir(m_dir.c_str()) != 0) _exit(127);
        // putenv keeps the pointer instead of copying, so the strings must live until execv, as
        // they do in the child's copy of options.
        for (std::string& e : options.env) putenv(e.data());
        std::vector<char*> argv{exe.data()};
        for (std::string& a : options.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process.
        _exit(127);
    }
    // --sync waits for the window; an empty answer means xdotool itself failed, e.g. with
    // BadWindow when another test's window went away while the search looked at it. Each search is
    // bounded, and a program that has already ended ends the wait: its window will never come.
    for (int attempt = 0; attempt < 10 && m_pid > 0 && !options.window_name.empty() && m_window.empty();
         ++attempt) {
        // WNOWAIT leaves an ended child uncollected, so wait_exit can still fetch its status. With
        // WNOHANG, si_pid stays 0 while the child runs.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            break;
        m_window = command_line("timeout 30 xdotool search --sync --onlyvisible --name '" +
                                options.window_name + "' | tail -1");
    }
}

cGameProcess::~cGameProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        // Collecting the child first means it can no longer write into the folder while that is
        // being removed.
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_dir.empty()) {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
}

bool cGameProcess::send_signal(int signal) const {
    return m_pid > 0 && kill(m_pid, signal) == 0;
}

// A file that doesn't exist yet reads as empty, so callers can poll for output before the program
// has created it.
std::string cGameProcess::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool cGameProcess::point(int x, int y) const {
    return xdotool("mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y));
}

bool cGameProcess::click(int button) const {
    return xdotool("click --window " + m_window + " " + std::to_string(button));
}

bool cGameProcess::button_down(int button) const {
    return xdotool("mousedown --window " + m_window + " " + std::to_string(button));
}

bool cGameProcess::button_up(int button) const {
    return xdotool("mouseup --window " + m_window + " " + std::to_string(button));
}

bool cGameProcess::key(const std::string& name) const {
    return xdotool("key --window " + m_window + " " + name);
}

bool cGameProcess::screenshot(Screenshot* out, bool whole_screen) const {
    std::string file = path("shot.ppm");
    std::string source = whole_screen ? "root" : m_window;
    if (std::system(("import -window " + source + " -depth 8 " + file + " 2>/dev/null").c_str()) != 0)
        return false;
    if (!read_ppm(file, out)) return false;
    if (!whole_screen) return true;
    int w = 0, h = 0;
    // A whole-screen shot counts only if its size matches the display geometry xdotool reports.
    return std::sscanf(command_output("xdotool getdisplaygeometry").c_str(), "%d %d", &w, &h) == 2 &&
           out->w == w && out->h == h;
}

void cGameProcess::keep_shot(const char* name) const {
    if (const char* dir = std::getenv("QV_E2E_KEEP"))
        std::filesystem::copy_file(path("shot.ppm"), std::string(dir) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

int cGameProcess::wait_exit(int tries, int interval_ms) {
    int result = -1;
    if (m_pid <= 0) return result;
    wait_until(
        [&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
            // Once collected, the id may be reused by the system, so it is forgotten here: the
            // destructor then signals nothing, and another wait_exit answers -1.
            m_pid = -1;
            // Death by a signal is reported as a shell does: SIGKILL (9) gives 137.
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        tries, interval_ms);
    return result;
}
