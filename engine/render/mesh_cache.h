// The mesh cache: meshes loaded once and shared, keyed by the file's path relative to the base
// directory (letter case ignored, separators kept) together with the mirrored flag and render
// flags the mesh was built with, and reference counted. Skinned meshes are never shared.
#pragma once

#include "engine/platform/types.h"

class cMesh;

struct MeshCacheEntry {
    cMesh* mesh = nullptr; // owned
    char* key = nullptr;   // owned base-relative path
    i32 references = 0;
    MeshCacheEntry* next = nullptr;
    u8 mirrored = 0;
    u32 render_flags = 0;
};

extern MeshCacheEntry* g_mesh_cache;
extern u32 g_mesh_cache_count;

// A mesh for this file, mirrored flag and render flags: the cached one with one more
// reference, or one loaded now (empty when the file is missing or bad). Null for an empty path.
cMesh* mesh_cache_get(const char* path, const char* dir, u8 mirrored, u32 render_flags);
// Gives a reference back; a mesh the cache does not hold is freed at once.
void mesh_cache_release(cMesh* mesh);
// One more reference of a cached mesh; null when the cache does not hold it.
cMesh* mesh_cache_add_ref(cMesh* mesh);
// The first entry with this key (any variant), or the one holding this mesh.
MeshCacheEntry* mesh_cache_find(const char* key);
MeshCacheEntry* mesh_cache_find_mesh(const cMesh* mesh);
