// Stores on the grid: the site test, placing (department stores with their upper parts),
// removing, their undo, and department stores growing into or leaving a top floor.
#include "world/store_tools.h"

#include "engine/platform/sound_manager.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/floor_tools.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

#include <algorithm>
#include <vector>

namespace {

// Puts stores on the grid and takes them off again, keeping the tiles, the mall's store list, the
// money and the undo action in step. Placing tests the area and the door, fills the floor, claims
// the footprint and registers the store, in that order, so a refusal comes before tiles or money
// change. A department store then grows parts upwards, tied by ids: upper in the base store,
// parent in the part. Area scans and tile laying take no floor argument, so work on another floor
// is wrapped in a cFloorScope.
constexpr i32 FIFTIETH_STORE = 50;
constexpr u32 UPPER_PART_RENT_CAP = 100;

// Leaves out the outermost ring of the map: with 10 rows, x may run from 1 to 8.
bool inside(i32 x, i32 z) {
    return x > 0 && z > 0 && x < g_map->rows - 1 && z < g_map->cols - 1;
}

void resume_visitors(cStore* s) {
    world_store_removed(s);
}

// Compares pointers without reading s, so it can be asked about a store that may already be
// deleted.
bool listed(const cStore* s) {
    for (cListNode* n = g_mall->stores; n; n = n->next)
        if (n == s) return true;
    return false;
}

// The cells of the store on its own floor as they were before it came.
void give_back_cells(cStore* s) {
    const i32 f = s->floor;
    for (i32 i = 0; i < s->width && i < STORE_MAX_EXTENT; ++i)
        for (i32 j = 0; j < s->depth && j < STORE_MAX_EXTENT; ++j) {
            cTile* t = g_map->tile(s->x + i, s->z + j, f);
            // A cell that belongs to another store, or to none, is left as it is.
            if (!t || t->owner_store != s) continue;
            t->kind = s->was_pavement[i][j] ? TILE_KIND_OUTSIDE : TILE_KIND_WALKWAY;
            if (s->old_floor[i][j]) t->set_floor_texture(s->old_floor[i][j]);
            t->owner_store = nullptr;
        }
    if (cTile* d = g_map->tile(s->door_x, s->door_z, f))
        if (d->owner_store == s) {
            d->kind = s->door_was_pavement ? TILE_KIND_OUTSIDE : TILE_KIND_WALKWAY;
            if (s->old_door_floor) d->set_floor_texture(s->old_door_floor);
            d->owner_store = nullptr;
        }
    {
        cFloorScope scope(f);
        // With force set, a side hidden behind neighbours is not hidden again and its walls come
        // back. Neighbouring stores along the sides are refitted too, so this must run while s
        // still has its position and size.
        s->update_walls(false, true);
    }
    // One row more on either side is rebuilt, since the neighbours' walls may have changed: a
    // store at x 5 with width 4 redraws rows 4 to 9.
    for (i32 r = s->x - 1; r <= s->x + s->width; ++r)
        if (r >= 0 && r < g_map->rows && f <= g_map->floor_count) g_map->rebuild_row(f, r);
}

// The links of a department store's chain without s.
void unlink_parts(cStore* s) {
    if (cStore* b = s->parent ? find_store(s->parent) : nullptr) {
        bool later = false;
        for (i32& id : b->upper) {
            if (id == s->id) later = true;
            if (!later) continue;
            if (cStore* p = id ? find_store(id) : nullptr)
                if (p != s) p->parent = 0;
            id = 0;
        }
    } else if (s->type == STORE_DEPARTMENT) {
        for (i32 id : s->upper)
            if (cStore* p = id ? find_store(id) : nullptr) p->parent = 0;
    }
}

// Takes a store out of the game without money, goods rules or undo, and deletes it.
void discard_store(cStore* s) {
    give_back_cells(s);
    unlink_parts(s);
    s->unlink_from(&g_mall->stores);
    resume_visitors(s);
    delete s;
}

// chain may be the base or one of its parts; the parent id leads to the base, which alone holds
// the list. A slot whose store can no longer be found counts as free.
void link_part(cStore* chain, cStore* part) {
    cStore* base = chain->parent ? find_store(chain->parent) : nullptr;
    if (!base) base = chain;
    for (i32& id : base->upper)
        if (!id || !find_store(id)) {
            id = part->id;
            break;
        }
    part->parent = base->id;
}

// A new upper part of department store s, on floor g.
cStore* make_part(const cStore* s, i32 g) {
    cStore* p = new cStore(s->name, s->flags);
    p->x = s->x;
    p->z = s->z;
    p->floor = static_cast<u8>(g);
    p->rotation = s->rotation;
    p->set_type(STORE_DEPARTMENT);
    p->rent = std::min<u32>(s->rent, UPPER_PART_RENT_CAP);
    p->share = s->share;
    p->width = s->width;
    p->depth = s->depth;
    p->door_x = s->door_x;
    p->door_z = s->door_z;
    p->shown = 1;
    p->shell_texture = s->shell_texture;
    p->update_transform();
    p->set_storefront(s->front_style);
    return p;
}

// Floor tiles under a part: missing cells get mall floor, every cell the look of the floor below.
void fill_part_site(const cStore* p, i32 g) {
    cFloorScope scope(g);
    // The sample is taken one cell in from the corner, within the store below, and is used for the
    // whole part, including its door cell.
    const cTile* below = g_map->tile(p->x + 1, p->z + 1, g - 1);
    cTexture* look = below ? below->floor_texture : nullptr;
    auto fill = [&](i32 x, i32 z) {
        if (!g_map->tile(x, z, g)) place_floor_tile(x, z, TILE_KIND_WALKWAY, false, false);
        if (cTile* t = g_map->tile(x, z, g))
            if (look) t->set_floor_texture(look);
    };
    for (i32 i = 0; i < p->width; ++i)
        for (i32 j = 0; j < p->depth; ++j) fill(p->x + i, p->z + j);
    fill(p->door_x, p->door_z);
}

// The upper part on floor g (the current floor is g); false when it does not fit.
bool place_part(cStore* p, i32 g) {
    const i32 s = g_mall->scan_area(p->x, p->z, p->width, p->depth, false);
    if (s != TILE_KIND_WALKWAY && s != 0) return false;
    if (!inside(p->door_x, p->door_z)) return false;
    // The door opens onto this floor's mall floor, or onto a cell the fill lays: a wall carrier
    // beyond the floor's edge (or any other tile) would leave a door no one can walk through.
    const cTile* door = g_map->tile(p->door_x, p->door_z, g);
    if (door && (door->kind != TILE_KIND_WALKWAY || (door->flags & TILE_BLOCKED))) return false;
    fill_part_site(p, g);
    // Laying a tile may not succeed, so each cell is looked up again before the footprint is
    // claimed. Up to this point p is unregistered, and returning false leaves it to the caller.
    for (i32 i = 0; i < p->width; ++i)
        for (i32 j = 0; j < p->depth; ++j)
            if (!g_map->tile(p->x + i, p->z + j, g)) return false;
    if (!g_map->tile(p->door_x, p->door_z, g)) return false;
    claim_store_footprint(p, p->door_x, p->door_z);
    register_store(p, false);
    return true;
}

// Matches the callback form of the undo action, which uses it to dispose of a demolished store
// that is not brought back.
void delete_store(void* p) {
    delete static_cast<cStore*>(p);
}

} // namespace

