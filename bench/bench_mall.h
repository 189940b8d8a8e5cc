// A mall for the simulation benchmarks: a new game of the game loop whose map's first floors are
// walkway everywhere.
#pragma once

#include "sim/game_loop.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

inline cMall* walkway_mall(i32 floors) {
    cMall* mall = start_new_game();
    for (i32 f = 1; f <= floors; ++f)
        for (i32 x = 0; x < MAP_SIZE; ++x)
            for (i32 z = 0; z < MAP_SIZE; ++z) g_map->set_tile(x, z, f, nullptr)->kind = TILE_KIND_WALKWAY;
    return mall;
}
