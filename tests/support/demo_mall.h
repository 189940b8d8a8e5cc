// The demo mall of the benchmarks and of tests that want a full, busy mall: three floors of a
// 50 x 50 map, each a walkway from row and column 3 to 46 with blocks of stores and their doors,
// lift footprints with their access cells, pillars, walls between some stores and benches that
// cover the middle of tiles. Floor 1 keeps the pavement around the mall.
#pragma once

class cMall;
class cMap;

// Builds the demo mall as the game in play (g_mall, g_map); needs a display (the headless
// game's recording display). Answers the mall.
cMall* build_demo_mall_3_floors();
// Draws the demo mall into a new empty mall's map (a game of the game loop, for the benchmarks).
void draw_demo_mall_3_floors(cMap* map);
