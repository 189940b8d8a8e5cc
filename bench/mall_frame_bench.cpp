// One frame of the demo mall drawn whole at 1280x1024 on the GL display, every floor in view
// (the third floor current, the two below drawn under it): the world's share of the game's 25 ms
// pass. Counters: the display's draw calls and the GL draws they became, per frame. With
// QV_BENCH_FRAME_DIR set, the first frame after the warm-up is saved there as near.tga or whole.tga.
#include "bench_display.h"
#include "engine/platform/files.h"
#include "engine/render/gl/gl_device.h"
#include "screens/demo_mall.h"
#include "sim/game_loop.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int WARM_UP_FRAMES = 4;

// CPU time of every thread of the process, the renderer's own threads with the rest.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void mall_frame(benchmark::State& state, f32 distance, const char* name) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    BenchDisplay b;
    if (!b.open(1280, 1024)) {
        state.SkipWithError("no GL display");
        b.close();
        return;
    }
    g_display = b.display.get();
    const std::filesystem::path old_dir = std::filesystem::current_path();
    std::filesystem::current_path(QV_BENCH_DATA_DIR);
    init_base_dirs(nullptr);
    if (load_catalogues()) {
        state.SkipWithError("no catalogues in the data folder");
    } else {
        g_blank_texture = get_texture("tex/blank.tex", 1);
        build_demo_mall(nullptr);
        cMap* map = g_map;
        map->current_floor = 3;
        map->camera_yaw = 0.6f;
        map->set_camera_distance(distance);
        map->place_camera();
        cGLDevice* device = b.display->device();
        u8 pixel[4];
        auto frame = [&] {
            b.display->clear();
            advance_game(25);
            map->draw_self();
            b.display->present();
            device->read_pixels(true, 0, 0, 1, 1, pixel);
        };
        // The renderer compiles its shaders for each new state on first use: the frames timed
        // are the game's steady ones.
        for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
        // The frame after the warm-up, saved for comparing pixels between builds.
        if (const char* dir = std::getenv("QV_BENCH_FRAME_DIR")) {
            const std::string file = std::string(dir) + "/" + name + ".tga";
            if (!b.display->save_screenshot(file.c_str())) state.SkipWithError("frame not saved");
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
        free_catalogues();
        free_texture_cache();
    }
    std::filesystem::current_path(old_dir);
    g_display = nullptr;
    b.close();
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
