// The texture cache: textures loaded once through the display and shared, keyed by the file's
// path relative to the base directory (letter case ignored), reference counted. A failed load
// stays cached as a null texture, so the file is not tried again.
#pragma once

#include "engine/platform/types.h"

#include <string>

class cTexture;

struct TextureCacheEntry {
    cTexture* texture = nullptr; // owned; null after a failed load
    char* key = nullptr;         // owned
    i32 references = 0;
    TextureCacheEntry* next = nullptr;
};

extern TextureCacheEntry* g_texture_cache;
extern u32 g_texture_cache_count;

cTexture* texture_cache_get(const char* path, u32 flags);
// Gives a reference back (null finds an entry of a failed load); a texture the cache does not
// hold is deleted at once.
void texture_cache_release(cTexture* texture);
TextureCacheEntry* texture_cache_find(const char* key);
TextureCacheEntry* texture_cache_find_texture(const cTexture* texture);

// The key of a cache entry: the path relative to the base directory (the path as given while
// there is no base directory).
std::string cache_key_of(const char* path);
