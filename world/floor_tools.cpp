// Floor laying, the blocked tiles that carry walls, and the floor commands of the panels.
#include "world/floor_tools.h"

#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "strings/messages_ids.h"

cTexture* floor_texture_for_kind(i16 kind) {
    if (kind == TILE_KIND_OUTSIDE) return get_texture("tiles/floor_01.tex", 1);
    if (kind == TILE_KIND_STORE) return get_texture("tiles/store.tex", 1);
    if (g_mall && g_mall->floor_texture) return g_mall->floor_texture;
    return get_texture("tiles/floor_02.tex", 1);
}

i32 place_floor_tile(i32 x, i32 z, u16 kind, bool pay, bool force) {
    if (!g_map) return -1;
    const i32 f = g_map->current_floor;
    if (!force && !tile_in_grid(x, z, f)) return -1;
    if (!g_map->in_bounds(x, z, true)) return -1; // even forced, never outside the grid
    if (pay && (!g_mall || g_mall->cash < FLOOR_TILE_COST)) {
        world_notify_not_enough_money();
        return -1;
    }
    if (!force && f > 1) {
        // A floor is laid only above mall floor.
        const cTile* below = g_map->tile(x, z, f - 1);
        if (!below || below->kind == TILE_KIND_OUTSIDE) return 0;
    }
    cTile* t = g_map->tile(x, z, f);
    cTexture* old_texture = t ? t->floor_texture : nullptr;
    cTexture* new_texture = floor_texture_for_kind(static_cast<i16>(kind));
    const bool was_blank = t && g_blank_texture && old_texture == g_blank_texture;
    const bool now_blank = g_blank_texture && new_texture == g_blank_texture;
    // The built area counts mall floor only: a kind-1 placeholder is none (the area is lowered
    // again for the tiles that count when they go).
    const bool adds_floor = !t || t->kind == TILE_KIND_OUTSIDE || (was_blank && !now_blank);
    const bool stays_outside = kind == TILE_KIND_OUTSIDE && (!t || t->kind == TILE_KIND_OUTSIDE);
    if (adds_floor && !stays_outside) ++g_map->floor_tiles_built;
    i32 result = 0;
    if (!t) {
        t = g_map->set_tile(x, z, f, new_texture);
        t->kind = kind;
    } else if (t->kind == TILE_KIND_OUTSIDE) {
        t->kind = kind;
    }
    // A lift footprint takes only the blank texture.
    if (new_texture != old_texture && !(t->kind == TILE_KIND_LIFT && !now_blank)) {
        if (pay) {
            charge(*g_mall, FLOOR_TILE_COST, MONEY_CONSTRUCTION);
            t->floor_age = 0;
            result = FLOOR_TILE_COST;
        }
        t->set_floor_texture(new_texture);
        t->flags &= ~(TILE_MERGED | TILE_BLOCKED);
    }
    g_map->rebuild_row(f, x);
    return result;
}

cTile* place_blocked_floor_tile(i32 x, i32 z, i32 floor) {
    if (place_floor_tile(x, z, TILE_KIND_OUTSIDE, false, true) < 0 || !g_map) return nullptr;
    cTile* t = g_map->tile(x, z, floor);
    if (t) t->flags |= TILE_BLOCKED;
    return t;
}

void ask_add_floor() {
    if (!g_map || g_map->floor_count >= g_map->current_floor + 1) return;
    if (g_map->current_floor + 1 > MAX_FLOORS) {
        world_message_box(MSGBOX_OK, MSG_NO_MORE_FLOORS);
        return;
    }
    if (world_message_box(MSGBOX_NO_YES, MSG_ADD_FLOOR_QUESTION) != 1) return;
    // The world ran on under the box: a floor that came meanwhile is not added twice.
    if (g_map->floor_count >= g_map->current_floor + 1) return;
    if (!g_map->add_floor()) world_post_news(MSG_FLOOR_NOT_ADDED, true);
}

bool change_floor_view(i32 button_id) {
    if (!g_map) return false;
    if (button_id == BUTTON_FLOOR_UP_PANEL || button_id == BUTTON_FLOOR_UP_BAR)
        g_map->floor_up();
    else
        g_map->floor_down();
    return g_map->build_grid_lines();
}
