// Person sprite sets: for five view angles and eight frames a rectangle of a 256 x 256 texture
// and the quad drawn for it, read from people/<look>.csv; the looks of every kind of sim; the
// shared shadow quad; and the choice of view from a sim's facing and the camera's heading.
#pragma once

#include "engine/platform/types.h"

class cBinFile;
class cTexture;
class cVertexBuffer;

constexpr i32 PEOPLE_VIEWS = 5;
constexpr i32 PEOPLE_FRAMES = 8;
// The side of a people texture in pixels: the tables place every picture inside it.
constexpr i32 PEOPLE_TEXTURE_SIZE = 256;
constexpr i32 PEOPLE_SETS = 12;
constexpr i32 EXTRA_PEOPLE_SETS = 9;

struct PoseEntry {
    f32 tex_left = 0, tex_top = 0, tex_right = 0, tex_bottom = 0;
    f32 quad_left = 0, quad_bottom = 0, quad_right = 0, quad_top = 0;
    cTexture* texture = nullptr; // from the texture cache; null: an empty entry
};

class cPeopleTextureSet {
  public:
    // Reads people/<name up to its first '.'>.csv; a missing table leaves every entry empty and
    // opened() false (the start-up makes that fatal).
    explicit cPeopleTextureSet(const char* name);
    virtual ~cPeopleTextureSet() = default;
    // Lines read into entries; lines naming no entry or a texture that fails are left out.
    i32 parse(cBinFile* file);
    bool opened() const { return m_opened; }
    // The pose, or null outside the table or for an empty entry.
    const PoseEntry* pose(i32 view, i32 frame) const;

    PoseEntry poses[PEOPLE_VIEWS][PEOPLE_FRAMES];

  private:
    bool m_opened = false;
};

// The looks: shoppers by age + 3 * (sex + 2 * bags), the three trades, and further looks for the
// event sims and trained staff (slot 0 subtype 4, 1 subtype 0, 2 subtypes 1 and others, 3
// subtype 2, 4 subtype 3, 5 janitor 1024, 6 guard 8, 7 janitor 16384, 8 guard 32768).
extern cPeopleTextureSet* g_people_sets[PEOPLE_SETS];             // reset by free_people_sets
extern cPeopleTextureSet* g_janitor_set;                          // reset by free_people_sets
extern cPeopleTextureSet* g_security_set;                         // reset by free_people_sets
extern cPeopleTextureSet* g_greeter_set;                          // reset by free_people_sets
extern cPeopleTextureSet* g_extra_people_sets[EXTRA_PEOPLE_SETS]; // reset by free_people_sets
extern const char* const PEOPLE_SET_NAMES[PEOPLE_SETS];
extern const char* const EXTRA_PEOPLE_SET_NAMES[EXTRA_PEOPLE_SETS];

// The shared shadow quad and its texture, made once.
extern cVertexBuffer* g_shadow_quad; // reset by free_sim_drawing
extern cTexture* g_shadow_texture;   // reset by free_sim_drawing
extern u8 g_shadows;                 // [Options] shadows under sims

// Makes the shadow quad (once).
void init_sim_drawing();
// Loads every look; answers the name of the first table that is missing, null when all loaded.
const char* load_people_sets();
// Ends the program with "Failed to open a people texture csv" when a table is missing.
void load_people_sets_or_exit();
void free_people_sets();
void free_sim_drawing();

// The view (0 to 4) of a sim with that facing seen by a camera with that heading (radians);
// *mirrored when the picture is the other side's view flipped.
i32 sim_view(i32 facing, f32 camera_angle, bool* mirrored);
