// Store walls: which wall parts neighbouring stores hide, the tile walls fitted along open
// sides, the opened door side; and the three walks of a shopper inside a store.
#include "world/store.h"

#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cstring>

namespace {

struct Side {
    u32 grid_bit;  // +z 1, +x 2, -z 4, -x 8
    i32 tile_side; // the store edge cell's side towards the neighbour
};

// Visited in the order -z, +z, -x, +x.
const Side SIDES[4] = {{4, 2}, {1, 0}, {8, 3}, {2, 1}};

u32 door_grid_bit(u8 rotation) {
    static const u32 bits[4] = {1, 2, 4, 8};
    return bits[rotation & 3];
}

// A wall is held by the tiles on both sides of it. After a refit took one face away, or fitted
// one from a face that has no flag behind it, a face left alone on a store's cell gets its other
// face back (the store keeps its wall); any other lone face goes.
void keep_two_sided(cTile* e, i32 e_side, cTile* n, i32 n_side) {
    if (!e || !n) return;
    const bool on_e = e->flags & tile_wall_bit(e_side);
    if (on_e == bool(n->flags & tile_wall_bit(n_side))) return;
    cTile* lone = on_e ? e : n;
    cTile* other = on_e ? n : e;
    const i32 lone_side = on_e ? e_side : n_side, other_side = on_e ? n_side : e_side;
    if (lone->kind == TILE_KIND_STORE && lone->owner_store) {
        other->add_wall(other_side);
        other->set_wall_texture(lone->wall_textures[lone_side], other_side);
    } else {
        lone->remove_wall(lone_side);
    }
}

// A walk: pairs of (cells, direction), ended by -1.
struct Walk {
    i32 n;
    i32 steps[16];
};

const Walk WALKS[STORE_TYPES][STORE_WALKS] = {
    {{4, {2, 0, 2, 2}}, {4, {2, 0, 2, 2}}, {4, {2, 0, 2, 2}}},
    {{10, {2, 0, 1, 1, 3, 3, 2, 1, 2, 2}},
     {10, {2, 0, 2, 3, 3, 1, 1, 3, 2, 2}},
     {8, {2, 0, 2, 3, 2, 1, 2, 2}}},
    {{4, {4, 0, 4, 2}}, {10, {3, 0, 1, 1, 1, 3, 2, 0, 5, 2}}, {8, {5, 0, 1, 3, 1, 1, 5, 2}}},
    {{16, {2, 0, 1, 1, 3, 0, 4, 3, 1, 1, 3, 2, 2, 1, 2, 2}},
     {16, {2, 0, 2, 3, 3, 0, 4, 1, 1, 3, 3, 2, 1, 3, 2, 2}},
     {14, {2, 0, 1, 1, 3, 0, 3, 3, 3, 2, 2, 1, 2, 2}}},
};

} // namespace

u32 store_wall_flag(u32 g, u32 r) {
    static const u32 table[4][4] = {
        // +z, +x, -z, -x
        {1, 2, 4, 8},
        {8, 1, 2, 4},
        {4, 8, 1, 2},
        {2, 4, 8, 1},
    };
    if (r > 3) return g;
    switch (g) {
        case 1:
            return table[r][0];
        case 2:
            return table[r][1];
        case 4:
            return table[r][2];
        case 8:
            return table[r][3];
        default:
            return g;
    }
}

i32 cStore::update_walls(bool from_neighbour, bool force) {
    if (!g_map) return 0;
    cMap* map = g_map;
    const i32 f = floor;
    if (!from_neighbour && !force) {
        const u8 kept_floor = map->current_floor;
        map->current_floor = static_cast<u8>(f);
        for (i32 i = 0; i < width; ++i)
            for (i32 j = 0; j < depth; ++j)
                if (cTile* t = map->tile(x + i, z + j, f)) {
                    const u32 kept = t->flags;
                    t->remove_all_walls();
                    t->flags = kept;
                }
        map->current_floor = kept_floor;
    }
    for (const Side& side : SIDES) {
        const bool along_x = side.grid_bit == 1 || side.grid_bit == 4; // the +-z sides run along x
        const i32 length = along_x ? width : depth;
        const i32 facing = (side.tile_side + 2) & 3;
        auto cells = [&](i32 k, i32* nx, i32* nz, i32* ex, i32* ez) {
            switch (side.grid_bit) {
                case 4:
                    *nx = *ex = x + k;
                    *nz = z - 1;
                    *ez = z;
                    break;
                case 1:
                    *nx = *ex = x + k;
                    *nz = z + depth;
                    *ez = z + depth - 1;
                    break;
                case 8:
                    *nz = *ez = z + k;
                    *nx = x - 1;
                    *ex = x;
                    break;
                default:
                    *nz = *ez = z + k;
                    *nx = x + width;
                    *ex = x + width - 1;
                    break;
            }
        };
        if (side.grid_bit == door_grid_bit(rotation)) {
            for (i32 k = 0; k < length; ++k) {
                i32 nx, nz, ex, ez;
                cells(k, &nx, &nz, &ex, &ez);
                if (cTile* n = map->tile(nx, nz, f)) n->remove_wall(facing);
                if (cTile* e = map->tile(ex, ez, f)) e->remove_wall(side.tile_side);
            }
            continue;
        }
        i32 lined = 0;
        // The neighbouring stores along the side are refit after this side, so that they see
        // its walls as they end up (a store that goes leaves them its side to show again).
        cStore* neighbours[STORE_MAX_EXTENT] = {};
        i32 neighbour_count = 0;
        for (i32 k = 0; k < length; ++k) {
            i32 nx, nz, ex, ez;
            cells(k, &nx, &nz, &ex, &ez);
            cTile* n = map->tile(nx, nz, f);
            if (!n || !(n->kind == TILE_KIND_STORE || (n->flags & tile_wall_bit(facing)))) continue;
            ++lined;
            cStore* owner = n->owner_store;
            if (owner && owner != this && !from_neighbour && neighbour_count < STORE_MAX_EXTENT &&
                (neighbour_count == 0 || neighbours[neighbour_count - 1] != owner))
                neighbours[neighbour_count++] = owner;
        }
        const u32 bit = store_wall_flag(side.grid_bit, rotation);
        if (lined == length && !force) {
            flags |= bit;
        } else if (flags & bit) {
            flags &= ~bit;
            for (i32 k = 0; k < length; ++k) {
                i32 nx, nz, ex, ez;
                cells(k, &nx, &nz, &ex, &ez);
                cTile* n = map->tile(nx, nz, f);
                if (!n) continue;
                cTile* e = map->tile(ex, ez, f);
                if (n->wall_textures[facing]) {
                    if (e) {
                        e->add_wall(side.tile_side);
                        e->set_wall_texture(n->wall_textures[facing], side.tile_side);
                    }
                } else {
                    n->remove_wall(facing);
                }
                keep_two_sided(e, side.tile_side, n, facing);
            }
        }
        for (i32 i = 0; i < neighbour_count; ++i) neighbours[i]->update_walls(true, false);
    }
    return 0;
}

void cStore::set_interior_layout() {
    if (type >= STORE_TYPES) return;
    for (i32 w = 0; w < STORE_WALKS; ++w) {
        const Walk& walk = WALKS[type][w];
        for (i32 i = 0; i < walk.n; ++i) paths[w][i] = walk.steps[i];
    }
}
