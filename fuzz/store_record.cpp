// Fuzz target of the store record reader: the first two bytes pick the version (1000 to 1540),
// the rest is the record, read into a store of a three-floor mall of mall floor on the recording
// display. No data folder: no mesh loads and the catalogue is empty, so every goods is dropped.
#include "engine/platform/bin_file.h"
#include "fuzz/fuzz_file.h"
#include "support/recording_display.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cRecordingDisplay* display = [] {
        auto* d = new cRecordingDisplay;
        g_display = d;
        return d;
    }();
    static cMall* mall = [] {
        auto* m = new cMall;
        m->map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
        replace_mall(m);
        m->map->new_empty_mall();
        m->map->add_floor();
        m->map->add_floor();
        for (i32 f = 1; f <= 3; ++f)
            for (i32 x = 1; x < MAP_SIZE - 1; ++x)
                for (i32 z = 1; z < MAP_SIZE - 1; ++z) {
                    cTile* t = m->map->tile(x, z, f);
                    if (!t) t = m->map->set_tile(x, z, f, nullptr);
                    if (t) t->kind = TILE_KIND_WALKWAY;
                }
        return m;
    }();
    if (size < 2) return 0;
    const i32 version = 1000 + (data[0] | (data[1] << 8)) % 541;
    const std::string path = fuzz_scratch_file(".store", data + 2, size - 2);
    {
        cBinFile file(path.c_str(), 0);
        cStore* s = new cStore();
        s->load(&file, version);
        delete s;
    }
    // The cells the store claimed go back to mall floor without an owner.
    cMap* map = mall->map;
    for (i32 f = 1; f <= 3; ++f)
        for (i32 x = 0; x < MAP_SIZE; ++x)
            for (i32 z = 0; z < MAP_SIZE; ++z)
                if (cTile* t = map->tile(x, z, f)) {
                    t->owner_store = nullptr;
                    if (x > 0 && z > 0 && x < MAP_SIZE - 1 && z < MAP_SIZE - 1) t->kind = TILE_KIND_WALKWAY;
                }
    map->current_floor = 1;
    g_next_store_id = 100;
    display->reset_log();
    return 0;
}
