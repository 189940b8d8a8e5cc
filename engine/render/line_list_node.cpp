// Line-list node: 2N points in a line-list vertex buffer, never lit.
#include "engine/render/line_list_node.h"

#include "engine/render/display.h"
#include "engine/render/vertex_buffer.h"

#include <new>

// Keeps line segments as points in memory and draws them from a vertex buffer. The constructor
// writes the index list once, with points 2i and 2i + 1 for segment i. Changed points show only
// after update_vertices has copied them to the buffer that draw sends.
cLineListNode::cLineListNode(u32 segments, u32 create_flags) {
    const u64 n = static_cast<u64>(segments) * 2;
    // 32768 segments use indices 0 to 65535; one more leaves the node empty, with a segment count
    // of 0.
    if (n > 65536) return; // 16-bit indices
    if (n) points = new (std::nothrow) LinePoint[n]();
    if (n && !points) return;
    segment_count = segments;
    // Without a display the points still exist and can be written, but updating and drawing do
    // nothing.
    if (!g_display) return;
    vertex_buffer = g_display->create_vertex_buffer(PRIM_LINES, static_cast<u32>(n), VB_DIFFUSE,
                                                    static_cast<u32>(n), create_flags | VB_UNLIT);
    if (!vertex_buffer) return;
    vertex_buffer->clear_indices();
    for (u32 i = 0; i < segments; ++i) {
        vertex_buffer->add_index(static_cast<u16>(2 * i));
        vertex_buffer->add_index(static_cast<u16>(2 * i + 1));
    }
    vertex_buffer->end_indices();
}

cLineListNode::~cLineListNode() {
    delete[] points;
    delete vertex_buffer;
}

void cLineListNode::update_vertices() {
    if (!vertex_buffer) return;
    for (u32 k = 0; k < segment_count * 2; ++k) {
        const LinePoint& p = points[k];
        vertex_buffer->set_position(k, p.position.x, p.position.y, p.position.z);
        vertex_buffer->set_color(k, p.colour.x, p.colour.y, p.colour.z, 1.0f);
    }
}

void cLineListNode::draw(u32 flags) {
    (void)flags;
    if (vertex_buffer && g_display) g_display->draw_vertex_buffer(vertex_buffer);
}
