// The consistency check of the grid and the mall's object lists.
#include "grid_check.h"

#include "world/atrium.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/tile.h"

#include <cstring>
#include <set>
#include <sstream>

namespace {

// Checks that a mall's tiles and its object lists agree, and words the first difference found.
// check_grid looks at the walls, then walks the lists so that the objects claim their cells, and
// last goes over the tiles again for kinds and pointers that no object accounts for. The claims
// array links the two halves: claim() fills it and the last pass reads it. That pass runs only
// when the lists and claims held, and a broken list is answered before a claim error.
std::string at(const char* what, i32 x, i32 z, i32 f) {
    std::ostringstream s;
    s << what << " at (" << x << ", " << z << ") floor " << f;
    return s.str();
}

// An odd rotation swaps the sides: an object of 2 by 3 with rotation 1 covers 3 by 2.
void extents(const cMallObject* o, i32* w, i32* d) {
    *w = (o->rotation & 1) ? o->size_y : o->size_x;
    *d = (o->rotation & 1) ? o->size_x : o->size_y;
}

// Walks a list checking its links; false on a broken or repeated node.
template <class F> bool walk(cListNode* head, F each) {
    // Meeting a node again ends the walk, so a list that loops back cannot run for ever. By then
    // the callback has run for the nodes before the fault.
    std::set<cListNode*> seen;
    cListNode* prev = nullptr;
    for (cListNode* n = head; n; n = n->next) {
        // The head must have no prev, and each later node must point back at the one before it.
        if (!seen.insert(n).second || n->prev != prev) return false;
        each(n);
        prev = n;
    }
    return true;
}

} // namespace

