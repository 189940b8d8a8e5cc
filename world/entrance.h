// Entrances: the doors in the mall's outer wall on floor 1; the catalogue from
// Excel/entrances.csv, the turn towards the wall under a held entrance, opening and closing that
// wall, and the record. Placing and removing belong to the build tools.
#pragma once

#include "world/mall_object.h"

class cMap;
class cTile;

class cEntrance : public cMallObject {
  public:
    cEntrance();
    ~cEntrance() override;

    i32 kind() const override { return KIND_ENTRANCE; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;
    // Moves the entrance on g_map and, unless the player turned it, turns it out through the
    // cell's single wall; valid_spot says whether it may be placed there.
    void set_position(i32 x, i32 y, i32 floor) override;

    void set_name(const char* text);
    cEntrance* clone() const;
    static i32 csv_load(cBinFile* file);
    static void add_to_catalogue(cEntrance* entry);
    void rotate(bool clockwise);
    void update_transform();
    // The tile side the entrance stands in: rotation 0 → 2, 1 → 3, 2 → 0, 3 → 1.
    i32 wall_side() const { return (rotation + 2) & 3; }
    // Takes out, or puts back, the wall the entrance stands in, on both sides of it.
    void open_wall(const cMap* map, cTile* tile);
    void close_wall(const cMap* map, cTile* tile);

    char* name = nullptr;
    u8 valid_spot = 0;
};

extern cListNode* g_entrance_catalogue; // reset by free_catalogues
// Set by the build bar's rotate buttons: a held entrance no longer turns by itself.
extern u8 g_entrance_rotated;

cEntrance* find_entrance_template(i32 id);
// The first entrance of the list standing at (x, y) on the floor.
cEntrance* find_entrance_at(cListNode* entrances, i32 x, i32 y, i32 floor);
