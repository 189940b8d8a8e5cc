// The wall tool, its undo record per drag, the flood fill from the outside and the automatic walls.
#include "world/wall_tool.h"

#include "engine/platform/sound_manager.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/floor_tools.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/store.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <vector>

// Builds, repaints and removes walls, by hand or for a whole floor at once, and undoes either. By
// hand, a map point is matched to the nearest tile edge, and edit_wall_at changes the faces of
// both tiles there, charges the mall and keeps their former state in one record per drag.
// cMap::autowall saves the floor in the map's backup grid, strips it, walls every border with the
// outside and charges the difference. Both register a handler in the single undo slot, which
// restores the faces and refunds the money. Throughout, a wall's two faces should stand or fall
// together.
u8 g_one_sided_walls = 0;

namespace {

// Limits the cells waiting in the flood fill. A neighbour met while the stack is full is skipped,
// and is marked only if another cell reaches it later.
constexpr i32 FILL_STACK = 10000;
// Steps to the neighbour across each side, indexed by side number: side 1 gives (1, 0) and its
// opposite, (1 + 2) % 4 = 3, gives (-1, 0).
const i32 DX[4] = {0, 1, 0, -1};
const i32 DZ[4] = {1, 0, -1, 0};

// The mall's own choice comes first; the named default can still be null if it fails to load.
cTexture* wall_texture() {
    if (g_mall && g_mall->wall_texture) return g_mall->wall_texture;
    return get_texture("tiles/wall09.tex", 1);
}

void play(const char* name, u32 flags) {
    if (g_sound) g_sound->play(name, flags, g_volume_ambient - 10000, 0);
}

// The walls of one tile as they were before a drag touched it.
struct WallState {
    i32 x = 0, z = 0, floor = 1;
    // Kept whole, though the undo compares just the wall bits.
    u32 flags = 0;
    cTexture* textures[4] = {};
};

// One drag's edits: every tile it touched, as first seen, and the money it took.
struct WallEdit {
    u32 drag = 0;
    std::vector<WallState> tiles;
    // The sum over the drag, given back in one credit by the undo.
    i32 charged = 0;
};

// Number of the current drag. Edits made under the same number share one record and so are undone
// together.
u32 s_drag = 1;

// The first state seen wins, so a wall built and removed again in one drag goes back to how it was
// before the drag. It must therefore be called before the tile is changed.
void remember(WallEdit* e, const cTile* t, i32 x, i32 z, i32 f) {
    for (const WallState& s : e->tiles)
        if (s.x == x && s.z == z && s.floor == f) return;
    WallState s;
    s.x = x;
    s.z = z;
    s.floor = f;
    s.flags = t->flags;
    for (i32 i = 0; i < 4; ++i) s.textures[i] = t->wall_textures[i];
    e->tiles.push_back(s);
}

// The pending record of this drag, or a new one registered for undo (freeing the one before).
WallEdit* drag_record() {
    // The slot may hold another tool's action with a different kind of target, so the handler is
    // compared before the cast.
    if (g_undo_action && g_undo_action->handler == undo_edit_wall) {
        WallEdit* e = static_cast<WallEdit*>(g_undo_action->target);
        if (e->drag == s_drag) return e;
    }
    WallEdit* e = new WallEdit;
    e->drag = s_drag;
    // The deleter frees the record if the action is replaced or dropped without running; when it
    // runs, undo_edit_wall frees it.
    set_undo_action(e, undo_edit_wall, [](void* p) { delete static_cast<WallEdit*>(p); });
    return e;
}

// A face of a wall: a store interior or a special keeps only the bit (the store draws its walls).
void add_face(cTile* t, i32 side, cTexture* texture, bool bit_only) {
    // No quad is made here, so the tile itself draws nothing for this side.
    if (bit_only) {
        t->flags |= tile_wall_bit(side);
        return;
    }
    t->add_wall(side);
    t->set_wall_texture(texture, side);
}

} // namespace