std::string check_grid(const cMall* mall) {
    const cMap* map = mall->map;
    // Steps to the neighbour on sides 0 to 3; the opposite side is (s + 2) % 4. A wall on side 1
    // of (5, 5) needs one on side 3 of (6, 5).
    static const i32 dx[4] = {0, 1, 0, -1}, dz[4] = {1, 0, -1, 0};
    for (i32 f = 1; f <= MAX_FLOORS; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z) {
                const cTile* t = map->tile(x, z, f);
                if (!t) continue;
                // The loop runs to MAX_FLOORS, past the map's own floor count, so that tiles left
                // on a floor that is gone are found.
                if (f > map->floor_count) return at("tile above the top floor", x, z, f);
                for (i32 s = 0; s < 4; ++s) {
                    if (!(t->flags & tile_wall_bit(s))) continue;
                    const cTile* n = map->tile(x + dx[s], z + dz[s], f);
                    if (!n || !(n->flags & tile_wall_bit((s + 2) % 4)))
                        return at("one-sided wall", x, z, f) + " side " + std::to_string(s) + ", kind " +
                               std::to_string(t->kind) + " flags " + std::to_string(t->flags) + ", across " +
                               (n ? std::to_string(n->kind) + " flags " + std::to_string(n->flags) : "none");
                }
            }

    // Who claims each cell, and with which kind.
    // Per cell the kind it was claimed with (0: unclaimed).
    static u16 claims[MAX_FLOORS][MAP_SIZE][MAP_SIZE];
    // Static storage keeps the last call's claims, which would show up as cells claimed twice.
    std::memset(claims, 0, sizeof claims);
    auto claimed_kind = [&](i32 x, i32 z, i32 f) -> u16& { return claims[f - 1][x][z]; };
    std::string error;
    // An error is stored only while none is set, so the first one is kept while the walks go on.
    auto claim = [&](i32 x, i32 z, i32 f, u16 kind, const void*) {
        // Must come before claimed_kind, which indexes the array with f - 1, x and z unchecked.
        if (x < 0 || z < 0 || x >= MAP_SIZE || z >= MAP_SIZE || f < 1 || f > MAX_FLOORS) {
            if (error.empty()) error = at("object off the map", x, z, f);
            return;
        }
        // The floor went (or never was): its cells are gone, whatever the object still points at.
        if (f > map->floor_count) {
            if (error.empty()) error = at("object above the top floor", x, z, f);
            return;
        }
        u16& c = claimed_kind(x, z, f);
        // Lifts may share a cell with each other; any other second claim is an error, even by the
        // same kind.
        if (c && error.empty() && !(c == kind && kind == TILE_KIND_LIFT))
            error = at("cell claimed twice", x, z, f);
        c = kind;
        const cTile* t = map->tile(x, z, f);
        if (error.empty() && (!t || t->kind != kind))
            error = at("object cell of the wrong kind", x, z, f) + ": " + std::to_string(t ? t->kind : -1) +
                    " for " + std::to_string(kind);
    };
    auto rect = [&](const cMallObject* o, u16 kind) {
        i32 w, d;
        extents(o, &w, &d);
        for (i32 i = 0; i < w; ++i)
            for (i32 j = 0; j < d; ++j) claim(o->grid_x + i, o->grid_y + j, o->floor, kind, o);
    };

    std::set<const cMapObject*> objects;
    bool lists_ok = walk(mall->map_objects, [&](cListNode* n) {
        const cMapObject* o = static_cast<const cMapObject*>(n);
        objects.insert(o);
        rect(o, TILE_KIND_MAP_OBJECT);
        cTile* tiles[9];
        const i32 count = map_object_tiles(o, map, tiles);
        i32 w, d;
        extents(o, &w, &d);
        // The footprint must be found whole: 2 by 3 needs 6 tiles, each with this object as its
        // occupant.
        if (count != w * d && error.empty())
            error = at("map object off the grid", o->grid_x, o->grid_y, o->floor);
        for (i32 i = 0; i < count; ++i)
            if (tiles[i]->occupant != o && error.empty())
                error = at("map object missing from its tile", o->grid_x, o->grid_y, o->floor);
    });
    // &= does not short-circuit, so the list is walked even after a broken one.
    lists_ok &= walk(mall->event_objects,
                     [&](cListNode* n) { rect(static_cast<cEventObject*>(n), TILE_KIND_EVENT_OBJECT); });
    lists_ok &= walk(mall->atriums, [&](cListNode* n) { rect(static_cast<cAtrium*>(n), TILE_KIND_ATRIUM); });
    lists_ok &=
        walk(mall->entrances, [&](cListNode* n) { rect(static_cast<cEntrance*>(n), TILE_KIND_ENTRANCE); });
    std::set<const cSpecial*> specials;
    lists_ok &= walk(mall->specials, [&](cListNode* n) {
        const cSpecial* sp = static_cast<const cSpecial*>(n);
        specials.insert(sp);
        rect(sp, TILE_KIND_SPECIAL);
        // The access cell is claimed as a door besides the footprint, so it must lie outside it or
        // it counts as claimed twice.
        claim(sp->anchor_x, sp->anchor_z, sp->floor, TILE_KIND_DOOR, sp);
        const cTile* t = map->tile(sp->anchor_x, sp->anchor_z, sp->floor);
        if (t && t->owner_special != sp && error.empty())
            error = at("special access unowned", sp->anchor_x, sp->anchor_z, sp->floor);
    });
    std::set<const cStore*> stores;
    lists_ok &= walk(mall->stores, [&](cListNode* n) {
        const cStore* s = static_cast<const cStore*>(n);
        stores.insert(s);
        // Width and depth are taken as they lie on the grid, with no swap for a turn as in
        // extents().
        for (i32 i = 0; i < s->width; ++i)
            for (i32 j = 0; j < s->depth; ++j) {
                claim(s->x + i, s->z + j, s->floor, TILE_KIND_STORE, s);
                const cTile* t = map->tile(s->x + i, s->z + j, s->floor);
                if (t && t->owner_store != s && error.empty())
                    error = at("store cell unowned", s->x + i, s->z + j, s->floor);
            }
        claim(s->door_x, s->door_z, s->floor, TILE_KIND_DOOR, s);
        // parent holds an id, not a pointer. The link must hold both ways: the store with that id
        // has to name this one in upper[0] or upper[1].
        if (s->parent && error.empty()) {
            const cStore* b = nullptr;
            for (cListNode* m = mall->stores; m; m = m->next)
                if (m->id == s->parent) b = static_cast<const cStore*>(m);
            if (!b || (b->upper[0] != s->id && b->upper[1] != s->id))
                error = at("store part unlinked", s->x, s->z, s->floor);
        }
    });
    std::set<const cLift*> lifts;
    // Gathered first and checked after, because above and below may point at lifts later in the
    // list.
    lists_ok &= walk(mall->lifts, [&](cListNode* n) { lifts.insert(static_cast<const cLift*>(n)); });
    for (const cLift* l : lifts) {
        rect(l, TILE_KIND_LIFT);
        // Membership is tested before the pointer is followed, so a link to a lift that is no
        // longer listed is reported, not read.
        if (l->above && (!lifts.count(l->above) || l->above->below != l) && error.empty())
            error = at("shaft link broken above", l->grid_x, l->grid_y, l->floor);
        if (l->below && (!lifts.count(l->below) || l->below->above != l) && error.empty())
            error = at("shaft link broken below", l->grid_x, l->grid_y, l->floor);
        if (l->floor > map->floor_count && error.empty())
            error = at("lift above the top floor", l->grid_x, l->grid_y, l->floor);
    }
    if (!lists_ok) return "a list is broken";
    if (!error.empty()) return error;

    // Every object kind on the grid has its object.
    for (i32 f = 1; f <= map->floor_count; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z) {
                const cTile* t = map->tile(x, z, f);
                if (!t) continue;
                // The bounds are tested first, as the loops run over the map's rows and cols while
                // the array has MAP_SIZE cells a side.
                const bool claimed = x < MAP_SIZE && z < MAP_SIZE && claimed_kind(x, z, f) != 0;
                switch (t->kind) {
                    case TILE_KIND_MAP_OBJECT:
                    case TILE_KIND_ATRIUM:
                    case TILE_KIND_ENTRANCE:
                    case TILE_KIND_EVENT_OBJECT:
                    case TILE_KIND_SPECIAL:
                    case TILE_KIND_STORE:
                        if (!claimed) return at("kind without its object", x, z, f);
                        break;
                    case TILE_KIND_DOOR:
                        if (!claimed) return at("door without its owner", x, z, f);
                        break;
                    case TILE_KIND_LIFT: {
                        // A lift's own cell or the opening above a lift of the floor below.
                        bool ok = claimed;
                        // A lift on floor 1 at (25, 25) also accounts for a lift cell at (25, 25)
                        // on floor 2, which then needs no claim of its own.
                        for (const cLift* l : lifts) {
                            i32 w, d;
                            extents(l, &w, &d);
                            ok |= l->floor == f - 1 && x >= l->grid_x && x < l->grid_x + w &&
                                  z >= l->grid_y && z < l->grid_y + d;
                        }
                        if (!ok) return at("lift cell without its lift", x, z, f);
                        break;
                    }
                    default:
                        if (claimed) return at("object cell of another kind", x, z, f);
                        break;
                }
                // Occupants on tiles with TILE_DIRT are left out of both tests. The pointer is
                // only looked up in the set, not followed.
                if (t->occupant && !(t->flags & TILE_DIRT) && !objects.count(t->occupant))
                    return at("occupant not listed", x, z, f);
                if (t->occupant && !(t->flags & TILE_DIRT) && t->kind != TILE_KIND_MAP_OBJECT)
                    return at("occupant on a cell of another kind", x, z, f);
                if (t->owner_special && !specials.count(t->owner_special))
                    return at("owner special not listed", x, z, f);
            }
    return "";
}
