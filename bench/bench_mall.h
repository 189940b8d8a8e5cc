// A mall for the simulation benchmarks: a map of MAP_SIZE x MAP_SIZE cells whose first floors
// are walkway everywhere, made the game's mall and map.
#pragma once

#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

inline cMall* walkway_mall(i32 floors) {
    auto* mall = new cMall;
    g_mall = mall;
    mall->map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    g_map = mall->map;
    for (i32 f = 1; f <= floors; ++f)
        for (i32 x = 0; x < MAP_SIZE; ++x)
            for (i32 z = 0; z < MAP_SIZE; ++z) g_map->set_tile(x, z, f, nullptr)->kind = TILE_KIND_WALKWAY;
    return mall;
}
