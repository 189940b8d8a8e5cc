// Map objects: the small things that stand on the tiles (benches, plants, lamps, fountains, kid
// rides, cameras, seasonal decorations), the dirt shoppers leave, the outdoor scenery and the
// marker; their catalogues from Excel/mapobjects.csv, footprint codes, turning and record.
#pragma once

#include "world/mall_object.h"

class cMap;
class cTile;

constexpr i32 CATEGORY_NONE = 21;
constexpr i32 MAP_OBJECT_CATEGORIES = 21;
constexpr i32 MARKER_OBJECT_ID = 250;
constexpr i32 MAP_OBJECT_TYPE_SCENERY = 9;
constexpr i32 MAP_OBJECT_TYPE_EDGE = 10;

class cMapObject : public cMallObject {
  public:
    cMapObject();
    ~cMapObject() override;

    i32 kind() const override { return KIND_MAP_OBJECT; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;
    // Stores the position and fits the model to it.
    void set_position(i32 x, i32 y, i32 floor) override;

    void reset();
    void set_name(const char* text);
    void clear_footprint();
    // -1 nothing; 0..15 one sub-cell; 16 the whole tile; 32 one by three; 64 three by three;
    // 128 two by two. Other codes do nothing.
    void add_footprint_code(i32 code);
    static i32 category_from_keyword(const char* keyword);
    void add_to_catalogue();
    cMapObject* clone() const;
    // A quarter turn; the occupancy turns with it.
    void rotate(bool right);
    void update_transform();
    // Reads Excel/mapobjects.csv; answers the templates added.
    static i32 csv_load(cBinFile* file);

    i32 category = CATEGORY_NONE;
    u8 type = 0;
    char* name = nullptr; // owned
    u8 full_tile = 0;
    u8 occupancy[16] = {}; // [a][b] is byte 4a + b
    u8 drawn = 0;
    u8 stored_byte = 0;
    i32 appeal = 0;
    u32 age_days = 0;
};

extern cListNode* g_map_object_catalogue; // reset by free_catalogues
extern cListNode* g_dirt_catalogue;       // reset by free_catalogues
extern i32 g_dirt_catalogue_count;        // reset by free_catalogues

cMapObject* find_map_object_template(i32 id);
// The first template of the catalogue of that type, or null.
cMapObject* find_map_object_of_type(i32 type, i32 nth = 0);

// The tiles of an object's footprint on its floor, the anchor first: the anchor alone, a row of
// three along the turned axis, or the whole square. Answers how many (cells without a tile are
// left out).
i32 map_object_tiles(const cMapObject* obj, const cMap* map, cTile* out[9]);
// Puts the object on its tiles: the anchor takes its full-tile and sub-cell bytes, the others
// only the occupant.
void attach_map_object(const cMap* map, cMapObject* obj);
void detach_map_object(const cMap* map, cMapObject* obj);
// After a map is read: every listed object, written with its anchor tile only, is attached to
// the rest of its footprint again.
void reattach_map_objects(const cMap* map, cListNode* map_objects);
// Whether the object's record belongs to the tile (x, z) of the floor: its anchor.
bool map_object_anchored_at(const cMapObject* obj, i32 x, i32 z, i32 floor);
