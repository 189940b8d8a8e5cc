// The real program's display as the player sees it: the display test scene in each mode, read
// from the X screen (ImageMagick's import), letterboxed on the desktop-sized window and scaled
// from the 800x600 logical screen.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace {

// The program in a scratch folder whose tex\ is the data folder's, drawing the test scene full
// screen; the screen is read whole.
GameProcessOptions scene_run(const std::string& mode) {
    GameProcessOptions o;
    o.scratch_prefix = "qv_e2e_display_";
    o.data_entries = {"tex", "Excel"};
    o.link_data = true;
    o.env = {"QV_MODE=" + mode, "QV_DISPLAY_TEST=1"};
    o.window_name.clear();
    return o;
}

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
        cGameProcess run(scene_run(c.mode));
        Screenshot shot;
        const int& w = shot.w;
        const int& h = shot.h;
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
            const unsigned char* p = shot.at(x, y);
            return Rgb{p[0], p[1], p[2]};
        };
        bool shown = false;
        for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
            wait_ms(100);
            if (!run.screenshot(&shot, true)) continue;
            int sx, sy;
            where(samples[0].x, samples[0].y, &sx, &sy);
            shown = near(pixel(sx, sy), samples[0].colour, 3);
        }
        ASSERT_TRUE(shown) << "the scene did not appear; log: " << run.read("log.txt");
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
