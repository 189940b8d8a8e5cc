// Malls for the benchmarks: a new game of the game loop whose map's first floors are walkway
// everywhere (the simulation's), and the GL set-up of the frame benchmarks: a 1280x1024 display,
// the built data folder as working folder and the catalogues loaded from it.
#pragma once

#include "bench/bench_display.h"
#include "engine/platform/files.h"
#include "sim/game_loop.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

inline cMall* walkway_mall(i32 floors) {
    cMall* mall = start_new_game();
    for (i32 f = 1; f <= floors; ++f)
        for (i32 x = 0; x < MAP_SIZE; ++x)
            for (i32 z = 0; z < MAP_SIZE; ++z) g_map->set_tile(x, z, f, nullptr)->kind = TILE_KIND_WALKWAY;
    return mall;
}

// The display, the data folder and the catalogues of a frame benchmark, for its length. ok() is
// false (and the benchmark skipped with the reason) when any of them is missing.
class cBenchMallData {
  public:
    explicit cBenchMallData(benchmark::State& state) {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!m_bench.open(1280, 1024)) {
            state.SkipWithError("no GL display");
            return;
        }
        g_display = m_bench.display.get();
        m_old_dir = std::filesystem::current_path();
        std::filesystem::current_path(QV_BENCH_DATA_DIR);
        m_in_data = true;
        init_base_dirs(nullptr);
        if (load_catalogues()) {
            state.SkipWithError("no catalogues in the data folder");
            return;
        }
        m_catalogues = true;
        g_blank_texture = get_texture("tex/blank.tex", 1);
    }
    ~cBenchMallData() {
        if (m_catalogues) {
            free_catalogues();
            free_texture_cache();
            g_blank_texture = nullptr;
        }
        if (m_in_data) std::filesystem::current_path(m_old_dir);
        g_display = nullptr;
        m_bench.close();
    }
    cBenchMallData(const cBenchMallData&) = delete;
    cBenchMallData& operator=(const cBenchMallData&) = delete;

    bool ok() const { return m_catalogues; }
    cD3DDisplay* display() const { return m_bench.display.get(); }

  private:
    BenchDisplay m_bench;
    std::filesystem::path m_old_dir;
    bool m_in_data = false, m_catalogues = false;
};
