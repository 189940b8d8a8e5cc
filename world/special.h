// Specials: sales points that are not stores (a counter with goods of its own, a price, rent and
// a share of the sales), which come into a game with its scenario; their fields, clone, turning,
// research standing, sales and record. Placing and removing belong to the build tools.
#pragma once

#include "world/mall_object.h"

class cMap;

constexpr i32 FIRST_SPECIAL_ID = 100000;

class cSpecial : public cMallObject {
  public:
    cSpecial();
    ~cSpecial() override;

    i32 kind() const override { return KIND_SPECIAL; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;
    void set_position(i32 x, i32 z, i32 floor) override;

    void init();
    cSpecial* clone() const;
    void set_name(const char* text);
    void rotate(bool right);
    i32 count_live_goods() const;
    i32 record_sale();
    // Anchor cell kind 2048, then the footprint kind 4096, each owned by the special, on its
    // floor of map. Cells without a tile are passed over.
    void mark_tiles(const cMap* map, i32 ax, i32 az);

    char* name = nullptr;
    u8 reserved_byte = 0;
    i16 price = 0;
    i32 tech_ids[3] = {-1, -1, -1};
    i32 month_sales = 0, total_sales = 0, month_items = 0, total_items = 0;
    i32 month_visits = 0, total_visits = 0;
    i16 build_cost = 0;
    u32 rent = 20;
    f32 share = 0.06f;
    u32 reserved_word = 0;
    i32 opened_month = 1, opened_day = 1, opened_year = 2000;
    u8 special_floor = 1;
    i32 anchor_x = 0, anchor_z = 0;
    i8 appeal[6] = {};
    i32 anchor_dx = 0, anchor_dz = 0;
    i32 counter_x = 0, counter_z = 0;
    u8 on_outside_ground = 0;

    // The map whose cells a record marks as it is read.
    static const cMap* s_loading_map;
};

extern i32 g_next_special_id;
cSpecial* find_special(cListNode* specials, i32 id);
