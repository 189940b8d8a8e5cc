// Texture cache: a reference-counted list keyed by base-relative path.
#include "engine/render/texture_cache.h"

#include "engine/platform/ascii_fold.h"
#include "engine/platform/files.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"

#include <new>
#include <string>

TextureCacheEntry* g_texture_cache = nullptr;
u32 g_texture_cache_count = 0;

std::string cache_key_of(const char* path) {
    if (!g_base_dir || !g_base_dir[0]) return path;
    return relative_path_of(absolute_path_of(path));
}

TextureCacheEntry* texture_cache_find(const char* key) {
    for (TextureCacheEntry* e = g_texture_cache; e; e = e->next)
        if (equal_folded(e->key, key)) return e;
    return nullptr;
}

TextureCacheEntry* texture_cache_find_texture(const cTexture* texture) {
    for (TextureCacheEntry* e = g_texture_cache; e; e = e->next)
        if (e->texture == texture) return e;
    return nullptr;
}

cTexture* texture_cache_get(const char* path, u32 flags) {
    if (!path || !path[0]) return nullptr;
    std::string key = cache_key_of(path);
    if (TextureCacheEntry* e = texture_cache_find(key.c_str())) {
        e->references += 1;
        return e->texture;
    }
    TextureCacheEntry* e = new (std::nothrow) TextureCacheEntry;
    char* k = str_dup(key.c_str());
    if (!e || !k) {
        delete e;
        delete[] k;
        return nullptr;
    }
    e->key = k;
    e->references = 1;
    e->next = g_texture_cache;
    g_texture_cache = e;
    g_texture_cache_count += 1;
    e->texture = g_display ? g_display->load_texture(k, 0, flags) : nullptr;
    return e->texture;
}

void texture_cache_release(cTexture* texture) {
    for (TextureCacheEntry** p = &g_texture_cache; *p; p = &(*p)->next) {
        TextureCacheEntry* e = *p;
        if (e->texture != texture) continue;
        e->references -= 1;
        if (e->references <= 0) {
            *p = e->next;
            delete[] e->key;
            delete e->texture;
            g_texture_cache_count -= 1;
            delete e;
        }
        return;
    }
    delete texture;
}
