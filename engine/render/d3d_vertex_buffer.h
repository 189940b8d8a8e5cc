// The display's vertex buffer: vertices in the buffer's own memory in the layout the format
// flags choose, a fixed array of 16-bit indices, the render flags, a bounding sphere for the
// view test and the owned material.
#pragma once

#include "engine/platform/maths.h"
#include "engine/render/vertex_buffer.h"

// The vertex layout of a buffer: floats per vertex and where each part starts, in floats from
// the vertex start (-1 when the part is absent).
struct VertexLayout {
    u8 stride = 3;
    u8 position_size = 3; // 4 for screen-space x, y, z, rhw
    u8 weights = 0;       // blend weights right after the position
    u8 tex_sets = 0;
    i8 normal = -1;
    i8 diffuse = -1; // one packed ARGB word
    i8 tex = -1;     // u, v per set, set 0 first
};

// The layout of format flags for a buffer with or without VB_PRETRANSFORMED.
VertexLayout vertex_layout(u32 format_flags, bool pretransformed);

// Packs r, g, b, a (0..1) as a << 24 | r << 16 | g << 8 | b, each times 255 and truncated, not
// clamped (out-of-range components spill into their neighbours, as callers have always seen).
u32 pack_argb(f32 r, f32 g, f32 b, f32 a);

class cD3DVertexBuffer : public cVertexBuffer {
  public:
    // Check ok() afterwards: false when an array could not be allocated.
    cD3DVertexBuffer(u32 primitive, u32 vertex_count, u32 format_flags, u32 index_count, u32 create_flags);
    ~cD3DVertexBuffer() override;
    cD3DVertexBuffer(const cD3DVertexBuffer&) = delete;
    cD3DVertexBuffer& operator=(const cD3DVertexBuffer&) = delete;
    bool ok() const { return m_ok; }

    // Callers keep i within the vertex count and write only the parts the format has; a vertex
    // past the end, or a part (colour, normal, set, weight) the format lacks, is dropped rather
    // than written over a neighbour or out of bounds.
    void set_position(u32 i, f32 x, f32 y, f32 z) override;
    void set_color(u32 i, f32 r, f32 g, f32 b, f32 a) override;
    void set_normal(u32 i, f32 x, f32 y, f32 z) override;
    void set_uv(u32 i, f32 u, f32 v, u32 set) override;
    void set_weight(u32 i, f32 w, u32 k) override;
    void clear_indices() override { m_added = 0; }
    void end_indices() override {}
    // Indices beyond the index count are refused (logged once per buffer); the answer is then
    // the count, unchanged.
    u32 add_index(u16 index) override;
    u32 get_vertex_count() override { return m_vertex_count; }
    u32 get_index_count() override { return m_index_count; }
    Vector3* get_position(Vector3* out, u32 i) override;
    u16 get_index(u32 i) override { return i < m_index_count ? m_indices[i] : 0; }
    cMaterial* get_material() override { return m_material; }
    void set_material(cMaterial* m) override { m_material = m; }
    void set_flags(u32 flags) override { m_flags = flags; }
    u32 get_flags() override { return m_flags; }

    // Brings the bounding sphere up to date: the centre is the mean of the positions and the
    // radius the largest distance of a position from the buffer's origin (not the centre).
    void compute_bounds();
    const Vector3& centre() const { return m_centre; }
    f32 radius() const { return m_radius; }

    // Whether every index names a vertex of the buffer (cached until the indices change).
    bool indices_valid();

    u32 primitive() const { return m_primitive; }
    const VertexLayout& layout() const { return m_layout; }
    const f32* vertices() const { return m_vertices; }
    const u16* indices() const { return m_indices; }
    u32 index_count() const { return m_index_count; }
    u32 vertex_count() const { return m_vertex_count; }

  private:
    f32* vertex(u32 i) { return i < m_vertex_count ? m_vertices + size_t(i) * m_layout.stride : nullptr; }

    u32 m_primitive;
    u32 m_flags;
    u32 m_vertex_count;
    u32 m_index_count;
    u32 m_added = 0;
    u16* m_indices = nullptr;
    f32* m_vertices = nullptr;
    VertexLayout m_layout;
    u8 m_bounds_dirty = 1;
    u8 m_index_state = 0; // 0 unchecked, 1 valid, 2 an index past the vertices
    bool m_ok = false;
    bool m_overrun_logged = false;
    Vector3 m_centre;
    f32 m_radius = 0.0f;
    cMaterial* m_material = nullptr;
};
