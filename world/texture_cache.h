// The game's cache of textures known by name: the tile floors, walls and roads, store floors and
// the other textures the world asks for by file name. Loaded once through the display, handed
// out by name (letter case ignored), never released by their users; emptied at shutdown.
#pragma once

#include "engine/platform/types.h"

#include <string>

class cDialog;
class cList;
class cTexture;

// The buffer texture_name fills: names longer than 259 characters arrive cut.
constexpr u32 TEXTURE_NAME_SIZE = 260;

struct TextureCacheNode {
    u32 kind = 1;                // 1: a texture
    std::string name;            // as first asked for, whole: long names sharing a start differ
    cTexture* texture = nullptr; // owned
    TextureCacheNode* next = nullptr;
};

extern TextureCacheNode* g_tile_texture_cache; // reset by free_texture_cache

// The cached texture of that name, loaded on first use; null for a null or empty name or when
// loading fails (nothing is cached then, so a later call tries again).
cTexture* get_texture(const char* name, u32 kind);
// Copies the texture's name into out (TEXTURE_NAME_SIZE bytes); out is untouched when the
// cache does not hold the texture.
void texture_name(const cTexture* texture, char* out);
// Fills the dialog's list control with the cached textures whose names begin with the prefix
// and selects `selected`; answers its index (0 when absent), -1 when the list cannot be made.
i32 fill_texture_list(const char* prefix, cDialog* dialog, i32 control_id, cTexture* selected);
// The list fill_texture_list hands over: the matching textures, borrowed, in cache order;
// *selected_index the position of `selected` among them (0 when absent). Null without memory.
cList* make_texture_list(const char* prefix, cTexture* selected, i32* selected_index);
// Every tile texture of the tiles folder and of tiles.muk, as "tiles/<name>".
void cache_tile_textures();
void free_texture_cache();
// Number of cached textures.
u32 texture_cache_size();
