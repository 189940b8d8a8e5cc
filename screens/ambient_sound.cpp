// The ambient sound under the cursor: the tile's sound and the single playing handle.
#include "screens/ambient_sound.h"

#include "engine/platform/sound_manager.h"
#include "screens/master_panel.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

// Picks a sound file from the kind of map tile and the state of the mall, then starts it if
// nothing is playing. g_ambient_sound is both the playing handle and the busy flag. It is set when
// play starts and has to be cleared through ambient_sound_ended, or no later ambient sound could
// start.
cSoundBuffer* g_ambient_sound = nullptr;

const char* ambient_sound_for_cell(const cTile* tile) {
    if (!tile || !g_mall) return nullptr;
    switch (tile->kind) {
        case TILE_KIND_WALKWAY:
        case TILE_KIND_LIFT_ACCESS_A:
        case TILE_KIND_LIFT_ACCESS_B:
        case TILE_KIND_LIFT_ACCESS_C:
        case TILE_KIND_ENTRANCE:
        case TILE_KIND_LIFT:
        case TILE_KIND_MAP_OBJECT:
        case TILE_KIND_DOOR:
            return g_mall->shoppers_inside > AMBIENT_CROWD_SHOPPERS ? AMBIENT_CROWD : nullptr;
        case TILE_KIND_ATRIUM: {
            const u32 mask = g_mall->event_mask;
            // The seasonal bits are tested first, so they win when other events run too. With some
            // other event the atrium is silent; the water needs an empty mask.
            if (mask & (EVENT_BIT_WINTER | EVENT_BIT_CHRISTMAS1)) return AMBIENT_SANTA;
            return mask ? nullptr : AMBIENT_WATER;
        }
        default:
            return nullptr;
    }
}

void play_ambient_sound_at(i32 x, i32 z, i32 floor) {
    if (!g_map || x < 0 || z < 0 || x > g_map->rows || z > g_map->cols) return;
    const cTile* tile = g_map->tile(x, z, floor);
    if (!tile || tile->is_blank()) return;
    const char* name = ambient_sound_for_cell(tile);
    if (!name || g_ambient_sound || !g_sound) return;
    // The sound manager deletes the buffer when it ends and tells the main panel.
    g_ambient_sound = g_sound->play_file(name, 0, g_volume_ambient - 10000, 0, MasterProc);
}

void ambient_sound_ended(intptr_t handle) {
    // The notice can concern another sound, so the handles are compared as numbers, without
    // touching the buffer.
    if (g_ambient_sound && reinterpret_cast<intptr_t>(g_ambient_sound) == handle) g_ambient_sound = nullptr;
}
