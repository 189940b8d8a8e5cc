// Stores: the rented units of the mall. Four types (3 x 3, 6 x 3, 3 x 6, 6 x 6) at four
// rotations; department stores repeated on the floors above as linked parts; goods on display
// slots with their fixtures; the appeal table that shoppers choose by; the shell, wall parts and
// storefront meshes; the walls shared with neighbouring stores; the walks inside; the record.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"
#include "world/list_node.h"

class cBinFile;
class cCamera;
class cCommod;
class cModel;
class cStoreObject;
class cTexture;
struct SubMesh;

constexpr i32 KIND_STORE = 8;

constexpr u8 STORE_BOUTIQUE = 0;
constexpr u8 STORE_6X3 = 1;
constexpr u8 STORE_3X6 = 2;
constexpr u8 STORE_DEPARTMENT = 3;
constexpr u8 STORE_NONE = 255;
constexpr i32 STORE_TYPES = 4;

constexpr u32 STORE_FLAG_FIXED = 16; // name and look fixed
constexpr u32 STORE_WALL_BITS = 15;  // bit 1 << i: wall part i hidden

constexpr i32 STORE_MAX_EXTENT = 6;
constexpr i32 STORE_SLOTS = 6;
constexpr i32 STORE_WALKS = 3;
constexpr i32 STORE_WALK_LENGTH = 40;

// A display slot in a store's frame: tiles along x and z, quarter turns. Unused slots hold 99s.
struct StoreSlot {
    i32 x, z, orientation;
};
extern const StoreSlot g_store_slot_table[STORE_TYPES][STORE_SLOTS];
// Per wall part, the share of width (x) and depth (z) it is moved by.
extern const Vector3 g_store_wall_offsets[4];

extern i32 g_next_store_id; // 100 at start; the reader raises it above every id it reads

class cStore : public cListNode {
  public:
    cStore();
    // An upper part of a department store: the base's name and flags.
    cStore(const char* name, u32 flags);
    // Frees the name, meshes, goods and fixtures; does not unlink.
    ~cStore() override;

    virtual i32 kind() const { return KIND_STORE; }

    void init();
    void set_type(u32 type);
    i8 get_type() const { return static_cast<i8>(type); }
    void set_rent_by_type();
    void set_name(const char* text);

    // The store's record; answer the failed reads or writes. A record whose type, extents, place
    // or goods count cannot be a store's is refused: the answer counts it as a failed read and
    // the store is left unplaced.
    i32 load(cBinFile* file, i32 version);
    i32 save(cBinFile* file);

    // Goods.
    cCommod* commod_at_slot(i32 slot) const;
    // A copy of the template on the first free slot. With apply_look false the first goods do
    // not lay a floor pattern (a store read from a file keeps the floor it was saved with).
    void add_commod(const cCommod* tmpl, bool rebuild_appeal, bool pay, bool apply_look = true);
    bool remove_commod(cCommod* c);
    u8 commod_count() const;
    cCommod* random_commod() const;
    i32 record_sale(i32 commod_id);
    i32 level() const;
    void rebuild_appeal();
    // The look the first goods give: shell texture, floor of the footprint (unless lay_floor is
    // false) and, when the store has no front yet, the storefront.
    void set_floor_pattern(const char* floor_name, const char* wall_name, i32 style, bool lay_floor = true);
    void update(f32 dt);

    // Meshes, transform and drawing.
    bool build_shell(u32 shell_type);
    cModel* set_storefront(i32 style);
    // A new model of the style's storefront for the store's size, fitted as on the store but a
    // little taller and standing at the origin, for a preview row; null when the style has none.
    cModel* storefront_preview(i32 style) const;
    void update_transform();
    void compute_entrance();
    void draw();
    void draw_shell();
    void draw_preview(cCamera* cam);
    void draw_front(cCamera* cam);
    void draw_shell_with(cCamera* cam);

    // Walls and walks.
    i32 update_walls(bool from_neighbour, bool force);
    void set_interior_layout();

    // The grid cells of a commodity's row of three, in the store's floor.
    void commod_row(const cCommod* c, i32 cells_x[3], i32 cells_z[3]) const;
    // The floor above closes over the whole footprint (drawing and animation skip the goods).
    bool covered_from_above() const;
    // A cell of the commodity's row was drawn this frame.
    bool commod_in_view(const cCommod* c) const;

    char* name = nullptr; // owned
    i32 x = 0, z = 0;     // footprint corner with the smallest coordinates
    u8 floor = 1;
    u8 rotation = 0;
    i32 door_x = 0, door_z = 0;
    u8 type = STORE_NONE;
    i8 width = 0, depth = 0; // the grid rectangle, swapped by odd rotations
    i8 slots = 0;
    i32 month_sales = 0, total_sales = 0;
    i32 month_items = 0, total_items = 0;
    i32 month_visits = 0, total_visits = 0;
    i16 cost = 0;
    u32 rent = 0;
    f32 share = 0;
    f32 timer = 0;
    i32 opened_month = 1, opened_day = 1, opened_year = 2000;
    cModel* shell = nullptr;      // owned
    cModel* walls[4] = {};        // owned; entry 0 (the front) stays empty
    cModel* front = nullptr;      // owned
    SubMesh* front_slots[4] = {}; // borrowed from front
    u32 flags = 0;
    i32 front_style = -1;
    u8 shown = 0;
    u8 was_pavement[STORE_MAX_EXTENT][STORE_MAX_EXTENT] = {};
    cTexture* old_floor[STORE_MAX_EXTENT][STORE_MAX_EXTENT] = {};
    cTexture* bare_shell_texture = nullptr;
    cTexture* old_door_floor = nullptr;
    u8 door_was_pavement = 0;
    cTexture* shell_texture = nullptr;
    Transform transform;
    cListNode* goods = nullptr; // cCommod list, owned
    i32 upper[2] = {};
    i32 parent = 0;
    i32 paths[STORE_WALKS][STORE_WALK_LENGTH];
    f32 appeal[2][3][3] = {};
    cStoreObject* fixtures[2] = {}; // owned
};

cStore* find_store(i32 id);
// A new store of the type at (x, z) on the floor, turned `rotation` quarter turns, with the
// type's rent, its transform and door cell; shown, but not claimed or listed.
cStore* new_store(u8 type, i32 x, i32 z, u8 floor, u8 rotation);
// Makes the store's footprint on the current floor store cells owned by it and the door cell its
// door, recording what the cells were (a pavement cell gets "tiles/floor_02.tex"); then the
// walls around it are refitted and the rows rebuilt.
bool claim_store_footprint(cStore* s, i32 door_x, i32 door_z);
// Type, extents for the rotation, slots, floor, footprint and door cell as a placed store of the
// map in play (or of a full map when none is) can have them.
bool store_record_fits(const cStore* s);
// The door cell in front of a footprint of w x d at (x, z) turned by the rotation.
void store_entrance(i32 x, i32 z, i32 w, i32 d, i32 rotation, i32* door_x, i32* door_z);
cStore* random_food_store();
// A grid side bit (+z 1, +x 2, -z 4, -x 8) as the store-side bit of a store at the rotation.
u32 store_wall_flag(u32 grid_bit, u32 rotation);
// Turn the store the map holds for placement; false when it holds none.
bool rotate_held_store_left();
bool rotate_held_store_right();
