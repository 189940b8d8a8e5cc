// 2D sprite throughput of the GL display: text-sized sprites out of one atlas (every character
// of text and every sim is one sprite), blended, with a read-back per frame so the GPU work is
// counted. Uses the video driver in SDL_VIDEODRIVER (offscreen when unset and no display).
#include "bench/bench_display.h"
#include "engine/render/gl/gl_device.h"
#include "tests/support/pixel_texture.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
struct Fixture : BenchDisplay {
    std::unique_ptr<cTexture> atlas, other;
    std::string renderer;

    bool open() {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!BenchDisplay::open()) return false;
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::vector<u8> px(128 * 128 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = u8(i * 13);
        atlas = pixel_texture(*display, TEX_FORMAT_RGBA, 128, 128, px);
        other = pixel_texture(*display, TEX_FORMAT_RGBA, 128, 128, px);
        return true;
    }
    ~Fixture() {
        atlas.reset();
        other.reset();
        close();
    }
};

Fixture& fixture() {
    static Fixture f;
    static bool ok = f.open();
    (void)ok;
    return f;
}

// Sprites per frame as the argument; `alternate` switches between two textures every sprite,
// which defeats merging (the worst case: no two neighbours share a state).
void run(benchmark::State& state, bool alternate) {
    Fixture& f = fixture();
    if (!f.display || !f.display->ok()) {
        state.SkipWithError("no GL display");
        return;
    }
    cD3DDisplay& d = *f.display;
    const i32 n = i32(state.range(0));
    const Vector3 white(1, 1, 1);
    u8 pixel[4];
    for (auto _ : state) {
        d.clear();
        for (i32 i = 0; i < n; ++i) {
            cTexture* t = alternate && (i & 1) ? f.other.get() : f.atlas.get();
            d.draw_sprite_ex(t, (i * 9) % 790, (i / 88) * 13 % 590, 8, 12, (i % 16) * 8, (i / 16 % 10) * 12,
                             8, 12, &white, 1);
        }
        d.present();
        d.device()->read_pixels(true, 0, 0, 1, 1, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(f.renderer);
}

void BM_DisplaySprites(benchmark::State& state) {
    run(state, false);
}
void BM_DisplaySpritesEveryOtherTexture(benchmark::State& state) {
    run(state, true);
}
} // namespace

BENCHMARK(BM_DisplaySprites)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DisplaySpritesEveryOtherTexture)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
