// The GL display the display benchmarks draw on: the 800x600 logical screen in an 800x600 mode
// (or the one asked for) on a small hidden SDL window, 32-bit.
#pragma once

#include "engine/platform/application.h"
#include "engine/render/d3d_display.h"
#include "engine/render/display_mode.h"

#include <SDL.h>

#include <ctime>
#include <memory>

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
