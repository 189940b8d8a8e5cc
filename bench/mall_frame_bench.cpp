// One frame of the demo mall drawn whole at 1280x1024 on the GL display, every floor in view
// (the third floor current, the two below drawn under it): the world's share of the game's 25 ms
// pass. Counters: the display's draw calls and the GL draws they became, per frame. With
// QV_BENCH_FRAME_DIR set, the first frame after the warm-up is saved there as near.tga or whole.tga.
#include "bench/bench_mall.h"
#include "engine/render/gl/gl_device.h"
#include "screens/demo_mall.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int WARM_UP_FRAMES = 4;

void mall_frame(benchmark::State& state, f32 distance, const char* name) {
    cBenchMallData data(state);
    if (!data.ok()) return;
    build_demo_mall(nullptr);
    cMap* map = g_map;
    map->current_floor = 3;
    map->camera_yaw = 0.6f;
    map->set_camera_distance(distance);
    map->place_camera();
    cGLDevice* device = data.display()->device();
    u8 pixel[4];
    auto frame = [&] {
        data.display()->clear();
        advance_game(25);
        map->draw_self();
        data.display()->present();
        device->read_pixels(true, 0, 0, 1, 1, pixel);
    };
    // The renderer compiles its shaders for each new state on first use: the frames timed
    // are the game's steady ones.
    for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
    // The frame after the warm-up, saved for comparing pixels between builds.
    if (const char* dir = std::getenv("QV_BENCH_FRAME_DIR")) {
        const std::string file = std::string(dir) + "/" + name + ".tga";
        if (!data.display()->save_screenshot(file.c_str())) state.SkipWithError("frame not saved");
    }
    u64 draws = 0, batches = 0;
    const double cpu0 = process_cpu_ms();
    for (auto _ : state) {
        const u64 d0 = device->draw_count(), b0 = device->batch_count();
        frame();
        benchmark::DoNotOptimize(pixel[0]);
        draws += device->draw_count() - d0;
        batches += device->batch_count() - b0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["all_threads_cpu_ms"] = (process_cpu_ms() - cpu0) / n;
    state.counters["draw_calls"] = static_cast<double>(draws) / n;
    state.counters["gl_draws"] = static_cast<double>(batches) / n;
    finish_game();
}

// Close enough that the map objects are drawn (below 125), with most of the mall in view.
void BM_MallFrameNear(benchmark::State& state) {
    mall_frame(state, 120, "near");
}
// The whole grid in view.
void BM_MallFrameWhole(benchmark::State& state) {
    mall_frame(state, 300, "whole");
}

} // namespace

BENCHMARK(BM_MallFrameNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MallFrameWhole)->Unit(benchmark::kMillisecond);
