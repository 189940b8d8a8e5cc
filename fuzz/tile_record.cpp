// Fuzz target of the tile record reader: the first two bytes pick the version (1000 to 1540),
// the rest is the record, read into a tile on the recording display with stand-in map objects.
#include "fuzz/fuzz_file.h"
#include "support/recording_display.h"
#include "tests/support/fake_map_object.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cRecordingDisplay* display = [] {
        auto* d = new cRecordingDisplay;
        g_display = d;
        install_fake_map_objects();
        return d;
    }();
    static cMap* map = [] {
        auto* m = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
        m->legacy_texture_names = {"tiles/floor_02.tex", "tiles/floor_03.tex"};
        return m;
    }();
    if (size < 2) return 0;
    const i32 version = 1000 + (data[0] | (data[1] << 8)) % 541;
    const std::string path = fuzz_scratch_file(".tile", data + 2, size - 2);
    {
        cBinFile file(path.c_str(), 0);
        cListNode* objects = nullptr;
        bool failed = false;
        {
            cTile tile(&file, version, 3, 4, 1, map, &objects, &failed);
            if (!(tile.flags & TILE_DIRT) && tile.occupant) tile.occupant = nullptr; // listed below
        }
        while (cListNode* n = objects) {
            n->unlink_from(&objects);
            delete n;
        }
    }
    free_texture_cache();
    display->reset_log();
    display->textures_made.clear();
    g_dirt_count = 0;
    return 0;
}
