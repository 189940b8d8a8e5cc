// The player's build tools on g_mall and g_map: floor areas, map objects, atriums, entrances,
// specials and the demolition tool, each with its one-level undo handlers.
//
// Money: every charge and refund goes through the money door (world/ledger.h) with its kind, so
// that the cash always equals the ledger's opening plus its net.
//
// Undo handlers act on the floor of their object, whatever floor the player views when 'U' is
// pressed; the current floor is the same afterwards. A removal's undo puts its object back only
// when its site is still free, and gives money back only then. Removals done inside an undo
// register no undo of their own.
#pragma once

#include "engine/platform/types.h"

class cAtrium;
class cEntrance;
class cEventObject;
class cMall;
class cMapObject;
class cSoundBuffer;
class cSpecial;

constexpr i32 DEMOLITION_FEE = 10;
constexpr i32 MAP_OBJECT_CATEGORY_KID_RIDE = 7;

// The demolition sound now playing; cleared when it ends.
extern cSoundBuffer* g_demolish_sound;

// Sets the map's current floor for the scope and puts the old one back.
class cFloorScope {
  public:
    explicit cFloorScope(i32 floor);
    ~cFloorScope();
    cFloorScope(const cFloorScope&) = delete;
    cFloorScope& operator=(const cFloorScope&) = delete;

  private:
    i32 m_old = 1;
};

// Floor areas: the rectangle (both ends inclusive) on the current floor.
void build_floor_area(i32 x0, i32 z0, i32 x1, i32 z1, u16 kind);
i32 undo_floor_area(void* target);

bool place_map_object(cMapObject* o);
void remove_map_object(cMapObject* o);
i32 undo_place_map_object(void* o);
i32 undo_remove_map_object(void* o);

// Places the held atrium at its grid position on the current floor; false when it was refused
// (the caller keeps holding it).
bool place_atrium(cAtrium* a);
void remove_atrium(cAtrium* a);
i32 undo_place_atrium(void* a);
i32 undo_remove_atrium(void* a);

bool place_entrance(cEntrance* e);
void remove_entrance(cEntrance* e);
i32 undo_place_entrance(void* e);
i32 undo_remove_entrance(void* e);

// Special-event objects. Undoing a placing charges the demolition fee and refunds nothing.
bool place_event_object(cEventObject* o);
void remove_event_object(cEventObject* o);
i32 undo_place_event_object(void* o);
i32 undo_remove_event_object(void* o);

bool special_site_ok(cSpecial* sp);
bool place_special(cSpecial* sp, bool pay);
void remove_special(cSpecial* sp);
i32 undo_place_special(void* sp);
i32 undo_remove_special(void* sp);
// The access cell of the special at its position and rotation.
void special_access_cell(const cSpecial* sp, i32* x, i32* z);

// The top floor `floor` is about to go: the map objects, atriums, entrances, special-event
// objects and specials standing on it leave the mall's lists without money or undo (a pending
// undo of one of them is dropped); the sims let go of them.
void remove_objects_on_floor(cMall* mall, i32 floor);
void remove_specials_on_floor(cMall* mall, i32 floor);

// Removes what stands on the cell; false when the tool cannot act there.
bool demolish_at(i32 x, i32 z, i32 floor);
