// The GUI's per-frame text and routing work without a display: measuring a marked-up line,
// wrapping a tooltip-sized text, and routing a pointer move through a tree of dialogs.
#include "engine/platform/application.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/text_wrap.h"
#include "bench/bench_font.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// One fixed line is measured over and over, and the throughput counts every byte of it, colour
// codes included, not just the glyphs that show. In the literal, the "[" after each \x1b matters,
// since a hex escape swallows every hex digit that follows it.
void BM_TextWidthWithMarkup(benchmark::State& state) {
    std::vector<u8> bytes = bench_font();
    cFont font(bytes.data(), bytes.size(), true);
    std::string line = "~Build a shop: cash \x1b[32m$12,500\x1b[0m, rating \x1b[33m87%\x1b[0m today";
    for (auto _ : state) benchmark::DoNotOptimize(font.text_width(line.c_str(), -1));
    state.SetItemsProcessed(state.iterations() * static_cast<i64>(line.size()));
}
BENCHMARK(BM_TextWidthWithMarkup);

// The text is 40 copies of a 28-character phrase, 1,120 bytes. The wrap object is built and
// destroyed inside the loop, so both count in the time.
void BM_WrapTooltipText(benchmark::State& state) {
    std::vector<u8> bytes = bench_font();
    cFont font(bytes.data(), bytes.size(), true);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "shoppers like wide walkways ";
    for (auto _ : state) {
        cTextWrap wrap(text.c_str(), &font, 266, 18, false);
        benchmark::DoNotOptimize(wrap.line_count);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<i64>(text.size()));
}
BENCHMARK(BM_WrapTooltipText);

void BM_RoutePointerMove(benchmark::State& state) {
    // The screen size is global and outlives this benchmark, so it is put back at the end.
    i32 old_w = g_screen_width, old_h = g_screen_height;
    g_screen_width = 800;
    g_screen_height = 600;
    create_root_window();
    Rect full{0, 0, 800, 600};
    g_root_window->set_rect(&full);
    for (int d = 0; d < 8; ++d) {
        auto* dialog =
            new cWindow(nullptr, 1, d * 90, 40, 88, 500, GWS_MODELESS, g_colour_white, g_colour_black);
        for (int c = 0; c < 12; ++c)
            new cWindow(dialog, c + 10, 4, 4 + c * 40, 80, 36, GWS_CONTROL, g_colour_white, g_colour_black);
    }
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The steps 37 and 53 share no factor with 800 and 600, so the pointer jumps about the
        // whole screen and repeats a position only after 2,400 moves.
        benchmark::DoNotOptimize(
            dispatch_gui_message(nullptr, GWM_MOUSEMOVE, (i * 37) % 800, (i * 53) % 600));
    }
    destroy_root_window();
    free_window_messages();
    g_screen_width = old_w;
    g_screen_height = old_h;
}
BENCHMARK(BM_RoutePointerMove);
} // namespace