// Measures the distance to the four edges; the winner must be under 1 unit and strictly the
// smallest. In tile (5, 5), which spans 20 to 24, the point (20.3, 22) is 0.3 from side 3, so *nx
// drops to 4 and *other is 1. *nx and *nz must already hold the tile, as they are stepped by one.
// A middle or exact corner point gives -1 and changes nothing.
i32 nearest_wall_side(const f32* wx, const f32* wz, const i32* tx, const i32* tz, i32* nx, i32* nz, i32* side,
                      i32* other) {
    // A negative distance means the point lies beyond that edge; the large value keeps it from
    // winning.
    auto positive = [](f32 d) { return d < 0 ? 1e7f : d; };
    const f32 d3 = positive(*wx - 4.0f * *tx);
    const f32 d1 = positive(4.0f * *tx + 4.0f - *wx);
    const f32 d2 = positive(*wz - 4.0f * *tz);
    const f32 d0 = positive(4.0f * *tz + 4.0f - *wz);
    auto nearest = [](f32 d, f32 a, f32 b, f32 c) { return d < 1.0f && d < a && d < b && d < c; };
    if (nearest(d3, d1, d2, d0)) {
        *nx -= 1;
        *side = 3;
        *other = 1;
    } else if (nearest(d1, d3, d2, d0)) {
        *nx += 1;
        *side = 1;
        *other = 3;
    } else if (nearest(d2, d3, d1, d0)) {
        *nz -= 1;
        *side = 2;
        *other = 0;
    } else if (nearest(d0, d3, d1, d2)) {
        *nz += 1;
        *side = 0;
        *other = 2;
    } else {
        return -1;
    }
    return *side;
}

// Sides 0 and 2 run along x, 1 and 3 along z, so equal parity means parallel.
bool wall_sides_parallel(i32 a, i32 b) {
    return a == b || (a % 2) == (b % 2);
}

// The earlier record stays in the undo slot until the first edit of the new drag replaces it.
void begin_wall_drag() {
    ++s_drag;
}

i32 edit_wall(i32 screen_x, i32 screen_y, bool demolish) {
    if (!g_map) return -1;
    i32 tx = 0, tz = 0;
    f32 wx = 0, wz = 0;
    if (!g_map->screen_to_tile(screen_x, screen_y, &tx, &tz, &wx, &wz)) return -1;
    return edit_wall_at(wx, wz, demolish);
}

// Answers the side even when nothing needed doing, as when there is no wall to demolish; -1 means
// no edge was near enough, the place is not allowed or the money is short.
i32 edit_wall_at(f32 wx, f32 wz, bool demolish) {
    if (!g_map || !g_mall) return -1;
    cMap* map = g_map;
    const i32 f = map->current_floor;
    const i32 tx = static_cast<i32>(wx / TILE_SIZE), tz = static_cast<i32>(wz / TILE_SIZE);
    // The outer ring is refused, so the neighbour across any side still lies within the grid. With
    // 50 rows tx may run from 1 to 48.
    if (wx < 0 || wz < 0 || tx < 1 || tz < 1 || tx >= map->rows - 1 || tz >= map->cols - 1) return -1;
    i32 nx = tx, nz = tz, side = -1, other = -1;
    if (nearest_wall_side(&wx, &wz, &tx, &tz, &nx, &nz, &side, &other) < 0) return -1;
    cTile* t = map->tile(tx, tz, f);
    if (!t) return -1;
    const bool has = (t->flags & tile_wall_bit(side)) != 0;
    if (demolish && !has) return side;
    cTexture* texture = wall_texture();
    cTile* n = map->tile(nx, nz, f);
    // Building where a wall stands repaints it, free of charge but still recorded for undo.
    if (!demolish && has) {
        WallEdit* e = drag_record();
        remember(e, t, tx, tz, f);
        if (n) remember(e, n, nx, nz, f);
        t->set_wall_texture(texture, side);
        // With g_one_sided_walls set, the far face keeps its texture.
        if (n && !g_one_sided_walls) n->set_wall_texture(texture, other);
        return side;
    }
    // Tested after the free cases above and before any change, so a refusal leaves neither a
    // placeholder nor an undo record behind.
    if (g_mall->cash < WALL_BUILD_COST) {
        world_notify_not_enough_money();
        return -1;
    }
    // An empty neighbour cell gets a placeholder to carry its face of the wall.
    if (!n && map->in_bounds(nx, nz, true)) n = place_blocked_floor_tile(nx, nz, f);
    // Taken once the placeholder exists and before either face changes, so the undo knows both
    // tiles as they were without the edit.
    WallEdit* e = drag_record();
    remember(e, t, tx, tz, f);
    if (n) remember(e, n, nx, nz, f);
    if (!demolish) {
        charge(*g_mall, WALL_BUILD_COST, MONEY_CONSTRUCTION);
        e->charged += WALL_BUILD_COST;
        play("s\\zq_con.wav", 0);
        add_face(t, side, texture, t->kind == TILE_KIND_STORE);
        if (n) add_face(n, other, texture, n->kind == TILE_KIND_STORE || n->kind == TILE_KIND_SPECIAL);
    } else {
        charge(*g_mall, WALL_DEMOLISH_COST, MONEY_CONSTRUCTION);
        e->charged += WALL_DEMOLISH_COST;
        play("s\\zq_demo.wav", 0);
        t->remove_wall(side);
        if (n) n->remove_wall(other);
    }
    if (t->owner_store) t->owner_store->update_walls(true, false);
    // Sides 0 and 2 have both tiles in the same row; sides 1 and 3 touch a second one.
    map->rebuild_row(f, tx);
    if (nx != tx) map->rebuild_row(f, nx);
    return side;
}

