// The game's texture cache: a list of named textures in the order they were first asked for.
#include "world/texture_cache.h"

#include "engine/platform/ascii_fold.h"
#include "engine/platform/files.h"
#include "engine/platform/list.h"
#include "engine/platform/muk_archive.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "world/world_services.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>

// Loads textures by name once and shares them from a linked list that owns them. get_texture is
// the way in: it returns the existing texture or loads one and appends it, and cache_tile_textures
// uses it to fill the list from disk and archive. The list makers and texture_name read the same
// nodes, so list positions follow load order. free_texture_cache deletes the textures, so pointers
// handed out earlier must not be used after it.
TextureCacheNode* g_tile_texture_cache = nullptr;

// Names match without regard to case. The search also finds the tail, so a new node goes on the
// end without a second walk. kind is stored with a newly loaded texture; a later request with
// another kind does not change it.
cTexture* get_texture(const char* name, u32 kind) {
    if (!name || !*name) return nullptr;
    TextureCacheNode* tail = nullptr;
    for (TextureCacheNode* n = g_tile_texture_cache; n; n = n->next) {
        if (strcasecmp(n->name.c_str(), name) == 0) return n->texture;
        tail = n;
    }
    if (!g_display) return nullptr;
    cTexture* t = g_display->load_texture(name, 0, 0);
    if (!t) return nullptr; // not cached: a later request tries again
    TextureCacheNode* node = new TextureCacheNode;
    node->name = name;
    node->kind = kind;
    node->texture = t;
    if (tail)
        tail->next = node;
    else
        g_tile_texture_cache = node;
    return t;
}

// out needs room for TEXTURE_NAME_SIZE bytes and is left untouched when the texture is not in the
// cache, so callers should set it beforehand. Longer names are cut.
void texture_name(const cTexture* texture, char* out) {
    if (!texture || !out) return;
    for (TextureCacheNode* n = g_tile_texture_cache; n; n = n->next)
        if (n->texture == texture) std::snprintf(out, TEXTURE_NAME_SIZE, "%s", n->name.c_str());
}

cList* make_texture_list(const char* prefix, cTexture* selected, i32* selected_index) {
    cList* list = new (std::nothrow) cList;
    if (!list) return nullptr;
    const size_t len = prefix ? std::strlen(prefix) : 0;
    // index counts only the names that match the prefix, so it is the position in the new list,
    // not in the cache. A selected texture that is absent gives 0, the same as the first entry.
    i32 index = 0, found = 0;
    for (TextureCacheNode* n = g_tile_texture_cache; n; n = n->next) {
        if (len && strncasecmp(n->name.c_str(), prefix, len) != 0) continue;
        list->append(n->texture, true);
        if (selected && n->texture == selected) found = index;
        ++index;
    }
    if (selected_index) *selected_index = found;
    return list;
}

// Returns -1 only when the list could not be made; without a dialog it still reports the position
// and frees the list.
i32 fill_texture_list(const char* prefix, cDialog* dialog, i32 control_id, cTexture* selected) {
    i32 found = 0;
    cList* list = make_texture_list(prefix, selected, &found);
    if (!list) return -1;
    if (dialog)
        world_set_list_control(dialog, control_id, list, found); // takes the list over
    else
        delete list;
    return found;
}

// The caller gives the list up in either case: with no service installed to receive it, it is
// deleted here.
void world_set_list_control(cDialog* dialog, i32 control_id, cList* list, i32 selected) {
    if (g_world_services.set_list_control)
        g_world_services.set_list_control(dialog, control_id, list, selected);
    else
        delete list;
}

void cache_tile_textures() {
    // The folder on disk first, then the archive; a name found in both is loaded once.
    restore_current_dir();
    std::error_code ec;
    // With the error code, a missing folder gives an empty walk instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator("tiles", ec)) {
        std::string file = e.path().filename().string();
        // The length test comes first, since subtracting 4 from a shorter size would wrap around.
        if (file.size() < 4 || strcasecmp(file.c_str() + file.size() - 4, ".tex") != 0) continue;
        std::string name = "tiles/" + file;
        get_texture(name.c_str(), 1);
    }
    if (std::filesystem::exists("tiles.muk", ec)) {
        cMukArchive* archive = find_archive("tiles.muk");
        // An archive that is already open is borrowed; only one opened here is deleted afterwards.
        bool ours = !archive;
        if (ours) archive = new cMukArchive("tiles.muk");
        MukEntry* entry = nullptr;
        for (bool ok = archive->find_first("tex", &entry); ok; ok = archive->find_next(&entry)) {
            // The same prefix as for the folder makes the names equal, so get_texture finds the
            // disk version and does not load the archive's.
            std::string name = "tiles/" + entry->name;
            get_texture(name.c_str(), 1);
        }
        if (ours) delete archive;
    }
}

void free_texture_cache() {
    while (TextureCacheNode* n = g_tile_texture_cache) {
        // The head moves on before the node is freed, so it ends up null and the cache can be
        // filled again.
        g_tile_texture_cache = n->next;
        delete n->texture;
        delete n;
    }
}

u32 texture_cache_size() {
    u32 count = 0;
    for (TextureCacheNode* n = g_tile_texture_cache; n; n = n->next) ++count;
    return count;
}
