// One whole game screen at 1280x1024 on the GL display: the demo mall in the game view's map
// window, the main panel with its backdrop, buttons, read-outs and rating bar, updated and drawn
// as one pass of the game's frame loop. Counters: the display's draw calls and the GL draws they
// became, per frame. With QV_BENCH_FRAME_DIR set, the first frame after the warm-up is saved
// there as game_screen.tga.
#include "bench_display.h"
#include "engine/platform/files.h"
#include "engine/platform/string_table.h"
#include "engine/render/gl/gl_device.h"
#include "gui/dialog_template.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "screens/demo_mall.h"
#include "screens/game_runner.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "world/catalogues.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int WARM_UP_FRAMES = 4;
constexpr u32 FRAME_MS = 25;

void BM_GameScreenFrame(benchmark::State& state) {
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
        g_messages = new cStringTable("strings.res", "Messages");
        create_root_window();
        Rect full{0, 0, 800, 600};
        g_root_window->set_rect(&full);
        load_gui_font();
        install_game_services();
        build_demo_mall(nullptr);
        // Running at the normal speed, as the panel's speed buttons show.
        g_game_speed = SPEED_NORMAL;
        if (!open_game_screen(nullptr, nullptr, true)) {
            state.SkipWithError("the game screen did not open");
        } else {
            cMap* map = g_map;
            map->camera_yaw = 0.6f;
            map->set_camera_distance(200);
            cGLDevice* device = b.display->device();
            u8 pixel[4];
            auto frame = [&] {
                b.display->clear();
                g_root_window->update(FRAME_MS);
                g_root_window->draw();
                b.display->present();
                device->read_pixels(true, 0, 0, 1, 1, pixel);
            };
            for (int i = 0; i < WARM_UP_FRAMES; ++i) frame();
            if (const char* dir = std::getenv("QV_BENCH_FRAME_DIR")) {
                const std::string file = std::string(dir) + "/game_screen.tga";
                if (!b.display->save_screenshot(file.c_str())) state.SkipWithError("frame not saved");
            }
            u64 draws = 0, batches = 0;
            for (auto _ : state) {
                const u64 d0 = device->draw_count(), b0 = device->batch_count();
                frame();
                benchmark::DoNotOptimize(pixel[0]);
                draws += device->draw_count() - d0;
                batches += device->batch_count() - b0;
            }
            const double n = static_cast<double>(state.iterations());
            state.counters["draw_calls"] = static_cast<double>(draws) / n;
            state.counters["gl_draws"] = static_cast<double>(batches) / n;
        }
        close_game_screen();
        destroy_root_window();
        free_image_lists();
        free_gui_font();
        free_window_messages();
        delete g_messages;
        g_messages = nullptr;
        free_catalogues();
        free_texture_cache();
        g_blank_texture = nullptr;
        g_game_speed = SPEED_PAUSED;
    }
    std::filesystem::current_path(old_dir);
    g_display = nullptr;
    b.close();
}

} // namespace

BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond);