// Owns p and deletes it at the end; undo_last_action has by then taken the deleter off the action,
// so it is not freed twice.
i32 undo_edit_wall(void* p) {
    WallEdit* e = static_cast<WallEdit*>(p);
    if (!e) return 0;
    if (g_map && g_mall) {
        for (const WallState& s : e->tiles) {
            // Uses the recorded floor, since the current one may have changed after the drag. A
            // tile demolished in the meantime is passed over.
            cTile* t = g_map->tile(s.x, s.z, s.floor);
            if (!t) continue;
            for (i32 side = 0; side < 4; ++side) {
                const u32 bit = tile_wall_bit(side);
                if ((s.flags & bit) && !(t->flags & bit)) {
                    add_face(t, side, s.textures[side],
                             t->kind == TILE_KIND_STORE || t->kind == TILE_KIND_SPECIAL);
                } else if (!(s.flags & bit) && (t->flags & bit)) {
                    t->remove_wall(side);
                }
                // Done for every wall that stood before, since one that was merely repainted has
                // no change in its bit.
                if (s.flags & bit) t->set_wall_texture(s.textures[side], side);
            }
            if (t->owner_store) {
                cFloorScope scope(s.floor);
                t->owner_store->update_walls(true, false);
            }
            g_map->rebuild_row(s.floor, s.x);
        }
        // A neighbour demolished since the edit took its face with it: the wall stays down.
        for (const WallState& s : e->tiles) {
            // This needs a pass of its own: while the first one runs, a partner later in the
            // record may not have its face back yet, and a good wall would be taken down.
            cTile* t = g_map->tile(s.x, s.z, s.floor);
            if (!t) continue;
            for (i32 side = 0; side < 4; ++side) {
                const cTile* n = g_map->tile(s.x + DX[side], s.z + DZ[side], s.floor);
                if ((t->flags & tile_wall_bit(side)) && !(n && (n->flags & tile_wall_bit((side + 2) % 4))))
                    t->remove_wall(side);
            }
        }
        credit(*g_mall, e->charged, MONEY_CONSTRUCTION);
    }
    delete e;
    return 1;
}

// ---- Automatic walls -------------------------------------------------------------------------

