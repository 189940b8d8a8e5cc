// The GL display the display benchmarks draw on: the 800x600 logical screen in an 800x600 mode
// (or the one asked for) on a small hidden SDL window, 32-bit.
#pragma once

#include "engine/platform/application.h"
#include "engine/render/d3d_display.h"
#include "engine/render/display_mode.h"
#include "engine/render/gl/gl_device.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

// CPU time of every thread of the process, the renderer's own threads with the rest.
inline double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct BenchDisplay {
    SDL_Window* window = nullptr;
    DisplayModeInfo mode;
    std::unique_ptr<cD3DDisplay> display;

    // False when SDL, the window or the display cannot be made.
    bool open(i32 mode_width = 800, i32 mode_height = 600) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        g_screen_width = 800;
        g_screen_height = 600;
        mode.factory = create_d3d_display;
        mode.description = "bench";
        mode.width = mode_width;
        mode.height = mode_height;
        mode.pixel_format = PIXEL_FORMAT_32;
        display = std::make_unique<cD3DDisplay>(&mode, window);
        return display->ok();
    }
    // The caller's textures and buffers go first.
    void close() {
        display.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_Quit();
    }
};

// The timed frames of a frame benchmark: each clears the display, runs draw, presents and reads
// a pixel back so that the GL work is done within the frame. The renderer compiles its shaders
// for each new state on first use, so warm-up frames come first; the frame after them is saved
// as <name>.tga in QV_BENCH_FRAME_DIR when that is set (and name is not null), for comparing
// pixels between builds.
// Counters: CPU time of all threads, the display's draw calls and the GL draws they became, per
// frame.
template <typename Draw>
void time_frames(benchmark::State& state, cD3DDisplay* display, const char* name, Draw draw) {
    constexpr int WARM_UP_FRAMES = 4;
    cGLDevice* device = display->device();
    u8 pixel[4];
    auto frame = [&] {
        display->clear();
        draw();
        display->present();
        device->read_pixels(true, 0, 0, 1, 1, pixel);
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
    if (const char* dir = std::getenv("QV_BENCH_FRAME_DIR"); dir && name) {
        const std::string file = std::string(dir) + "/" + name + ".tga";
        if (!display->save_screenshot(file.c_str())) state.SkipWithError("frame not saved");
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
}