// Tests the map's current floor, not s->floor, so the caller must have switched to the right one.
// Unlike placing, which fills gaps, this demands an existing tile under every cell.
bool store_site_ok(cStore* s) {
    if (!s || !g_map) return false;
    const i32 f = g_map->current_floor;
    for (i32 i = 0; i < s->width; ++i)
        for (i32 j = 0; j < s->depth; ++j) {
            const i32 x = s->x + i, z = s->z + j;
            if (!inside(x, z)) return false;
            const cTile* t = g_map->tile(x, z, f);
            if (!t || (t->flags & (TILE_BLOCKED | TILE_DIRT))) return false;
            if (t->kind != TILE_KIND_WALKWAY && t->kind != TILE_KIND_OUTSIDE) return false;
        }
    i32 dx, dz;
    // The entrance is worked out into locals, so the test leaves the store's own door position
    // unchanged.
    store_entrance(s->x, s->z, s->width, s->depth, s->rotation, &dx, &dz);
    if (!inside(dx, dz)) return false;
    const cTile* d = g_map->tile(dx, dz, f);
    if (!d || (d->flags & TILE_BLOCKED)) return false;
    // A door may open onto outside ground on floor 1; on other floors it needs mall floor.
    if (f == 1) return d->kind == TILE_KIND_WALKWAY || d->kind == TILE_KIND_OUTSIDE;
    return d->kind == TILE_KIND_WALKWAY;
}

