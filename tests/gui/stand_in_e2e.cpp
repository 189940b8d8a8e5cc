// The GUI stand-in scene in the real program and a real X window: text in the GUI font with a
// hotkey letter and a colour escape, the mouse pointer, and the tooltip that appears after a
// second of rest and goes when the pointer moves; at 800x600 and in the 1280x1024 mode.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    // Pixels in the rectangle for which the test holds.
    template <class F> int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const unsigned char* p = at(x, y);
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

bool read_ppm(const std::string& path, Image* out) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> out->w >> out->h >> maxval;
    f.get();
    if (magic != "P6" || maxval != 255 || out->w <= 0 || out->h <= 0) return false;
    out->rgb.resize(static_cast<size_t>(out->w) * out->h * 3);
    f.read(reinterpret_cast<char*>(out->rgb.data()), static_cast<std::streamsize>(out->rgb.size()));
    return static_cast<bool>(f);
}

class StandIn {
  public:
    StandIn(int mode_w, int mode_h) {
        char templ[] = "/tmp/qv_gui_e2e_XXXXXX";
        dir_ = mkdtemp(templ);
        fs::path data = std::getenv("QV_DATA_DIR");
        for (const char* name : {"font.fnt", "mouse.tex", "win.res"})
            fs::copy_file(data / name, fs::path(dir_) / name, fs::copy_options::overwrite_existing);
        std::ofstream ini(dir_ + "/options.ini");
        ini << "[VidOptions]\nName=OpenGL 3.3 display\nWidth=" << mode_w << "\nHeight=" << mode_h
            << "\nDepth=2\n";
        ini.close();
        std::string exe = std::string(std::getenv("QV_BIN_DIR")) + "/quorvane";
        std::string mode = "QV_MODE=" + std::to_string(mode_w) + "x" + std::to_string(mode_h);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            putenv(const_cast<char*>("QV_GUI_STAND_IN=1"));
            putenv(const_cast<char*>("QV_WINDOWED=1"));
            putenv(mode.data());
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        window_ = run("xdotool search --sync --onlyvisible --name '^Quorvane$' | tail -1");
    }
    ~StandIn() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void point(int x, int y) {
        std::system(
            ("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y))
                .c_str());
    }
    bool shot(Image* out) {
        std::string file = dir_ + "/shot.ppm";
        std::system(("import -window " + window_ + " -depth 8 " + file).c_str());
        return read_ppm(file, out);
    }
    // Esc ends the scene; the program exits by itself.
    int quit() {
        std::system(("xdotool key --window " + window_ + " Escape").c_str());
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    const std::string& window() const { return window_; }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_, window_;
    pid_t pid_ = -1;
};

void wait_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool amber(int r, int g, int b) {
    return r > 200 && g > 140 && g < 215 && b < 120;
}
bool green(int r, int g, int b) {
    return g > 200 && r < 90 && b < 90;
}
bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool black(int r, int g, int b) {
    return r < 12 && g < 12 && b < 12;
}
bool off_white(int r, int g, int b) {
    return r > 225 && g > 220 && b > 200 && r < 250; // #F2EFE8, not the white of text
}
} // namespace

class GuiStandIn : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GuiStandIn, TextPointerAndTooltip) {
    const int mw = GetParam().first, mh = GetParam().second;
    auto sx = [&](int x) { return x * mw / 800; };
    auto sy = [&](int y) { return y * mh / 600; };
    StandIn game(mw, mh);
    ASSERT_FALSE(game.window().empty());
    wait_ms(500);
    const int px = sx(400), py = sy(262); // inside the panel, below the text
    game.point(px, py);
    wait_ms(1800); // the tooltip request comes after a second of rest
    Image img;
    ASSERT_TRUE(game.shot(&img));
    ASSERT_EQ(img.w, mw);
    ASSERT_EQ(img.h, mh);
    if (std::getenv("QV_E2E_KEEP"))
        std::filesystem::copy_file(game.dir() + "/shot.ppm", std::getenv("QV_E2E_KEEP"),
                                   std::filesystem::copy_options::overwrite_existing);
    // The hotkey letter B of "Build a shop" in amber; the cash after the green escape.
    EXPECT_GT(img.count(sx(194), sy(186), sx(194) + 12, sy(186) + 16, amber), 5);
    EXPECT_GT(img.count(sx(234), sy(206), sx(234) + 60, sy(206) + 16, green), 20);
    // White text of "uild" right after the hotkey letter, not amber.
    EXPECT_EQ(img.count(sx(194) + 12, sy(186), sx(194) + 40, sy(186) + 16, amber), 0);
    // The pointer: its off-white body below and right of the tip.
    EXPECT_GT(img.count(px + 3, py + 6, px + 12, py + 14, off_white), 15);
    // The tooltip: a box about half a pointer below the pointer (its position goes through the
    // logical screen, so it may sit a pixel or two higher) with a white top edge, black inside
    // and white text.
    int ty = -1;
    for (int y = py + 10; y <= py + 20 && ty < 0; ++y)
        if (img.count(px + 4, y, px + 60, y + 1, white) > 50) ty = y;
    ASSERT_GE(ty, 0) << "no tooltip below the pointer";
    EXPECT_GT(img.count(px + 3, ty + 2, px + 200, ty + 18, black), 200);
    EXPECT_GT(img.count(px + 3, ty + 2, px + 200, ty + 18, white), 20);

    // Moved: the tooltip goes at once. The next request (a second after the last one, so at
    // once too) may show a new one at the new position, never at the old one.
    game.point(px + 40, py);
    wait_ms(300);
    ASSERT_TRUE(game.shot(&img));
    EXPECT_EQ(img.count(px + 2, ty, px + 38, ty + 1, white), 0);
    EXPECT_EQ(img.count(px + 2, ty + 2, px + 38, ty + 18, black), 0);
    EXPECT_EQ(game.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, GuiStandIn,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 1024)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
