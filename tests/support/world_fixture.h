// A headless mall for the tests of the world and of everything built on it: a cHeadlessGame with
// a new mall and its 50 x 50 map (a new empty mall: pavement, the road ring), recording fakes in
// the world's services, and malls drawn as ASCII pictures.
//
// Picture syntax (build_mall_from_picture): one directive or grid row per line.
//   @floor F [X Z]     following rows are floor F; the first row is tile row X, its first
//                      character column Z (default 1 1). Floors above the map's count are added.
//   @tex C NAME        the letter C (a lower-case letter) lays walkway with texture NAME.
//   @wall X Z S [TEX]  a wall on side S (0 +z, 1 +x, 2 -z, 3 -x) of tile (X, Z) of the current
//                      @floor, held on both tiles; an empty neighbour gets a blocked tile.
//   // ...             a comment.
// Grid characters (a row runs along increasing column z):
//   ' '  the cell is left as it is        '.'  outside ground (pavement, kind 1) / on floors
//   '-'  the cell is emptied (floor 1:          above 1: the cell is emptied
//        pavement again)                  '#'  walkway, kind 2, "tiles/floor_02.tex"
//   a-z  walkway with the @tex texture    'S'  store interior (kind 4, "tiles/store.tex")
//   'B'  blocked placeholder (kind 1)     'D'  store door (2048)   'E' entrance (64)
//   'L'  lift footprint (128)             'M'  map-object footprint (256)
//   'A'  atrium (512)                     'V'  event object (1024) 'P' special (4096)
//   'x'  walkway with the dirt flag       '1' '2' '3' lift access (8, 16, 32)
// Every row touched is rebuilt afterwards; tiles laid count into the built area.
#pragma once

#include "support/headless.h"
#include "support/services_guard.h"
#include "world/map.h"
#include "world/mall.h"
#include "world/object_ops.h"
#include "world/world_services.h"

#include <string>
#include <vector>

// What the fakes saw.
struct WorldServiceLog {
    std::vector<i32> boxes;             // text ids of the message boxes (-1 for a literal text)
    std::vector<std::string> box_texts; // literal texts
    std::vector<i32> box_kinds;
    std::vector<i32> news; // text ids posted
    i32 no_money = 0;      // refused-payment notices
    i32 answer = 1;        // what every message box answers
};
extern WorldServiceLog g_world_log;

// Installs the recording fakes in g_world_services (the caller keeps a guard).
void install_world_fakes();

// Draws the picture into the map; false with *why on a malformed line.
bool build_mall_from_picture(cMap* map, const std::string& picture, std::string* why = nullptr);

// One headless game per test with a new empty mall in play as g_mall and g_map.
class cWorldTest : public cHeadlessTest {
  protected:
    cWorldTest();
    ~cWorldTest() override;
    // Draws a picture into the mall, failing the test on a malformed one.
    void picture(const std::string& text);
    cRecordingDisplay& display() { return *game.display; }

    cServicesGuard<WorldServices> services_guard{g_world_services};
    cServicesGuard<WorldObjectOps> ops_guard{g_world_object_ops};
    cMall* mall = nullptr;
    cMap* map = nullptr;
};
