// The real program's display as the player sees it: the display test scene in each mode, read
// from the X screen (ImageMagick's import), letterboxed on the desktop-sized window and scaled
// from the 800x600 logical screen.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// The program in a scratch folder whose tex\ is the data folder's, drawing the test scene.
class SceneRun {
  public:
    explicit SceneRun(const std::string& mode) {
        char templ[] = "/tmp/qv_e2e_display_XXXXXX";
        m_dir = mkdtemp(templ);
        std::filesystem::create_directory_symlink(std::filesystem::path(std::getenv("QV_DATA_DIR")) / "tex",
                                                  std::filesystem::path(m_dir) / "tex");
        std::string exe = std::string(std::getenv("QV_BIN_DIR")) + "/quorvane";
        std::string mode_env = "QV_MODE=" + mode;
        m_pid = fork();
        if (m_pid == 0) {
            if (chdir(m_dir.c_str()) != 0) _exit(127);
            setenv("QV_MODE", mode.c_str(), 1);
            setenv("QV_DISPLAY_TEST", "1", 1);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~SceneRun() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The whole X screen as RGB bytes; false when it cannot be read.
    bool grab(int* w, int* h, std::vector<unsigned char>* rgb) {
        if (std::sscanf(command_output("xdotool getdisplaygeometry").c_str(), "%d %d", w, h) != 2)
            return false;
        std::string raw = m_dir + "/screen.rgb";
        if (std::system(("import -window root -depth 8 rgb:" + raw + " 2>/dev/null").c_str()) != 0)
            return false;
        std::ifstream in(raw, std::ios::binary);
        rgb->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return rgb->size() == size_t(*w) * *h * 3;
    }
    const std::string& log() {
        std::ifstream in(m_dir + "/log.txt");
        m_log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return m_log;
    }

  private:
    std::string m_dir, m_log;
    pid_t m_pid = -1;
};

using Rgb = std::array<int, 3>;

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

} // namespace

TEST(DisplayOnScreen, TestSceneInEachModeIsScaledAndLetterboxed) {
    struct Case {
        const char* mode;
        int mode_w, mode_h;
    } cases[] = {{"800x600", 800, 600}, {"1024x768", 1024, 768}, {"1280x1024", 1280, 1024}};
    // Logical points inside flat areas of the scene, with the colour found there.
    struct Sample {
        int x, y;
        Rgb colour;
    } samples[] = {
        {55, 40, {0xf2, 0xef, 0xe8}},   // first palette swatch (off-white)
        {739, 40, {0x7a, 0x4e, 0x8c}},  // last palette swatch (plum)
        {400, 560, {0x3a, 0x3f, 0x47}}, // the slate panel, away from its lines
        {30, 130, {0x00, 0xcc, 0x66}},  // the test pattern's green quadrant, drawn 1:1
        // The checker's first two texels, 32 times as large, tinted off-white (F2EFE8 x F2EFE8,
        // 3A3F47 x F2EFE8).
        {612, 92, {229, 223, 211}},
        {644, 92, {55, 59, 65}},
        {790, 590, {0x24, 0x27, 0x2c}}, // the background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneRun run(c.mode);
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
        // The image sits where the window layer letterboxes it: the mode's aspect, centred.
        auto where = [&](int lx, int ly, int* sx, int* sy) {
            double scale = std::min(double(w) / c.mode_w, double(h) / c.mode_h);
            int iw = int(c.mode_w * scale + 0.5), ih = int(c.mode_h * scale + 0.5);
            int ox = (w - iw) / 2, oy = (h - ih) / 2;
            // Logical to mode pixels (the display's integer rule), then mode to screen.
            int mx = lx * c.mode_w / 800, my = ly * c.mode_h / 600;
            *sx = ox + int((mx + 0.5) * scale);
            *sy = oy + int((my + 0.5) * scale);
        };
        auto pixel = [&](int x, int y) {
            const unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            return Rgb{p[0], p[1], p[2]};
        };
        bool shown = false;
        for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!run.grab(&w, &h, &rgb)) continue;
            int sx, sy;
            where(samples[0].x, samples[0].y, &sx, &sy);
            shown = near(pixel(sx, sy), samples[0].colour, 3);
        }
        ASSERT_TRUE(shown) << "the scene did not appear; log: " << run.log();
        for (const Sample& s : samples) {
            int sx, sy;
            where(s.x, s.y, &sx, &sy);
            Rgb got = pixel(sx, sy);
            EXPECT_TRUE(near(got, s.colour, 3)) << s.x << "," << s.y << " -> " << sx << "," << sy << ": "
                                                << got[0] << " " << got[1] << " " << got[2];
        }
        // Bars beside or above the image are black.
        double scale = std::min(double(w) / c.mode_w, double(h) / c.mode_h);
        int ih = int(c.mode_h * scale + 0.5), iw = int(c.mode_w * scale + 0.5);
        if (ih < h - 2) {
            EXPECT_TRUE(near(pixel(w / 2, 0), Rgb{0, 0, 0}, 0));
        }
        if (iw < w - 2) {
            EXPECT_TRUE(near(pixel(0, h / 2), Rgb{0, 0, 0}, 0));
        }
    }
}
