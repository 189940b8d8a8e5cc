// The three-floor demo mall.
#include "support/demo_mall.h"

#include "support/world_fixture.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <string>

namespace {
constexpr int LO = 3, HI = 46;

// The character of cell (x, z) of a floor.
char cell(int floor, int x, int z) {
    const int bx = (x - LO) % 9, bz = (z - LO + floor) % 11;
    if (bx >= 1 && bx <= 3 && bz >= 1 && bz <= 6) { // a block of two stores
        if (bx == 2 && (bz == 1 || bz == 6)) return 'D';
        return 'S';
    }
    if (bx == 6 && bz == 9) return 'B'; // a pillar
    if (floor < 3 && x == 24 && z >= 22 && z <= 23) return 'L';
    if (floor < 3 && x == 25 && z == 22) return '3';
    return '#';
}
} // namespace

cMall* build_demo_mall_3_floors() {
    cMall* mall = new cMall;
    cMap* map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    mall->map = map;
    replace_mall(mall);
    map->new_empty_mall();
    draw_demo_mall_3_floors(map);
    return mall;
}

void draw_demo_mall_3_floors(cMap* map) {
    std::string pic;
    for (int f = 1; f <= 3; ++f) {
        pic += "@floor " + std::to_string(f) + " " + std::to_string(LO) + " " + std::to_string(LO) + "\n";
        for (int x = LO; x <= HI; ++x) {
            for (int z = LO; z <= HI; ++z) pic += cell(f, x, z);
            pic += '\n';
        }
        // Walls along a few store fronts, open at the doors.
        for (int x = LO + 4; x <= HI; x += 18)
            for (int z = LO; z <= HI; ++z)
                if (z % 11 != 5) pic += "@wall " + std::to_string(x) + " " + std::to_string(z) + " 1\n";
    }
    build_mall_from_picture(map, pic);
    // Benches in the middle of every fifth free walkway tile of each row band.
    for (int f = 1; f <= 3; ++f)
        for (int x = LO; x <= HI; x += 3)
            for (int z = LO + 2; z <= HI; z += 5) {
                cTile* t = map->tile(x, z, f);
                if (!t || t->kind != TILE_KIND_WALKWAY || (t->flags & TILE_WALLS)) continue;
                t->subcells[5] = t->subcells[6] = t->subcells[9] = t->subcells[10] = 1;
                t->has_sub_blocks = 1;
            }
    map->current_floor = 1;
}
