// The credits on the GL display, read back: every letter in one draw gives the frame that a draw
// for each letter gives (letters whirling, flying, placed and risen out of sight, overlapping,
// in every colour).
#include "render/gl_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "gui/font.h"
#include "screens/credits.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CreditsGLTest : public GLDataDirTest {
  protected:
    // The frame's back buffer, with the draw calls it took.
    static std::vector<u8> frame(cD3DDisplay& d, cCreditsWindow& w, bool one_by_one, u64* draws) {
        d.clear();
        const u64 before = d.device()->draw_count();
        if (one_by_one) {
            if (w.light) d.add_light(w.light);
            d.begin_3d();
            for (auto& line : w.lines)
                for (auto& l : line->letters) w.camera->render(l.get(), 0);
            d.begin_2d();
            if (w.light) d.remove_light(w.light);
        } else {
            w.draw_self();
        }
        d.device()->flush();
        *draws = d.device()->draw_count() - before;
        std::vector<u8> pixels(size_t(800) * 600 * 4);
        EXPECT_TRUE(d.device()->read_pixels(false, 0, 0, 800, 600, pixels.data()));
        return pixels;
    }
};

TEST_F(CreditsGLTest, OneDrawForEveryLetterGivesTheFrameOfADrawForEachLetter) {
    auto d = make();
    g_display = d.get();
    d->set_projection(0.6108652f, 1.0f, 65500.0f);
    ASSERT_NE(load_gui_font(), nullptr);
    {
        cCreditsWindow w(nullptr);
        // Enough lines that the whirl is crowded and its letters cover one another.
        for (int i = 0; i < 40; ++i) {
            auto line = std::make_unique<CreditLine>();
            ASSERT_TRUE(make_credit_line(line.get(), "Quorvane WM gjy @ 1950 Mall Managers"));
            w.lines.push_back(std::move(line));
        }
        // 20 s of 25 ms frames: the first lines risen out of the view, the next ones placed and
        // rising, the last started in flight.
        for (int i = 0; i < 800; ++i) w.update(25);
        ASSERT_GT(w.lines[0]->letters[0]->local.t.y, 40.0f) << "above the top of the view";
        u32 placed = 0, flying = 0, whirling = 0;
        for (auto& line : w.lines)
            for (auto& l : line->letters)
                ++(l->state == cCreditsLetter::PLACED   ? placed
                   : l->state == cCreditsLetter::FLYING ? flying
                                                        : whirling);
        ASSERT_GT(placed, 0u);
        ASSERT_GT(flying, 0u);
        ASSERT_GT(whirling, 0u);

        u64 each = 0, one = 0;
        const std::vector<u8> reference = frame(*d, w, true, &each);
        const std::vector<u8> merged = frame(*d, w, false, &one);
        EXPECT_EQ(each, placed + flying + whirling) << "a draw for each letter";
        EXPECT_EQ(one, 1u);
        size_t lit = 0, apart = 0;
        int worst = 0;
        for (size_t p = 0; p < reference.size(); p += 4) {
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(int(reference[p + c]) - int(merged[p + c])));
            lit += reference[p] + reference[p + 1] + reference[p + 2] > 0;
            apart += diff > 8;
            worst = std::max(worst, diff);
        }
        EXPECT_GT(lit, 20000u) << "the letters cover a good part of the screen";
        // The vertices are moved on the CPU rather than in the shader and the colours pass
        // through 8 bits: rounding, at most a level or two here and there.
        EXPECT_LT(apart, lit / 1000) << "worst difference " << worst;
        EXPECT_LE(worst, 16);
    }
    free_gui_font();
    g_display = nullptr;
}

} // namespace
