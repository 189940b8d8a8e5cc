// One frame of the demo mall drawn whole at 1280x1024 on the GL display, every floor in view
// (the third floor current, the two below drawn under it): the world's share of the game's 25 ms
// pass. Counters: the display's draw calls and the GL draws they became, per frame. With
// QV_BENCH_FRAME_DIR set, the first frame after the warm-up is saved there as near.tga or whole.tga.
#include "bench/bench_mall.h"
#include "screens/demo_mall.h"

#include <benchmark/benchmark.h>

namespace {

void mall_frame(benchmark::State& state, f32 distance, const char* name) {
    cBenchMallData data(state);
    if (!data.ok()) return;
    build_demo_mall(nullptr);
    cMap* map = g_map;
    map->current_floor = 3;
    map->camera_yaw = 0.6f;
    map->set_camera_distance(distance);
    map->place_camera();
    time_frames(state, data.display(), name, [&] {
        advance_game(25);
        map->draw_self();
    });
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

// Nothing drawn: the frame's own cost (clear, present, read-back) under the mall frames.
void BM_BareFrame(benchmark::State& state) {
    cBenchMallData data(state);
    if (!data.ok()) return;
    time_frames(state, data.display(), nullptr, [] {});
}

} // namespace

BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MallFrameNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MallFrameWhole)->Unit(benchmark::kMillisecond);
