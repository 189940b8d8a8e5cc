// The toolkit's test dialog and the loading screen in the real program, in a real X window,
// driven by real input (xdotool) and checked on screenshots: list selection by click and key,
// an image button's hot look under the pointer, the drop-down opening and choosing, a text
// button's pressed look and its click ending the dialog; the loading bar at 50 percent.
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
    template <class F> int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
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

void wait_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class Program {
  public:
    Program(const char* stand_in, const char* hold = nullptr) {
        char templ[] = "/tmp/qv_widgets_e2e_XXXXXX";
        dir_ = mkdtemp(templ);
        fs::path data = std::getenv("QV_DATA_DIR");
        for (const char* name : {"font.fnt", "mouse.tex", "win.res", "test.res", "tex", "models", "splash"})
            fs::copy(data / name, fs::path(dir_) / name,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string exe = std::string(std::getenv("QV_BIN_DIR")) + "/quorvane";
        std::string which = std::string("QV_GUI_STAND_IN=") + stand_in;
        std::string held = std::string("QV_LOADING_HOLD=") + (hold ? hold : "");
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            putenv(which.data());
            if (hold) putenv(held.data());
            putenv(const_cast<char*>("QV_WINDOWED=1"));
            putenv(const_cast<char*>("QV_MODE=800x600"));
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        window_ = run("xdotool search --sync --onlyvisible --name '^Quorvane$' | tail -1");
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void x(const std::string& args) { std::system(("xdotool " + args).c_str()); }
    void point(int px, int py) {
        x("mousemove --window " + window_ + " " + std::to_string(px) + " " + std::to_string(py));
        wait_ms(150);
    }
    void click(int px, int py) {
        point(px, py);
        x("click --window " + window_ + " 1");
        wait_ms(200);
    }
    void key(const char* name) {
        x(std::string("key --window ") + window_ + " " + name);
        wait_ms(200);
    }
    bool shot(Image* out, const char* keep_as) {
        std::string file = dir_ + "/shot.ppm";
        std::system(("import -window " + window_ + " -depth 8 " + file).c_str());
        if (const char* keep = std::getenv("QV_E2E_KEEP"))
            fs::copy_file(file, std::string(keep) + "_" + keep_as + ".ppm",
                          fs::copy_options::overwrite_existing);
        return read_ppm(file, out);
    }
    // The exit status once the program ended by itself; -1 when it is still running.
    int wait_exit() {
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            wait_ms(50);
        }
        return -1;
    }
    const std::string& window() const { return window_; }

  private:
    std::string dir_, window_;
    pid_t pid_ = -1;
};

bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool green(int r, int g, int b) {
    return g > 180 && r < 60 && b < 140;
}
bool red(int r, int g, int b) {
    return r > 200 && g < 40 && b < 40;
}
bool dark_bevel(int r, int g, int b) {
    return r < 70 && g < 70 && b < 70;
}
bool light_bevel(int r, int g, int b) {
    return r > 190 && g > 190 && b > 190;
}

// The test dialog stands at (100, 70); rows of its list (at 20, 110) are 16 pixels high.
constexpr int DX = 100, DY = 70;
int row_y(int row) {
    return DY + 110 + row * 16;
}
} // namespace

TEST(WidgetsDialog, DrivenByRealInput) {
    Program game("widgets");
    ASSERT_FALSE(game.window().empty());
    Image img;
    // The first frames may take a moment on a loaded machine: wait for the list to show.
    for (int i = 0; i < 50; ++i) {
        wait_ms(200);
        ASSERT_TRUE(game.shot(&img, "open"));
        if (img.count(DX + 25, row_y(2) + 1, DX + 180, row_y(2) + 15, white) > 800) break;
    }
    ASSERT_EQ(img.w, 800);
    // The list's selected row (2) is a white band; row 5 is not.
    EXPECT_GT(img.count(DX + 25, row_y(2) + 1, DX + 180, row_y(2) + 15, white), 800);
    EXPECT_LT(img.count(DX + 25, row_y(5) + 1, DX + 180, row_y(5) + 15, white), 300);
    // A click selects row 5, Down moves on to row 6.
    game.click(DX + 60, row_y(5) + 8);
    ASSERT_TRUE(game.shot(&img, "clicked"));
    EXPECT_GT(img.count(DX + 25, row_y(5) + 1, DX + 180, row_y(5) + 15, white), 800);
    EXPECT_LT(img.count(DX + 25, row_y(2) + 1, DX + 180, row_y(2) + 15, white), 300);
    game.key("Down");
    ASSERT_TRUE(game.shot(&img, "down"));
    EXPECT_GT(img.count(DX + 25, row_y(6) + 1, DX + 180, row_y(6) + 15, white), 800);
    // The image button under the pointer shows its hot look: the green play glyph.
    const int ib_x = DX + 490, ib_y = DY + 18;
    EXPECT_LT(img.count(ib_x, ib_y, ib_x + 48, ib_y + 24, green), 10);
    game.point(ib_x + 24, ib_y + 12);
    game.point(ib_x + 25, ib_y + 12);
    ASSERT_TRUE(game.shot(&img, "hot"));
    EXPECT_GT(img.count(ib_x, ib_y, ib_x + 48, ib_y + 24, green), 20);
    // The drop-down's arrow opens its list below the label; a click on its second row chooses.
    const int dd_x = DX + 270, dd_y = DY + 150;
    auto list_rows = [&](const Image& i) {
        return i.count(dd_x + 4, dd_y + 22, dd_x + 170, dd_y + 90,
                       [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    };
    int closed = list_rows(img);
    game.click(dd_x + 200 - 13, dd_y + 10);
    ASSERT_TRUE(game.shot(&img, "dropdown"));
    EXPECT_GT(list_rows(img), closed + 100);
    game.click(dd_x + 40, dd_y + 18 + 16 + 8);
    game.point(780, 580); // the pointer out of the way
    ASSERT_TRUE(game.shot(&img, "chosen"));
    EXPECT_LT(list_rows(img), closed + 50);
    // OK held down looks pressed (dark top edge), and its click ends the dialog and the program.
    const int ok_x = DX + 360, ok_y = DY + 18;
    EXPECT_GT(img.count(ok_x + 2, ok_y, ok_x + 100, ok_y + 1, light_bevel), 60);
    game.point(ok_x + 50, ok_y + 12);
    game.x("mousedown --window " + game.window() + " 1");
    wait_ms(250);
    ASSERT_TRUE(game.shot(&img, "pressed"));
    EXPECT_GT(img.count(ok_x + 2, ok_y, ok_x + 100, ok_y + 1, dark_bevel), 60);
    game.x("mouseup --window " + game.window() + " 1");
    EXPECT_EQ(game.wait_exit(), 0);
}

TEST(LoadingScreen, HalfwayBar) {
    Program game("loading", "50");
    ASSERT_FALSE(game.window().empty());
    wait_ms(1500);
    Image img;
    ASSERT_TRUE(game.shot(&img, "loading50"));
    // The bar from x 200 to 600 at y 304: green on the left half, red on the right.
    EXPECT_GT(img.count(205, 306, 395, 318, green), 1500);
    EXPECT_GT(img.count(405, 306, 595, 318, red), 1500);
    EXPECT_EQ(img.count(405, 306, 595, 318, green), 0);
}
