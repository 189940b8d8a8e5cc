// Vertex buffers: one piece of geometry as the display draws it.
#pragma once

#include "engine/platform/types.h"

class cMaterial;
struct Vector3;

// Primitive codes; any other code is accepted and never drawn.
constexpr u32 PRIM_LINES = 1;
constexpr u32 PRIM_TRIANGLES = 3;
constexpr u32 PRIM_TRIANGLE_STRIP = 4;

// Format flags (vertex layout).
constexpr u32 VB_TEXSETS_MASK = 0x0f; // number of texture coordinate sets, 0 to 8
constexpr u32 VB_WEIGHTS_MASK = 0x30; // 0x10, 0x20, 0x30: 1 to 3 blend weights
constexpr u32 VB_DIFFUSE = 0x100;     // packed ARGB colour per vertex
constexpr u32 VB_NORMAL = 0x200;

// Create flags (render behaviour; also changed later with set_flags).
constexpr u32 VB_UNLIT = 0x01;
constexpr u32 VB_PRETRANSFORMED = 0x02; // screen-space x, y, z, rhw
constexpr u32 VB_NO_DEPTH_WRITE = 0x04;
constexpr u32 VB_CLAMP_UV = 0x08;
constexpr u32 VB_CULL_REVERSED = 0x10;
constexpr u32 VB_NO_SORT = 0x20;
// Lit: each vertex's diffuse colour is the material's diffuse and ambient colour, so that parts
// of one buffer can differ in colour (the material's texture and blending still apply).
constexpr u32 VB_VERTEX_MATERIAL = 0x40;

class cVertexBuffer {
  public:
    virtual ~cVertexBuffer() = default;
    virtual void set_position(u32 i, f32 x, f32 y, f32 z) = 0;
    virtual void set_color(u32 i, f32 r, f32 g, f32 b, f32 a) = 0;
    virtual void set_normal(u32 i, f32 x, f32 y, f32 z) = 0;
    virtual void set_uv(u32 i, f32 u, f32 v, u32 set) = 0;
    virtual void set_weight(u32 i, f32 w, u32 k) = 0;
    virtual void clear_indices() = 0;
    virtual void end_indices() = 0;
    virtual u32 add_index(u16 index) = 0;
    // The vertices live in the buffer's memory: lock always succeeds, unlock does nothing.
    virtual bool lock() { return true; }
    virtual void unlock() {}
    virtual u32 get_vertex_count() = 0;
    virtual u32 get_index_count() = 0;
    virtual Vector3* get_position(Vector3* out, u32 i) = 0;
    virtual u16 get_index(u32 i) = 0;
    virtual cMaterial* get_material() = 0;
    // The buffer owns the material from then on (one set before is not deleted).
    virtual void set_material(cMaterial* m) = 0;
    virtual void set_flags(u32 flags) = 0;
    virtual u32 get_flags() = 0;
};
