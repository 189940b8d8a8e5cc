// A frame of the credits with every letter of a full credits file (90 lines of 40 letters, half
// of them flying or placed, the rest whirling): the letters' animation alone on the recording
// display, and animation and drawing on the GL display with a read-back, so the GPU work counts;
// beside it, for reference, the same frame with each letter drawn by a draw of its own. The GL
// cases use the video driver in SDL_VIDEODRIVER (offscreen when unset and no display), and
// time the steady frames after a warm-up that compiles the renderer's shaders.
#include "bench/bench_display.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/light.h"
#include "gui/font.h"
#include "screens/credits.h"
#include "support/recording_display.h"
#include "bench/bench_font.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {
constexpr int LINES = 90, LETTERS = 40;

// The window's frame with a draw for each letter, as the letters are scene nodes of their own.
void draw_one_by_one(cCreditsWindow& w) {
    if (w.light) g_display->add_light(w.light);
    g_display->begin_3d();
    for (auto& line : w.lines)
        for (auto& l : line->letters) w.camera->render(l.get(), 0);
    g_display->begin_2d();
    if (w.light) g_display->remove_light(w.light);
}

// The credits window with the lines made in place of the file's; half of them started.
std::unique_ptr<cCreditsWindow> full_credits() {
    auto w = std::make_unique<cCreditsWindow>(nullptr);
    const std::string text(LETTERS, 'M');
    for (int i = 0; i < LINES; ++i) {
        auto line = std::make_unique<CreditLine>();
        make_credit_line(line.get(), text.c_str());
        if (i < LINES / 2) line->start();
        w->lines.push_back(std::move(line));
    }
    w->next_line = LINES / 2;
    return w;
}

void BM_CreditsAnimation(benchmark::State& state) {
    cRecordingDisplay display;
    g_display = &display;
    std::vector<u8> bytes = bench_font();
    g_gui_font = new cFont(bytes.data(), bytes.size(), true);
    {
        std::unique_ptr<cCreditsWindow> w = full_credits();
        for (auto _ : state) {
            w->update(25);
            benchmark::DoNotOptimize(w->lines[0]->letters[0]->local);
        }
    }
    state.SetItemsProcessed(state.iterations() * LINES * LETTERS);
    delete g_gui_font;
    g_gui_font = nullptr;
    g_display = nullptr;
}

void credits_frame_gl(benchmark::State& state, bool one_by_one) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    BenchDisplay b;
    if (!b.open()) {
        state.SkipWithError("no GL display");
        b.close();
        return;
    }
    g_display = b.display.get();
    b.display->set_projection(0.6108652f, 1.0f, 65500.0f);
    std::vector<u8> bytes = bench_font();
    g_gui_font = new cFont(bytes.data(), bytes.size(), true);
    {
        std::unique_ptr<cCreditsWindow> w = full_credits();
        time_frames(state, b.display.get(), nullptr, [&] {
            w->update(25);
            if (one_by_one)
                draw_one_by_one(*w);
            else
                w->draw_self();
        });
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    state.SetItemsProcessed(state.iterations() * LINES * LETTERS);
    delete g_gui_font;
    g_gui_font = nullptr;
    g_display = nullptr;
    b.close();
}
void BM_CreditsFrameGL(benchmark::State& state) {
    credits_frame_gl(state, false);
}
void BM_CreditsFrameGLOneByOne(benchmark::State& state) {
    credits_frame_gl(state, true);
}
} // namespace

BENCHMARK(BM_CreditsAnimation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreditsFrameGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreditsFrameGLOneByOne)->Unit(benchmark::kMillisecond);
