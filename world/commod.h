// Goods: the lines a store sells, shown inside it as a display model; the catalogue from
// Excel/commods.csv, the store looks and fixtures each names, the display's place in a store
// slot, the far-view icon quad, the technology bonus and the record inside a store's record.
#pragma once

#include "world/mall_object.h"

class cTexture;
class cVertexBuffer;

constexpr i32 COMMOD_LOOKS = 4;
constexpr i32 COMMOD_FIXTURES = 3;
constexpr i32 COMMOD_TECHS = 3;

class cCommod : public cMallObject {
  public:
    cCommod();
    // A store's copy of a catalogue template: its own model (animation started) and fields,
    // no store looks and no quad of its own.
    explicit cCommod(const cCommod* tmpl);
    ~cCommod() override;

    i32 kind() const override { return KIND_COMMOD; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;

    void set_name(const char* text);
    void set_floor_tex(const char* text, i32 i);
    void set_shell_tex(const char* text, i32 i);
    void add_to_catalogue();
    static cCommod* find_template(i32 id);
    // Reads Excel/commods.csv; answers the templates added.
    static i32 csv_load(cBinFile* file);
    // Scales the display to the slot (12 units across x at orientations 0 and 2, 4 across z at
    // 1 and 3), turns it and puts its lowest corner on the slot, in store units.
    void place_in_slot(f32 x, f32 y, f32 orientation);
    // The flat 4 x 4 quad 3.5 above the slot that stands for the display from afar.
    void build_icon_quad(cTexture* texture, f32 x, f32 z, f32 orientation);
    // -3..3 from the technologies' years and research; 0 when one of them is unknown.
    i32 tech_bonus() const;
    cTexture* refresh_icon();

    char* name = nullptr;
    u8 group = 255;
    i32 slot_x = -1;
    i32 slot_y = -1;
    u8 orientation = 255;
    i16 price = 0;
    i32 tech[COMMOD_TECHS] = {-1, -1, -1};
    i32 extra = -1;
    char* floor_tex[COMMOD_LOOKS] = {};
    char* shell_tex[COMMOD_LOOKS] = {};
    i32 storefront[COMMOD_LOOKS] = {-1, -1, -1, -1};
    i32 fixture[COMMOD_FIXTURES] = {-1, -1, -1};
    u8 appeal[6] = {};
    cTexture* icon = nullptr;           // from the game texture cache
    cVertexBuffer* icon_quad = nullptr; // owned
    char* icon_name = nullptr;          // owned; the icon's path, for checks and lookups
};

extern cListNode* g_commod_catalogue; // reset by free_catalogues
