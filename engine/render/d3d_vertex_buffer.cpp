// The display's vertex buffer: layout, writers, indices and bounds.
#include "engine/render/d3d_vertex_buffer.h"

#include "engine/platform/application.h"
#include "engine/render/material.h"

#include <cmath>
#include <cstring>
#include <new>

// Lays out vertices as packed floats, lets callers fill them part by part, and keeps index
// validity and a bounding sphere on demand. The layout worked out here is fixed at construction,
// and the writers use its offsets to find each part. Writing a position marks the bounds stale and
// adding an index drops the cached validity, so compute_bounds and indices_valid rescan only after
// such a change. Both depend on the arrays having been allocated, so ok() comes first.
VertexLayout vertex_layout(u32 format_flags, bool pretransformed) {
    VertexLayout l;
    u32 n = 0;
    if (pretransformed) {
        l.position_size = 4;
        n = 4;
    } else {
        l.position_size = 3;
        n = 3;
        l.weights = u8((format_flags & VB_WEIGHTS_MASK) >> 4);
        n += l.weights;
    }
    if (format_flags & VB_NORMAL) {
        l.normal = i8(n);
        n += 3;
    }
    if (format_flags & VB_DIFFUSE) {
        l.diffuse = i8(n);
        n += 1;
    }
    u32 sets = format_flags & VB_TEXSETS_MASK;
    if (sets > 8) sets = 8;
    l.tex_sets = u8(sets);
    if (sets) {
        l.tex = i8(n);
        n += 2 * sets;
    }
    // With no weights, a normal, a diffuse colour and two texture sets start at 3, 6 and 7, giving
    // a stride of 11 floats.
    l.stride = u8(n);
    return l;
}

// A component of 0.5 becomes 127, since 127.5 loses its fraction.
u32 pack_argb(f32 r, f32 g, f32 b, f32 a) {
    // Truncated toward zero as integers, then combined bit-wise without masking.
    i32 ri = i32(r * 255.0f), gi = i32(g * 255.0f), bi = i32(b * 255.0f), ai = i32(a * 255.0f);
    return (u32(ai) << 24) | (u32(ri) << 16) | (u32(gi) << 8) | u32(bi);
}

cD3DVertexBuffer::cD3DVertexBuffer(u32 primitive, u32 vertex_count, u32 format_flags, u32 index_count,
                                   u32 create_flags)
    : m_primitive(primitive), m_flags(create_flags), m_vertex_count(vertex_count), m_index_count(index_count),
      m_layout(vertex_layout(format_flags, (create_flags & VB_PRETRANSFORMED) != 0)) {
    // Zero-filled, so slots not yet added name vertex 0 and still count in indices_valid.
    m_indices = new (std::nothrow) u16[index_count ? index_count : 1]();
    m_vertices = new (std::nothrow) f32[size_t(vertex_count) * m_layout.stride + 1]();
    m_ok = m_indices && m_vertices;
}

cD3DVertexBuffer::~cD3DVertexBuffer() {
    // The buffer owns the material it holds at this point.
    delete m_material;
    delete[] m_indices;
    delete[] m_vertices;
}

void cD3DVertexBuffer::set_position(u32 i, f32 x, f32 y, f32 z) {
    f32* v = vertex(i);
    if (!v) return;
    v[0] = x;
    v[1] = y;
    if (m_layout.position_size == 4) {
        // Screen-space vertices sit at mid depth with w 0.5; the given z is not used.
        v[2] = 0.5f;
        v[3] = 2.0f;
    } else {
        v[2] = z;
    }
    m_bounds_dirty = 1;
}

void cD3DVertexBuffer::set_color(u32 i, f32 r, f32 g, f32 b, f32 a) {
    f32* v = vertex(i);
    if (!v || m_layout.diffuse < 0) return;
    u32 c = pack_argb(r, g, b, a);
    // Copies the bits unchanged; assigning c to the float would convert its value and lose the
    // packed bytes.
    std::memcpy(v + m_layout.diffuse, &c, sizeof c);
}

void cD3DVertexBuffer::set_normal(u32 i, f32 x, f32 y, f32 z) {
    f32* v = vertex(i);
    if (!v || m_layout.normal < 0) return;
    v += m_layout.normal;
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void cD3DVertexBuffer::set_uv(u32 i, f32 u, f32 v_, u32 set) {
    f32* v = vertex(i);
    if (!v || set >= m_layout.tex_sets) return;
    // Each set takes two floats, so set 1 starts two past set 0.
    v += m_layout.tex + 2 * set;
    v[0] = u;
    v[1] = v_;
}

void cD3DVertexBuffer::set_weight(u32 i, f32 w, u32 k) {
    f32* v = vertex(i);
    if (!v || k >= m_layout.weights) return;
    v[m_layout.position_size + k] = w;
}

// Returns the number added so far. After clear_indices, new indices overwrite from slot 0, while
// later slots keep their old values.
u32 cD3DVertexBuffer::add_index(u16 index) {
    if (m_added >= m_index_count) {
        if (!m_overrun_logged)
            cLog::printf(g_app ? g_app->log : nullptr,
                         "Vertex buffer: more indices than its %u were added; the rest are ignored\n",
                         m_index_count);
        m_overrun_logged = true;
        return m_added;
    }
    m_indices[m_added] = index;
    m_index_state = 0;
    return ++m_added;
}

Vector3* cD3DVertexBuffer::get_position(Vector3* out, u32 i) {
    f32* v = vertex(i);
    *out = v ? Vector3{v[0], v[1], v[2]} : Vector3{};
    return out;
}

void cD3DVertexBuffer::compute_bounds() {
    if (!m_bounds_dirty) return;
    m_bounds_dirty = 0;
    if (m_vertex_count == 0) {
        // No positions: an empty sphere at the origin.
        m_centre = Vector3{};
        m_radius = 0.0f;
        return;
    }
    // Doubles limit the rounding error when many positions are summed.
    f64 sx = 0, sy = 0, sz = 0;
    f32 r2 = 0.0f;
    for (u32 i = 0; i < m_vertex_count; ++i) {
        const f32* v = m_vertices + size_t(i) * m_layout.stride;
        sx += v[0];
        sy += v[1];
        sz += v[2];
        f32 d = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        // Comparing squares leaves a single square root for the end. Positions (1,0,0) and (3,0,0)
        // give centre (2,0,0) and radius 3.
        if (d > r2) r2 = d;
    }
    m_centre = Vector3{f32(sx / m_vertex_count), f32(sy / m_vertex_count), f32(sz / m_vertex_count)};
    m_radius = std::sqrt(r2);
}

bool cD3DVertexBuffer::indices_valid() {
    if (m_index_state == 0) {
        // Assumes valid until an index disproves it, so a buffer without indices passes.
        m_index_state = 1;
        for (u32 i = 0; i < m_index_count; ++i)
            if (m_indices[i] >= m_vertex_count) {
                m_index_state = 2;
                break;
            }
    }
    return m_index_state == 1;
}