namespace {

// The undo of one autowall: the floor, the money and the entrances it took off the list; the
// walls themselves are in the map's backup grid.
struct AutowallUndo {
    i32 floor = 1;
    i32 cost = 0;
    std::vector<cEntrance*> unlinked; // owned while out of the mall's list
};

// Entrances still in the list belong to nobody else and are deleted. undo_autowall empties the
// list once they are back in the mall, so they survive this call.
void delete_autowall_undo(void* p) {
    AutowallUndo* u = static_cast<AutowallUndo*>(p);
    for (cEntrance* e : u->unlinked) delete e;
    delete u;
}

// Lets the undo avoid linking an entrance into the mall's list a second time.
bool listed(cListNode* head, const cListNode* node) {
    for (cListNode* n = head; n; n = n->next)
        if (n == node) return true;
    return false;
}

} // namespace

// Spreads from corner (0, 0) through cells with no tile, outside tiles and placeholders other than
// lifts, and sets each one reached to 0. What keeps a non-zero cost was not reached. Walls do not
// stop the fill, just the kind of tile does. Floor 1 is left out, and autowall does not read the
// field there.
void cMap::flood_fill_outside() {
    const i32 f = current_floor;
    if (f <= 1) return;
    clear_cost_field();
    std::vector<std::pair<i32, i32>> stack;
    stack.reserve(FILL_STACK);
    stack.emplace_back(0, 0);
    static const i32 NX[4] = {0, 1, 0, -1}, NZ[4] = {-1, 0, 1, 0};
    while (!stack.empty()) {
        auto [x, z] = stack.back();
        stack.pop_back();
        *cost_cell(x, z, 1) = 0;
        for (i32 k = 0; k < 4; ++k) {
            const i32 ax = x + NX[k], az = z + NZ[k];
            if (ax < 0 || az < 0 || ax >= rows || az >= cols) continue;
            // Already marked. A cell can still be stacked twice before it is first popped, which
            // merely marks it again.
            if (*cost_cell(ax, az, 1) == 0) continue;
            const cTile* t = tile(ax, az, f);
            const bool open = !t || t->kind == TILE_KIND_OUTSIDE ||
                              ((t->flags & TILE_BLOCKED) && t->kind != TILE_KIND_LIFT);
            if (!open || stack.size() >= FILL_STACK) continue;
            stack.emplace_back(ax, az);
        }
    }
}

