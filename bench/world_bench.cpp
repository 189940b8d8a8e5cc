// The world's grid: rebuilding every row strip of a full three-floor mall (50 x 50 tiles on each
// floor, a pattern of floor looks, kinds and store owners that breaks rows into many strips),
// as the loading of a mall and the big construction steps do. Tiles on the recording display.
#include "support/recording_display.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/tile.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_RebuildAllRowStripsThreeFloors(benchmark::State& state) {
    cRecordingDisplay display;
    cDisplay* old_display = g_display;
    g_display = &display;
    {
        cMap map(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
        map.new_empty_mall();
        map.add_floor();
        map.add_floor();
        cTexture* looks[3] = {get_texture("tiles/floor_02.tex", 1), get_texture("tiles/floor_03.tex", 1),
                              get_texture("tiles/store.tex", 1)};
        for (i32 f = 1; f <= 3; ++f)
            for (i32 x = 1; x < MAP_SIZE - 1; ++x)
                for (i32 z = 1; z < MAP_SIZE - 1; ++z) {
                    cTile* t = map.set_tile(x, z, f, looks[(z / 7 + x / 5) % 3]);
                    t->kind = (z % 11 == 0) ? TILE_KIND_DOOR : TILE_KIND_WALKWAY;
                }
        i64 tiles = 0;
        for (auto _ : state) {
            map.rebuild_all_rows();
            tiles += 3 * MAP_SIZE * MAP_SIZE;
        }
        state.counters["tiles/s"] =
            benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsRate);
        free_texture_cache();
    }
    g_display = old_display;
}
BENCHMARK(BM_RebuildAllRowStripsThreeFloors);

} // namespace
