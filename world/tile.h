// One cell of one floor of the map: a 4 x 4 unit square with a floor covering, up to four walls
// on its edges, a kind saying what stands on it, flags, its occupant and owners, and the
// counters the simulation keeps; and the saved state of a tile that the tools' undo keeps.
//
// Sides: 0 = +z, 1 = +x, 2 = -z, 3 = -x; the opposite of side s is (s + 2) mod 4. A wall
// between two tiles is held by both, each with a face turned towards its own centre.
#pragma once

#include "engine/platform/maths.h"
#include "engine/render/scene_node.h"

class cBinFile;
class cEntrance;
class cListNode;
class cMap;
class cMapObject;
class cMaterial;
class cSpecial;
class cStore;
class cTexture;
class cVertexBuffer;

// Flags.
constexpr u32 TILE_MERGED = 0x01; // floor drawn by the quad of an earlier tile of the row
constexpr u32 TILE_WALL_0 = 0x02; // the wall of side s is 2 << s
constexpr u32 TILE_WALL_1 = 0x04;
constexpr u32 TILE_WALL_2 = 0x08;
constexpr u32 TILE_WALL_3 = 0x10;
constexpr u32 TILE_WALLS = 0x1e;
constexpr u32 TILE_DIRT = 0x20;    // the occupant is dirt
constexpr u32 TILE_BLOCKED = 0x40; // a placeholder that carries walls: not walked, no floor drawn

constexpr u32 tile_wall_bit(i32 side) {
    return 2u << side;
}

// Kinds (one value each).
constexpr u16 TILE_KIND_OUTSIDE = 1; // pavement and road of floor 1
constexpr u16 TILE_KIND_WALKWAY = 2; // mall floor
constexpr u16 TILE_KIND_STORE = 4;
constexpr u16 TILE_KIND_LIFT_ACCESS_A = 8;
constexpr u16 TILE_KIND_LIFT_ACCESS_B = 16;
constexpr u16 TILE_KIND_LIFT_ACCESS_C = 32;
constexpr u16 TILE_KIND_ENTRANCE = 64;
constexpr u16 TILE_KIND_LIFT = 128;
constexpr u16 TILE_KIND_MAP_OBJECT = 256;
constexpr u16 TILE_KIND_ATRIUM = 512;
constexpr u16 TILE_KIND_EVENT_OBJECT = 1024;
constexpr u16 TILE_KIND_DOOR = 2048; // store door or special anchor
constexpr u16 TILE_KIND_SPECIAL = 4096;

constexpr f32 TILE_SIZE = 4.0f;
constexpr f32 FLOOR_HEIGHT = 4.0f;

// Geometry shared with the map's ground and preview meshes, relative to the tile centre.
extern const Vector3 g_tile_box_corners[20]; // 0..3 floor, 4 + 4s.. 7 + 4s wall of side s
extern const Vector3 g_tile_normals[5];      // floor, then sides 0..3
extern const Vector2 g_tile_uvs[4];

// The centre of tile (x, z) on floor f (1-based).
Vector3 tile_centre(i32 x, i32 z, i32 floor);

class cTile : public cSceneNode {
  public:
    cTile(i32 x, i32 z, i32 floor, cTexture* floor_texture);
    // Reads a tile record. The map being read supplies the texture-name table of files before
    // version 1380; an occupant other than dirt joins the list map_objects (both may be null).
    // A failed read sets *failed (when given) and the tile keeps what was read.
    cTile(cBinFile* file, i32 version, i32 x, i32 z, i32 floor, cMap* map = nullptr,
          cListNode** map_objects = nullptr, bool* failed = nullptr);
    // Deletes the quads, the edge objects and a dirt occupant (which nothing else owns).
    ~cTile() override;

    void init();

    using cSceneNode::set_position;
    void set_position(Vector3 centre);
    bool build_floor_mesh();
    void set_floor_texture(cTexture* texture);
    bool add_wall(i32 side);
    void remove_wall(i32 side);
    void set_wall_texture(cTexture* texture, i32 side);
    void remove_all_walls();
    void add_edge_object(i32 side);

    void attach_object(cMapObject* obj);
    bool detach_object();
    bool clear_occupancy();

    bool is_walkable() const;
    bool is_blank() const;

    // Walls, edge objects, the occupant, then the floor quad, with the tile's matrix set.
    void draw(u32 flags) override;
    // The edge object of a side and the occupant (close up only, and an object over several
    // tiles once a frame), each leaving the tile's matrix set.
    void draw_edge_object(i32 side);
    void draw_occupant();
    // The tile record; answers the failed writes.
    i32 save(cBinFile* file);

    u8 full_block = 0;
    u8 subcells[16] = {}; // four rows of four; non-zero = blocked
    u8 has_sub_blocks = 0;
    i16 floor_value = 10;
    i16 wall_value = 10;
    u16 kind = 0;
    u32 flags = 0;
    u32 saved_flags = 0;
    u32 floor_age = 0;
    cVertexBuffer* floor_mesh = nullptr; // owned
    cMaterial* floor_material = nullptr; // owned by the quad
    cTexture* floor_texture = nullptr;   // from the game texture cache
    i32 legacy_texture_index = -1;
    cVertexBuffer* wall_meshes[4] = {}; // owned
    cMaterial* wall_materials[4] = {};  // owned by the quads
    cTexture* wall_textures[4] = {};
    cStore* owner_store = nullptr;
    cSpecial* owner_special = nullptr;
    cMapObject* occupant = nullptr;   // borrowed, except dirt, which the tile owns
    cMapObject* edge_objects[4] = {}; // owned
    cTile* next_in_row = nullptr;
    u8 drawn = 0; // in view in the frame being drawn
    u16 subtype0_sims = 0;
    u16 subtype3_sims = 0;

  private:
    cVertexBuffer* make_quad(i32 first_corner, cTexture* texture, cMaterial** material);
};

// True for the kinds the automatic walls surround: 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048.
bool is_known_tile_kind(const cTile* tile);

class cTileBackup : public cSceneNode {
  public:
    cTileBackup() = default;
    ~cTileBackup() override = default;
    void draw(u32 flags) override { (void)flags; }

    u32 flags = 0;
    u16 kind = 0;
    cTexture* floor_texture = nullptr;
    cTexture* wall_textures[4] = {};
    u8 edge_present[4] = {};
    cEntrance* entrance = nullptr; // an entrance the automatic walls took off the tile
};
