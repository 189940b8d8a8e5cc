// Texture cache: a reference-counted list keyed by base-relative path.
#include "engine/render/texture_cache.h"

#include "engine/platform/ascii_fold.h"
#include "engine/platform/files.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"

#include <new>
#include <string>
#include <unordered_map>

TextureCacheEntry* g_texture_cache = nullptr;
u32 g_texture_cache_count = 0;

namespace {
// Indexes over the list, by folded key and by texture, so that a start-up's thousands of
// look-ups are not each a walk of the whole list. The list stays the truth: code that empties
// it by hand (the tests' teardown) leaves a count the index no longer matches, and the index
// is then built again from the list.
std::unordered_map<std::string, TextureCacheEntry*> g_by_key;
std::unordered_map<const cTexture*, TextureCacheEntry*> g_by_texture;

void index_entry(TextureCacheEntry* e) {
    g_by_key.emplace(folded(e->key), e);
    if (e->texture) g_by_texture.emplace(e->texture, e);
}

void sync_index() {
    if (g_by_key.size() == g_texture_cache_count && (g_texture_cache || g_by_key.empty())) return;
    g_by_key.clear();
    g_by_texture.clear();
    // Oldest last in the list: indexed from the head, the first match of a walk wins.
    for (TextureCacheEntry* e = g_texture_cache; e; e = e->next) index_entry(e);
}
} // namespace

std::string cache_key_of(const char* path) {
    if (!g_base_dir || !g_base_dir[0]) return path;
    return relative_path_of(absolute_path_of(path));
}

TextureCacheEntry* texture_cache_find(const char* key) {
    if (!key) return nullptr;
    sync_index();
    auto it = g_by_key.find(folded(key));
    return it == g_by_key.end() ? nullptr : it->second;
}

TextureCacheEntry* texture_cache_find_texture(const cTexture* texture) {
    if (texture) {
        sync_index();
        auto it = g_by_texture.find(texture);
        return it == g_by_texture.end() ? nullptr : it->second;
    }
    for (TextureCacheEntry* e = g_texture_cache; e; e = e->next)
        if (!e->texture) return e;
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
    index_entry(e);
    return e->texture;
}

void texture_cache_release(cTexture* texture) {
    TextureCacheEntry* found = texture_cache_find_texture(texture);
    if (found && found->references > 1) {
        found->references -= 1; // still held: no need to find its link in the list
        return;
    }
    for (TextureCacheEntry** p = &g_texture_cache; found && *p; p = &(*p)->next) {
        TextureCacheEntry* e = *p;
        if (e != found) continue;
        e->references -= 1;
        if (e->references <= 0) {
            *p = e->next;
            g_by_key.erase(folded(e->key));
            if (e->texture) g_by_texture.erase(e->texture);
            delete[] e->key;
            delete e->texture;
            g_texture_cache_count -= 1;
            delete e;
        }
        return;
    }
    delete texture;
}
