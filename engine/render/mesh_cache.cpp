// Mesh cache: a reference-counted list keyed by base-relative path, mirroring and render flags.
#include "engine/render/mesh_cache.h"

#include "engine/platform/ascii_fold.h"
#include "engine/platform/files.h"
#include "engine/render/mesh.h"
#include "engine/render/texture_cache.h"

#include <new>
#include <string>

// Shares loaded meshes through one global singly linked list, searched linearly. A request either
// adds a reference to a matching entry or loads the mesh and puts a new entry at the head. A
// release looks the mesh up by pointer and deletes mesh and entry with the last reference. Skinned
// meshes skip the list and belong to their caller alone.
MeshCacheEntry* g_mesh_cache = nullptr;
u32 g_mesh_cache_count = 0;

// When several variants share a key, the newest is found, because entries are added at the head.
MeshCacheEntry* mesh_cache_find(const char* key) {
    for (MeshCacheEntry* e = g_mesh_cache; e; e = e->next)
        if (equal_folded(e->key, key)) return e;
    return nullptr;
}

MeshCacheEntry* mesh_cache_find_mesh(const cMesh* mesh) {
    for (MeshCacheEntry* e = g_mesh_cache; e; e = e->next)
        if (e->mesh == mesh) return e;
    return nullptr;
}

cMesh* mesh_cache_get(const char* path, const char* dir, u8 mirrored, u32 render_flags) {
    if (!path || !path[0]) return nullptr;
    std::string key = cache_key_of(path);
    // Any nonzero value becomes 1, so 1 and 2 match the same entry.
    mirrored = mirrored ? 1 : 0;
    // A variant built with another mirroring or other render flags has other culling and
    // vertex formats, so it is a mesh of its own.
    for (MeshCacheEntry* e = g_mesh_cache; e; e = e->next)
        if (e->mirrored == mirrored && e->render_flags == render_flags && equal_folded(e->key, key)) {
            e->references += 1;
            return e->mesh;
        }
    cMesh* mesh = new (std::nothrow) cMesh(path, dir, mirrored, render_flags);
    if (!mesh || mesh->skinned) return mesh;
    MeshCacheEntry* e = new (std::nothrow) MeshCacheEntry;
    char* k = str_dup(key.c_str());
    // Either allocation may have failed; deleting the null one does nothing.
    if (!e || !k) {
        delete e;
        delete[] k;
        return mesh; // uncached: freed at its release
    }
    e->mesh = mesh;
    e->key = k;
    e->references = 1;
    e->mirrored = mirrored;
    e->render_flags = render_flags;
    e->next = g_mesh_cache;
    g_mesh_cache = e;
    g_mesh_cache_count += 1;
    return mesh;
}

cMesh* mesh_cache_add_ref(cMesh* mesh) {
    MeshCacheEntry* e = mesh ? mesh_cache_find_mesh(mesh) : nullptr;
    if (!e) return nullptr;
    e->references += 1;
    return mesh;
}

void mesh_cache_release(cMesh* mesh) {
    if (!mesh) return;
    // p points at the link that leads to the entry, so the head and later entries are unlinked in
    // the same way.
    for (MeshCacheEntry** p = &g_mesh_cache; *p; p = &(*p)->next) {
        MeshCacheEntry* e = *p;
        if (e->mesh != mesh) continue;
        e->references -= 1;
        if (e->references <= 0) {
            *p = e->next;
            delete[] e->key;
            delete e->mesh;
            g_mesh_cache_count -= 1;
            delete e;
        }
        return;
    }
    // Not in the list, so the caller was its sole owner.
    delete mesh;
}