// Works in a fixed order: back up and strip the floor, fill from the outside, decide each side
// anew, then settle stores, money and entrances. Each later step reads what the earlier ones left
// in saved_flags, the backup grid or the wall bits.
void cMap::autowall() {
    if (!g_mall) return;
    const i32 f = current_floor;
    cTexture* w = wall_texture();
    play("s\\zq_con.wav", 0x200);
    // The grid holds one autowall at a time, so the previous backup is freed before the new one is
    // taken.
    for (auto& row : backup)
        for (cTileBackup*& b : row) {
            delete b;
            b = nullptr;
        }
    for (i32 x = 1; x <= rows - 2; ++x)
        for (i32 z = 1; z <= cols - 2; ++z) {
            cTile* t = tile(x, z, f);
            if (!t || x >= MAP_SIZE || z >= MAP_SIZE) continue;
            cTileBackup* r = new cTileBackup;
            r->flags = t->flags;
            for (i32 s = 0; s < 4; ++s) {
                // Textures are kept for standing walls alone; the edge objects are noted by
                // presence, since the undo makes new ones.
                r->wall_textures[s] = (t->flags & tile_wall_bit(s)) ? t->wall_textures[s] : nullptr;
                r->edge_present[s] = t->edge_objects[s] ? 1 : 0;
            }
            r->kind = t->kind;
            backup[x][z] = r;
            // Entrances are judged again at the end, and become entrances once more if a wall was
            // built on their side.
            if (t->kind == TILE_KIND_ENTRANCE) t->kind = TILE_KIND_WALKWAY;
            // Must come before the walls are removed: these bits later tell a wall that was there
            // already from a new one.
            t->saved_flags = t->flags;
            t->remove_all_walls();
        }
    // The neighbours on the outer ring lose their halves of the walls taken down.
    for (i32 x = 0; x < rows; ++x)
        for (i32 z = 0; z < cols; ++z) {
            // The inner tiles have just been stripped; this pass is for the ring around them.
            if (x >= 1 && x <= rows - 2 && z >= 1 && z <= cols - 2) continue;
            cTile* t = tile(x, z, f);
            if (!t) continue;
            for (i32 s = 0; s < 4; ++s)
                if (t->flags & tile_wall_bit(s)) {
                    const cTile* n = tile(x + DX[s], z + DZ[s], f);
                    if (n && !(n->flags & tile_wall_bit((s + 2) % 4))) t->remove_wall(s);
                }
        }
    // An entrance's doorway counts as a standing wall, so that running autowall again changes
    // nothing.
    for (cListNode* node = g_mall->entrances; node; node = node->next) {
        const cEntrance* e = static_cast<const cEntrance*>(node);
        if (e->floor != f) continue;
        if (cTile* t = tile(e->grid_x, e->grid_y, f)) t->saved_flags |= tile_wall_bit(e->wall_side());
    }
    flood_fill_outside();
    // A cell the fill did not reach is a hole inside the building. On floor 1 nothing counts as
    // enclosed.
    auto enclosed = [&](i32 x, i32 z) { return f > 1 && *cost_cell(x, z, 1) != 0; };
    i32 added = 0, removed = 0;
    struct SideOf {
        i32 dx, dz, s, o;
    };
    static const SideOf SIDES[4] = {{0, -1, 2, 0}, {0, 1, 0, 2}, {-1, 0, 3, 1}, {1, 0, 1, 3}};
    for (i32 x = 1; x <= rows - 2; ++x) {
        for (i32 z = 1; z <= cols - 2; ++z) {
            cTile* t = tile(x, z, f);
            if (!is_known_tile_kind(t)) continue;
            for (const SideOf& sd : SIDES) {
                const i32 nx = x + sd.dx, nz = z + sd.dz;
                cTile* n = tile(nx, nz, f);
                // On upper floors an empty neighbour gets a placeholder, so that the far face has
                // a tile to hold it.
                if (!n && f > 1) {
                    cFloorScope scope(f);
                    n = place_blocked_floor_tile(nx, nz, f);
                }
                // A wall belongs where the neighbour is outside or a placeholder. It also implies
                // that n is not null, which the code below relies on.
                bool wall = n && (n->kind == TILE_KIND_OUTSIDE || (n->flags & TILE_BLOCKED));
                if (wall) {
                    const bool lift_access = t->kind == TILE_KIND_LIFT_ACCESS_A ||
                                             t->kind == TILE_KIND_LIFT_ACCESS_B ||
                                             t->kind == TILE_KIND_LIFT_ACCESS_C;
                    // A lift access stays open towards a placeholder but is still walled against
                    // an outside tile.
                    if ((n->flags & TILE_BLOCKED) && n->kind != TILE_KIND_OUTSIDE && lift_access)
                        wall = false;
                    // Two blocked lift tiles side by side get no wall between them.
                    if ((n->flags & TILE_BLOCKED) && (t->flags & TILE_BLOCKED) && n->kind == TILE_KIND_LIFT &&
                        t->kind == TILE_KIND_LIFT)
                        wall = false;
                    // A store stays open along its door line.
                    if (t->kind == TILE_KIND_STORE && t->owner_store) {
                        const cStore* st = t->owner_store;
                        // An even rotation puts the door on a line of constant z, an odd one on
                        // constant x. With rotation 0 and door_z 12, the store tile at z 11 gets
                        // no wall towards z 12.
                        if ((st->rotation % 2 == 0 && nz == st->door_z) ||
                            (st->rotation % 2 == 1 && nx == st->door_x))
                            wall = false;
                    }
                }
                const cTileBackup* r = x < MAP_SIZE && z < MAP_SIZE ? backup[x][z] : nullptr;
                // An edge object sets no wall bit, so the backup is asked as well. Sides that had
                // something before and get it again are not charged.
                const bool had = (t->saved_flags & tile_wall_bit(sd.s)) || (r && r->edge_present[sd.s]);
                if (!wall) {
                    if (had) ++removed;
                    continue;
                }
                const bool open_edge = enclosed(nx, nz);
                // Stores get the bit alone, and update_walls is run for them after the loop. Other
                // tiles get an open-edge object towards a hole and a full wall towards the
                // outside.
                if (t->kind == TILE_KIND_STORE)
                    t->flags |= tile_wall_bit(sd.s);
                else if (open_edge)
                    t->add_edge_object(sd.s);
                else {
                    t->add_wall(sd.s);
                    t->set_wall_texture(w, sd.s);
                }
                // A store keeps a wall towards a hole too: its two faces stay paired.
                if (!open_edge || t->kind == TILE_KIND_STORE) {
                    n->add_wall(sd.o);
                    n->set_wall_texture(w, sd.o);
                }
                if (!had) ++added;
            }
        }
        // Row x can still put faces on row x - 1, so that row is rebuilt once x is done. The last
        // two rows follow after the loop for the same reason.
        rebuild_row(f, x - 1);
    }
    rebuild_row(f, rows - 2);
    rebuild_row(f, rows - 1);
    for (cListNode* node = g_mall->stores; node; node = node->next) {
        cStore* st = static_cast<cStore*>(node);
        cFloorScope scope(st->floor);
        st->update_walls(true, false);
    }
    // Just the changes are paid for: 3 new walls and 1 removed cost 3 * WALL_BUILD_COST +
    // WALL_DEMOLISH_COST. The two charges below add up to this sum, which the undo refunds in one.
    const i32 cost = WALL_BUILD_COST * added + WALL_DEMOLISH_COST * removed;
    charge(*g_mall, WALL_BUILD_COST * added, MONEY_CONSTRUCTION);
    charge(*g_mall, WALL_DEMOLISH_COST * removed, MONEY_CONSTRUCTION);
    AutowallUndo* undo = new AutowallUndo;
    undo->floor = f;
    undo->cost = cost;
    for (cListNode* node = g_mall->entrances; node;) {
        cEntrance* e = static_cast<cEntrance*>(node);
        // Stepped on before the entrance may be unlinked, as unlinking takes it out of the list
        // being walked.
        node = node->next;
        if (e->floor != f) continue;
        // An entrance on the outer ring has no record: it is left as it stands.
        if (e->grid_x < 1 || e->grid_y < 1 || e->grid_x > rows - 2 || e->grid_y > cols - 2) continue;
        cTile* t = tile(e->grid_x, e->grid_y, f);
        if (!t) continue;
        const i32 s = e->wall_side();
        // The new walls decide: if one was built on the entrance's side, both faces are taken out
        // again to leave the doorway. Without a wall the entrance leaves the mall and is kept by
        // the undo record.
        if (t->flags & tile_wall_bit(s)) {
            t->kind = TILE_KIND_ENTRANCE;
            t->remove_wall(s);
            if (cTile* n = tile(e->grid_x + DX[s], e->grid_y + DZ[s], f)) n->remove_wall((s + 2) % 4);
        } else {
            world_remove_greeter_at(e->grid_x, e->grid_y, f);
            e->unlink_from(&g_mall->entrances);
            undo->unlinked.push_back(e);
        }
    }
    // Comes after the walls and entrances are final, so that the routes fit the new layout.
    world_reroute_all_sims();
    // Hands the record to the undo slot, which drops the action pending before and with it any
    // entrances that action still owned.
    set_undo_action(undo, undo_autowall, delete_autowall_undo);
}

