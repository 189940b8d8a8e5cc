// The credits and the logo intro in the real program, in a real X window, checked on
// screenshots: the credits' whirl of blue letters with lines flying in, turning red, and their
// close button, ended by Esc and by the button; the intro's thin tubes wriggling, swelling, and
// curled into spirals over the logo, ended by a key.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
class Program {
  public:
    explicit Program(const char* stand_in) : process_(options(stand_in)), start_(now()) {}
    // Waits until that many milliseconds have passed since the window was found.
    void at(int ms) {
        int left = ms - static_cast<int>(now() - start_);
        if (left > 0) wait_ms(left);
    }
    bool shot(Screenshot* out, const char* keep_as) {
        bool ok = process_.screenshot(out);
        if (const char* keep = std::getenv("QV_E2E_KEEP")) {
            std::error_code ec;
            fs::copy_file(process_.path("shot.ppm"), std::string(keep) + "_" + keep_as + ".ppm",
                          fs::copy_options::overwrite_existing, ec);
        }
        return ok;
    }
    // Shots from now until the test holds or the time (since the window was found) has passed;
    // false when it never held. A loaded machine draws fewer frames, and the screens' clocks
    // take at most 100 ms a frame, so they may run late.
    template <class F> bool shot_until(Screenshot* out, const char* keep_as, int until_ms, F test) {
        do {
            if (shot(out, keep_as) && test(*out)) return true;
            wait_ms(200);
        } while (now() - start_ < until_ms);
        return false;
    }
    void key(const char* name) { process_.key(name); }
    void click(int x, int y) {
        process_.point(x, y);
        wait_ms(150);
        process_.click(1);
    }
    int wait_exit() { return process_.wait_exit(100, 50); }
    const std::string& window() const { return process_.window(); }

  private:
    static long long now() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    static GameProcessOptions options(const char* stand_in) {
        GameProcessOptions o;
        o.scratch_prefix = "qv_screens_e2e_";
        o.data_entries = {"font.fnt", "mouse.tex", "win.res", "quorvane.res", "Excel", "tex", "s"};
        o.env = {"QV_GUI_STAND_IN=" + std::string(stand_in), "QV_WINDOWED=1", "QV_MODE=800x600",
                 "SDL_AUDIODRIVER=dummy"};
        return o;
    }
    cGameProcess process_;
    long long start_;
};

bool blue(int r, int g, int b) {
    return b > 120 && r < 60 && g < 60;
}
bool reddish(int r, int g, int b) {
    return r > 120 && g < 60 && r > b; // on the way from blue to red, past half
}
bool green(int r, int g, int b) {
    return g > 100 && r < 80 && b < g;
}
bool off_white(int r, int g, int b) {
    return r > 200 && g > 200 && b > 190;
}
bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool button_grey(int r, int g, int b) {
    return r > 50 && r < 90 && g > 50 && g < 90 && b > 50 && b < 90;
}
} // namespace

TEST(CreditsScreen, LettersWhirlAndFlyAndEscOrTheButtonCloses) {
    for (int by_button = 0; by_button < 2; ++by_button) {
        SCOPED_TRACE(by_button ? "button" : "esc");
        Program p("credits");
        ASSERT_FALSE(p.window().empty());
        p.at(4500); // five lines have started; the first two are nearly in place
        Screenshot img;
        // The whirl of blue letters fills the middle of the window; the letters that have flown
        // past half their way are red by now.
        EXPECT_TRUE(p.shot_until(&img, by_button ? "credits_b" : "credits", 9000, [](const Screenshot& s) {
            return s.count(0, 0, 800, 560, blue) > 2000 && s.count(300, 100, 500, 460, blue) > 200 &&
                   s.count(0, 0, 800, 560, reddish) > 60;
        }));
        ASSERT_EQ(img.w, 800);
        ASSERT_EQ(img.h, 600);
        // The close button below the window: its grey face and its white caption.
        EXPECT_GT(img.count(345, 570, 455, 588, button_grey), 600);
        EXPECT_GT(img.count(370, 570, 430, 588, white), 20);
        // Nothing drawn in the strip beside the button.
        EXPECT_EQ(img.count(0, 565, 300, 600, blue), 0);
        if (by_button)
            p.click(400, 579);
        else
            p.key("Escape");
        EXPECT_EQ(p.wait_exit(), 0);
    }
}

TEST(LogoIntro, TubesWriggleSwellAndCurlOverTheLogo) {
    Program p("intro");
    ASSERT_FALSE(p.window().empty());
    Screenshot wriggle, swell, hold;
    // The wriggle (1 to 2.5 s): three thin tubes, one up and two to the sides, no logo yet.
    p.at(1500);
    ASSERT_TRUE(p.shot(&wriggle, "intro_wriggle"));
    EXPECT_GT(wriggle.count(0, 240, 800, 320, green), 1000);
    EXPECT_GT(wriggle.count(360, 0, 440, 240, green), 150);
    EXPECT_EQ(wriggle.count(0, 380, 800, 600, green), 0);
    EXPECT_EQ(wriggle.count(176, 356, 624, 580, off_white), 0);
    // The swell (2.5 to 4 s): the same tubes, thicker: more green, still nothing below.
    const int thin = wriggle.count(0, 0, 800, 600, green);
    p.at(2900);
    EXPECT_TRUE(p.shot_until(&swell, "intro_swell", 5000, [thin](const Screenshot& s) {
        return s.count(0, 0, 800, 600, green) > thin * 5 / 4 && s.count(0, 380, 800, 600, green) == 0;
    }));
    // The hold (from 5.5 s): curled into spirals, green in their lower arcs away from the
    // straight tubes' row, over the logo's off-white name and its green line.
    p.at(7000);
    EXPECT_TRUE(p.shot_until(&hold, "intro_hold", 14000, [](const Screenshot& s) {
        return s.count(176, 450, 624, 530, off_white) > 1500 && s.count(200, 520, 600, 550, green) > 200 &&
               s.count(140, 320, 360, 360, green) > 300 && s.count(440, 320, 660, 360, green) > 300;
    }));

    p.key("x");
    EXPECT_EQ(p.wait_exit(), 0);
}
