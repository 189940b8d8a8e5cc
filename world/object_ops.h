// What the grid and the game state need to know of the placeable objects, which are built on top
// of them in this library: one record of operations the object classes fill when they are set
// up (null members give the stated default), so that tiles and the mall need not see their
// layouts. Footprint is the part of a placed object that the footprint charges read.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cBinFile;
class cMall;
class cMap;
class cMapObject;
class cListNode;

struct Footprint {
    i32 grid_x = 0, grid_z = 0; // first tile: row, column
    i32 floor = 1;
    u8 size_x = 1, size_z = 1; // tiles, before the rotation
    u8 rotation = 0;           // quarter turns; odd turns swap the sizes
    i32 cost = 0;
};

constexpr i32 MAP_OBJECT_TYPE_DIRT = 8;

struct WorldObjectOps {
    // The map object's full-tile byte (null: 0) and its 16 occupancy bytes (null: all 0).
    u8 (*full_tile)(const cMapObject* obj);
    void (*occupancy)(const cMapObject* obj, u8 out[16]);
    // Its type (null: -1); type 8 is dirt.
    i32 (*type)(const cMapObject* obj);
    // Its drawn-this-frame byte (null: an object is drawn on every tile it stands on).
    u8* (*drawn_flag)(cMapObject* obj);
    // Draws it with its own transform and flags 0 (null: nothing).
    void (*draw)(cMapObject* obj);
    // A new map object read from its record (null: reading stops with a failed read).
    cMapObject* (*load)(cBinFile* file, i32 version, i32* failed_reads);
    // Whether the object's record goes with the tile (x, z) of the floor: a map object on several
    // tiles is written once, with its anchor tile, and attached to the others after the map is
    // read (null: with every tile).
    bool (*anchored_at)(const cMapObject* obj, i32 x, i32 z, i32 floor);
    // Writes its record; answers the failed writes (null: 1).
    i32 (*save)(cMapObject* obj, cBinFile* file);
    // The object as a list node, for the mall's list of map objects (null: not listed).
    cListNode* (*node_of)(cMapObject* obj);
    // Deletes it through its destructor (null: it is leaked; only fakes leave this empty).
    void (*destroy)(cMapObject* obj);
    // A clone of the first open-edge template (type 10), turned for the side and moved to the
    // tile centre; null when the catalogue holds none.
    cMapObject* (*make_edge_object)(i32 side, const Vector3* centre);
    // The depreciated value of the mall's stores, lifts, atriums, entrances and special-event
    // objects (null: 0).
    i32 (*object_value)(const cMall* mall);
    // The footprint of a placed object of the mall's lists (stores included); false when the
    // object has none (null: false).
    bool (*footprint_of)(const cListNode* obj, Footprint* out);
    // The map gained floor `floor`: department stores and lifts reaching the floor below grow
    // onto it (null: nothing).
    void (*floor_added)(cMall* mall, i32 floor);
    // The top floor `floor` is about to go: every store, lift, map object, atrium, entrance,
    // special and special-event object on it is taken away, without charges or undo (null:
    // nothing).
    void (*floor_removing)(cMall* mall, i32 floor);
    // Deletes the objects the map holds for placement and owns (null: nothing).
    void (*free_held_objects)(cMap* map);
};

extern WorldObjectOps g_world_object_ops;