// Puts the floor back from the backup grid in passes: strip, restore recorded tiles, complete the
// faces of unrecorded neighbours, drop unpaired faces, return the entrances. If the floor no
// longer exists, the record is just freed along with its entrances.
i32 undo_autowall(void* p) {
    AutowallUndo* u = static_cast<AutowallUndo*>(p);
    if (!u) return 0;
    cMap* map = g_map;
    if (map && g_mall && u->floor >= 1 && u->floor <= map->floor_count) {
        const i32 f = u->floor;
        credit(*g_mall, u->cost, MONEY_CONSTRUCTION);
        // Every tile of the floor first loses its walls, so that both faces come back together.
        for (i32 x = 1; x <= map->rows - 2 && x < MAP_SIZE; ++x)
            for (i32 z = 1; z <= map->cols - 2 && z < MAP_SIZE; ++z)
                if (cTile* t = map->tile(x, z, f))
                    if (map->backup[x][z]) t->remove_all_walls();
        for (i32 x = 1; x <= map->rows - 2 && x < MAP_SIZE; ++x) {
            for (i32 z = 1; z <= map->cols - 2 && z < MAP_SIZE; ++z) {
                const cTileBackup* r = map->backup[x][z];
                cTile* t = map->tile(x, z, f);
                if (!r || !t) continue;
                // The wall bits are left out here because add_wall sets them again together with
                // the quads.
                t->flags = r->flags & ~TILE_WALLS;
                for (i32 s = 0; s < 4; ++s) {
                    if (r->flags & tile_wall_bit(s)) {
                        // Set before add_wall, so the new quad is made with the old texture.
                        t->set_wall_texture(r->wall_textures[s], s);
                        t->add_wall(s);
                        t->set_wall_texture(r->wall_textures[s], s);
                    }
                    if (r->edge_present[s]) t->add_edge_object(s);
                }
                // Entrance is the one kind autowall changes, so it is the one put back.
                if (r->kind == TILE_KIND_ENTRANCE) t->kind = TILE_KIND_ENTRANCE;
                if (t->owner_store) t->owner_store->update_walls(false, false);
            }
            map->rebuild_row(f, x - 1);
        }
        map->rebuild_row(f, map->rows - 2);
        map->rebuild_row(f, map->rows - 1);
        // Faces on the outer ring and on placeholders without a record follow their partners;
        // a face whose partner has none goes.
        auto recorded = [&](i32 x, i32 z) {
            // The bounds are tested before the grid is indexed, since callers ask about neighbours
            // that may lie on the ring or past MAP_SIZE.
            return x >= 1 && z >= 1 && x <= map->rows - 2 && z <= map->cols - 2 && x < MAP_SIZE &&
                   z < MAP_SIZE && map->backup[x][z];
        };
        for (i32 x = 1; x <= map->rows - 2; ++x)
            for (i32 z = 1; z <= map->cols - 2; ++z) {
                cTile* t = map->tile(x, z, f);
                if (!t || !recorded(x, z)) continue;
                for (i32 s = 0; s < 4; ++s) {
                    if (!(t->flags & tile_wall_bit(s))) continue;
                    cTile* n = map->tile(x + DX[s], z + DZ[s], f);
                    const i32 o = (s + 2) % 4;
                    // A recorded neighbour already has its own saved faces, so just the others are
                    // completed. For a wall on side 3 of a tile at x 1, the ring tile at x 0 gets
                    // side 1.
                    if (n && !(n->flags & tile_wall_bit(o)) && !recorded(x + DX[s], z + DZ[s])) {
                        n->add_wall(o);
                        n->set_wall_texture(t->wall_textures[s], o);
                    }
                }
            }
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z) {
                cTile* t = map->tile(x, z, f);
                if (!t) continue;
                for (i32 s = 0; s < 4; ++s) {
                    const cTile* n = map->tile(x + DX[s], z + DZ[s], f);
                    const bool mine = (t->flags & tile_wall_bit(s)) != 0;
                    const bool theirs = n && (n->flags & tile_wall_bit((s + 2) % 4));
                    // Runs after the completing pass; earlier, a good wall would be lost because
                    // its ring partner was not back yet. Removing an unpaired face cannot unpair
                    // another.
                    if (mine && !theirs) t->remove_wall(s);
                }
            }
        for (cEntrance* e : u->unlinked) {
            if (!listed(g_mall->entrances, e)) e->append_to(&g_mall->entrances);
            if (cTile* t = map->tile(e->grid_x, e->grid_y, f)) t->kind = TILE_KIND_ENTRANCE;
        }
        // Emptied before the record is deleted, as the mall's list holds these entrances again and
        // delete_autowall_undo would free them.
        u->unlinked.clear();
    }
    delete_autowall_undo(u);
    return 1;
}
