// One whole game screen at 1280x1024 on the GL display: the demo mall in the game view's map
// window, the main panel with its backdrop, buttons, read-outs and rating bar, updated and drawn
// as one pass of the game's frame loop; and the same screen with the build bar in the panel's
// place, open on its fullest list (the special structures), a lit 3D preview in every visible
// row. Counters: CPU time of all threads (the renderer's with the game's), the display's draw
// calls and the GL draws they became, per frame. With QV_BENCH_FRAME_DIR set, the first frame
// after the warm-up is saved there as game_screen.tga or build_bar.tga.
#include "bench/bench_mall.h"
#include "engine/platform/string_table.h"
#include "gui/dialog_template.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "screens/build_bar.h"
#include "screens/demo_mall.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"

#include <benchmark/benchmark.h>

namespace {

constexpr u32 FRAME_MS = 25;

// The view's shown build bar, null when there is none.
cDialog* shown_build_bar() {
    for (cWindow* w = g_game_view ? g_game_view->first_child : nullptr; w; w = w->next_sibling)
        if (auto* d = dynamic_cast<cDialog*>(w); d && d->proc == BuildBarProc && !(d->style & GWS_HIDDEN))
            return d;
    return nullptr;
}

void game_screen_frame(benchmark::State& state, bool build_bar, const char* name) {
    cBenchMallData data(state);
    if (!data.ok()) return;
    g_messages = new cStringTable("strings.res", "Messages");
    create_root_window();
    Rect full{0, 0, 800, 600};
    g_root_window->set_rect(&full);
    load_gui_font();
    install_game_services();
    build_demo_mall(nullptr);
    // Running at the normal speed, as the panel's speed buttons show.
    g_game_speed = SPEED_NORMAL;
    cDialog* bar = nullptr;
    if (!open_game_screen(nullptr, nullptr, true)) {
        state.SkipWithError("the game screen did not open");
    } else if (build_bar && (!open_build_bar() || !(bar = shown_build_bar()))) {
        state.SkipWithError("the build bar did not open");
    } else {
        if (bar) bar->handle_message(GWM_SELECT, BUILD_STRUCTURES, 0);
        cMap* map = g_map;
        map->camera_yaw = 0.6f;
        map->set_camera_distance(200);
        time_frames(state, data.display(), name, [&] {
            g_root_window->update(FRAME_MS);
            g_root_window->draw();
        });
    }
    close_game_screen();
    destroy_root_window();
    free_image_lists();
    free_gui_font();
    free_window_messages();
    delete g_messages;
    g_messages = nullptr;
    g_game_speed = SPEED_PAUSED;
}

void BM_GameScreenFrame(benchmark::State& state) {
    game_screen_frame(state, false, "game_screen");
}
void BM_GameScreenBuildBar(benchmark::State& state) {
    game_screen_frame(state, true, "build_bar");
}

} // namespace

BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameScreenBuildBar)->Unit(benchmark::kMillisecond);