// Only tests: the money is taken later, in register_store. With pay false the cash is not looked
// at, but the area still has to pass.
bool check_store_area(cStore* s, bool pay) {
    if (pay && g_mall->cash < s->cost) {
        world_notify_not_enough_money();
        return false;
    }
    const i32 scan = g_mall->scan_area(s->x, s->z, s->width, s->depth, false);
    if (scan != 1 && scan != 2 && scan != 3) {
        if (g_sound) g_sound->play("s\\zq_clic2.wav", 0, g_volume_wav - 10000, 0);
        return false;
    }
    return true;
}

bool check_store_door(cStore* s, i32* door_x, i32* door_z, bool pay) {
    s->compute_entrance();
    *door_x = s->door_x;
    *door_z = s->door_z;
    // Without pay the door is computed but not tested. undo_remove_store relies on store_site_ok
    // for that test.
    if (!pay) return true;
    const i32 scan = g_mall->scan_area(s->door_x, s->door_z, 1, 1, false);
    if (scan != 1 && scan != 2) {
        world_message_box(MSGBOX_OK, MSG_DOOR_NOT_ON_FLOOR, nullptr);
        return false;
    }
    return true;
}

void fill_store_site(cStore* s) {
    const i32 f = g_map->current_floor;
    for (i32 i = 0; i < s->width; ++i)
        for (i32 j = 0; j < s->depth; ++j) {
            const i32 x = s->x + i, z = s->z + j;
            // Existing tiles keep their kind and texture; only gaps are filled, with the look of
            // the floor below.
            if (g_map->tile(x, z, f)) continue;
            place_floor_tile(x, z, TILE_KIND_WALKWAY, false, false);
            const cTile* below = g_map->tile(s->x + 1, s->z + 1, f - 1);
            if (cTile* t = g_map->tile(x, z, f))
                if (below) t->set_floor_texture(below->floor_texture);
        }
}

// With pay false no money moves, but the store is still counted, announced and listed. Upper parts
// and restored stores come in this way.
void register_store(cStore* s, bool pay) {
    if (pay) charge(*g_mall, s->cost, MONEY_CONSTRUCTION);
    ++g_mall->stores_built;
    if (g_mall->stores_built == FIFTIETH_STORE) {
        if (g_sound) g_sound->play_file("s\\voice12.wav", 0, g_volume_wav - 10000, 0);
        world_post_news(MSG_FIFTIETH_STORE, false);
    } else {
        world_post_news(MSG_STORE_OPENED, false);
    }
    s->append_to(&g_mall->stores);
}

bool place_store(cStore* s, bool pay) {
    if (!s || !g_mall || !g_map) return false;
    s->floor = g_map->current_floor;
    i32 dx = 0, dz = 0;
    // Both tests come before the first change to the map, so after a refusal the caller still owns
    // s and may try elsewhere.
    if (!check_store_area(s, pay) || !check_store_door(s, &dx, &dz, pay)) return false;
    fill_store_site(s);
    claim_store_footprint(s, dx, dz);
    register_store(s, pay);
    const i32 f = g_map->current_floor;
    if (s->type == STORE_DEPARTMENT)
        for (i32 g = f + 1; g <= g_map->floor_count; ++g) {
            cFloorScope scope(g);
            cStore* p = make_part(s, g);
            if (!place_part(p, g)) {
                delete p;
                break;
            }
            link_part(s, p);
        }
    // One undo action covers the base and its parts, because undo_place_store finds the parts
    // through upper.
    set_undo_action(s, undo_place_store);
    return true;
}

