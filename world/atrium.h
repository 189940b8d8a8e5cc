// Atriums: the 10 x 10 open areas of the mall and the decorations in their middle (the three
// standard centrepieces and the special events' decorations), all in one catalogue from
// Excel/atriums.csv; their blocked cells, decoration swaps and record. Placing and removing
// belong to the build tools.
#pragma once

#include "world/mall_object.h"

class cMap;

constexpr i32 ATRIUM_CELLS = 10;
constexpr i32 FIRST_CENTREPIECE_ID = 50;
constexpr i32 CENTREPIECE_COUNT = 3;
// Atriums of the build bar have ids below this.
constexpr i32 ATRIUM_BUILD_LIMIT = 50;

class cAtrium : public cMallObject {
  public:
    cAtrium();
    ~cAtrium() override;

    i32 kind() const override { return KIND_ATRIUM; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;
    void set_position(i32 x, i32 y, i32 floor) override;

    void set_name(const char* text);
    cAtrium* clone() const;
    // Reads Excel/atriums.csv; answers the lines less the comment lines.
    static i32 csv_load(cBinFile* file);
    static void add_to_catalogue(cAtrium* entry);
    // Writes value into the full-tile byte of the corner squares (unless centre_only) and,
    // while there is a decoration, of the centre diamond, on the atrium's floor of map.
    void mark_blocked_cells(const cMap* map, u8 value, bool centre_only);
    void set_event_decoration(const cMap* map, i32 decoration_id);
    void restore_centrepiece(const cMap* map);
    // Whether the atrium's cell (row, column from its corner) is one of the blocked ones.
    static bool is_corner_cell(i32 row, i32 col);
    static bool is_centre_cell(i32 row, i32 col);

    u8 on_pavement = 0;
    char* name = nullptr;
    cAtrium* decoration = nullptr; // owned
    i32 centrepiece_id = 0;
    // The map whose cells a record marks as it is read (the game-state reader sets it; the
    // reader's g_map is not yet the map being read).
    static const cMap* s_loading_map;
};

extern cListNode* g_atrium_catalogue; // reset by free_catalogues
cAtrium* find_atrium_template(i32 id);
