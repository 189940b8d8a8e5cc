// Mesh data: the geometry of one model part from a .msh file, in sub-meshes that each have one
// texture and one material, with skin weights, level-of-detail collapse data and texture
// scrolling; the display vertex buffers built from it.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cBinFile;
class cMaterial;
class cMeshNode;
class cSceneNode;
class cTexture;
class cVertexBuffer;
struct BonePose;

// Render flag of a mesh beyond the vertex-buffer create flags: no vertex colours.
constexpr u32 MESH_NO_COLOURS = 0x80;

constexpr u16 SUBMESH_UNLIT = 0x01;
constexpr u16 SUBMESH_BILLBOARD_X = 0x02;
constexpr u16 SUBMESH_BILLBOARD_Y = 0x04;
constexpr u16 SUBMESH_SCROLL_U = 0x20;
constexpr u16 SUBMESH_SCROLL_V = 0x40;

constexpr u32 MSH_MAX_VERSION = 7;
// Indices are 16-bit.
constexpr u32 MSH_MAX_VERTICES = 65536;
constexpr u32 MESH_TEXTURE_PATH_SIZE = 260;

// 44 bytes, as in the file.
struct MshVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 colour;
    f32 u = 0, v = 0;
};

struct SubMesh {
    u32 vertex_count = 0;
    u32 triangle_count = 0;
    Vector3* skinned_positions = nullptr;
    MshVertex* vertices = nullptr;
    u32* triangles = nullptr; // 3 per triangle
    u8* weight_counts = nullptr;
    u8* bones = nullptr;
    f32* weights = nullptr;
    u32 weight_total = 0; // entries in bones and weights
    cVertexBuffer* vertex_buffer = nullptr;
    cTexture* texture = nullptr;   // a texture-cache reference
    cMaterial* material = nullptr; // held by the vertex buffer
    char texture_path[MESH_TEXTURE_PATH_SIZE] = {};
    Vector3 colour;
    f32 alpha = 0;
    u32 source_blend = 0;
    u32 dest_blend = 0;
    u32* collapse_map = nullptr;
    u32* level_triangles = nullptr;
    u32* level_vertices = nullptr;
    u32 level_count = 0;
    u8 skinned = 0;
    u8 winding_flipped = 0;
    u16 flags = 0;
    f32 scroll_offset = 0;
    f32 scroll_speed = 1.0f;
    u8 texture_held = 0; // whether a texture-cache reference is held (also for a failed load)

    SubMesh() = default;
    SubMesh(const SubMesh&) = delete;
    SubMesh& operator=(const SubMesh&) = delete;
    ~SubMesh();

    // Frees the file data (not the vertex buffer or the texture).
    void free_data();
    // Vertex and triangle counts at a mesh level, clamped to this sub-mesh's own levels.
    void counts_at(u32 level, u32* vertices_out, u32* triangles_out) const;

    static void set_texture(SubMesh* s, cTexture* t);
    static void restore_texture(SubMesh* s);
};

class cMesh {
  public:
    u32 submesh_count = 0;
    SubMesh* submeshes = nullptr;
    u8 skinned = 0;
    Transform bind_offset;
    BonePose* pose = nullptr;
    u32 level_count = 0;
    u32 current_level = 0;
    u8 mirrored = 0;
    u32 render_flags = 0;

    cMesh();
    cMesh(const char* path, const char* dir, u8 mirrored, u32 render_flags);
    // Takes over one sub-mesh allocated as an array of one (null: no sub-mesh) and builds it.
    explicit cMesh(SubMesh* submesh);
    ~cMesh();
    cMesh(const cMesh&) = delete;
    cMesh& operator=(const cMesh&) = delete;

    bool read_msh(const char* path, const char* dir);
    bool build();
    void set_lod(u32 percent);
    void scroll_textures(f32 dt);
    // Deep copy of another mesh's data, built anew (one more reference of each texture).
    void copy(const cMesh* source);
    void free_submeshes();
    void set_texture(cTexture* t);
    void restore_textures();

    void draw(cMeshNode* node, u32 flags);
    bool ray_hit(const Vector3* origin, const Vector3* direction);

  private:
    void build_submesh(SubMesh* s);
};

SubMesh* find_submesh_by_texture(const char* name, u8 full_path, cSceneNode* root);