void remove_store(cStore* s) {
    if (!s || !g_mall || !g_map) return;
    if (s->commod_count() > 0) {
        // The store hands the goods it gives up to the caller.
        cCommod* c = static_cast<cCommod*>(s->goods);
        if (s->remove_commod(c)) delete c;
        return;
    }
    if (g_mall->cash < DEMOLITION_FEE) {
        world_notify_not_enough_money();
        return;
    }
    charge(*g_mall, DEMOLITION_FEE, MONEY_FEES);
    give_back_cells(s);
    unlink_parts(s);
    s->unlink_from(&g_mall->stores);
    // The store is off the map but not deleted: the undo action now holds it, either to put it
    // back or to free it through delete_store.
    set_undo_action(s, undo_remove_store, delete_store);
    resume_visitors(s);
}

i32 undo_remove_store(void* p) {
    cStore* s = static_cast<cStore*>(p);
    if (!s || !g_mall || !g_map) return 0;
    cFloorScope scope(s->floor);
    i32 dx = 0, dz = 0;
    // The site may have been built on since the demolition, or the scope may not have reached the
    // store's floor. The store is in no list by now, so a refusal has to delete it here.
    if (g_map->current_floor != s->floor || !store_site_ok(s) || !check_store_area(s, false) ||
        !check_store_door(s, &dx, &dz, false)) {
        delete s;
        return 0;
    }
    credit(*g_mall, DEMOLITION_FEE, MONEY_FEES);
    claim_store_footprint(s, dx, dz);
    // Its parts went their own way when it was demolished.
    s->parent = 0;
    // Old ids could tie the store to parts that now stand alone, so it returns without a chain.
    s->upper[0] = s->upper[1] = 0;
    register_store(s, false);
    return 1;
}

i32 undo_place_store(void* p) {
    cStore* s = static_cast<cStore*>(p);
    if (!s || !g_mall || !g_map || s->commod_count() > 0) return 0;
    // Dropped before the store is deleted, so that no undo action keeps a pointer to it.
    drop_undo_for(s);
    credit(*g_mall, s->cost, MONEY_REFUNDS);
    // Every part the placement built goes with it.
    std::vector<cStore*> parts;
    // Collected first because discarding a part edits upper: with 7 and 9 listed, discarding 7
    // clears both entries, and 9 would be missed.
    for (i32 id : s->upper)
        if (cStore* part = id ? find_store(id) : nullptr) parts.push_back(part);
    for (cStore* part : parts) discard_store(part);
    discard_store(s);
    return 1;
}

void extend_department_stores(cMall* mall, i32 new_floor) {
    if (!mall || !g_map || new_floor < 2) return;
    // Gathered before building, since place_part appends to the same list that is being walked.
    std::vector<cStore*> tops;
    for (cListNode* n = mall->stores; n; n = n->next) {
        cStore* s = static_cast<cStore*>(n);
        if (s->type == STORE_DEPARTMENT && s->floor == new_floor - 1) tops.push_back(s);
    }
    for (cStore* s : tops) {
        cFloorScope scope(new_floor);
        cStore* p = make_part(s, new_floor);
        if (!place_part(p, new_floor)) {
            delete p;
            // A store that cannot grow does not hold up the others; each one stands on its own
            // site.
            continue;
        }
        // s may itself be an upper part; link_part then records the new one with the base.
        link_part(s, p);
    }
}

void remove_stores_on_floor(cMall* mall, i32 floor) {
    if (!mall || !g_map) return;
    // Discarding unlinks and deletes nodes, so the list is not walked meanwhile. listed skips a
    // store that has already gone.
    std::vector<cStore*> gone;
    for (cListNode* n = mall->stores; n; n = n->next)
        if (static_cast<cStore*>(n)->floor == floor) gone.push_back(static_cast<cStore*>(n));
    for (cStore* s : gone)
        if (listed(s)) discard_store(s);
}
