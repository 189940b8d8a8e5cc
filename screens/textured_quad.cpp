// The textured quad: one font glyph as a two-sided square in 3D.
#include "screens/textured_quad.h"

#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "gui/font.h"

namespace {
// Top left, top right, bottom right, bottom left, with their texture coordinates.
constexpr Vector3 CORNERS[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
constexpr Vector2 CORNER_UVS[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr Vector3 FRONT(0, 0, 1);
constexpr Vector3 BACK(0, 0, -1);
} // namespace

// With no font, glyph, texture or usable size the constructor returns before build_geometry, so no
// buffer is created and nothing is drawn.
cTexturedQuad::cTexturedQuad(i32 ch, cFont* font, const Vector3* c)
    : character(static_cast<i32>(static_cast<signed char>(ch))), colour(c ? *c : Vector3(1, 1, 1)) {
    if (!font) return;
    const Glyph* g = nullptr;
    // The lookup uses the unsigned code, while character keeps the signed one: 200 is looked up as
    // 200 but stored as -56.
    cTexture* t = font->get_glyph(static_cast<u8>(ch), &g);
    const f32 L = static_cast<f32>(font->line_height());
    if (!g || !t || L <= 0) return;
    const f32 tw = static_cast<f32>(t->get_width()), th = static_cast<f32>(t->get_height());
    if (tw <= 0 || th <= 0) return;
    const f32 w = g->w, h = g->h, top = g->top, a = static_cast<f32>(g->advance());
    // Texture coordinates are fractions of the whole texture: x 64 in a width of 256 gives 0.25.
    u_left = g->x / tw;
    v_top = (g->y + top) / th;
    du = w / tw;
    dv = h / th;
    // The corners run from -1 to 1, so a glyph as tall as the line is 2 units high.
    size = Vector3(w / L, h / L, 1);
    // Puts the left edge at (a - w) / L and the upper edge at 1 - 2 * top / L, so a glyph with top
    // 0 touches y = 1.
    glyph_offset = Vector3(a / L, 1 - h / L - 2 * top / L, 0);
    advance = a / L;
    texture = t;
    build_geometry();
}

cTexturedQuad::~cTexturedQuad() {
    delete vertex_buffer; // and with it its material
}

void cTexturedQuad::build_geometry() {
    if (!g_display) return;
    cVertexBuffer* vb = g_display->create_vertex_buffer(PRIM_TRIANGLES, VERTEX_COUNT,
                                                        VB_NORMAL | VB_DIFFUSE | 1, INDEX_COUNT, VB_CLAMP_UV);
    if (!vb) return;
    if (cMaterial* m = g_display->create_material(1)) {
        m->set_texture(0, texture);
        m->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
        m->set_color(&colour);
        m->set_alpha(1.0f);
        vb->set_material(m);
    }
    for (u32 i = 0; i < VERTEX_COUNT; ++i) {
        const Corner c = corner(i);
        vb->set_position(i, c.position.x, c.position.y, c.position.z);
        vb->set_normal(i, c.normal.x, c.normal.y, c.normal.z);
        vb->set_color(i, colour.x, colour.y, colour.z, 1.0f);
        vb->set_uv(i, c.u, c.v, 0);
    }
    vb->clear_indices();
    for (u16 index : INDICES) vb->add_index(index);
    vb->end_indices();
    // The quad now owns the buffer, and the destructor deletes it.
    vertex_buffer = vb;
}

cTexturedQuad::Corner cTexturedQuad::corner(u32 i) const {
    // Vertices 4 to 7 take corners 3, 2, 1, 0: the same square in reverse order, so that the back
    // has the opposite winding.
    const u32 k = (i < 4 ? i : 7 - i) & 3;
    Corner c;
    c.position = Vector3(size.x * CORNERS[k].x + glyph_offset.x, size.y * CORNERS[k].y + glyph_offset.y,
                         size.z * CORNERS[k].z + glyph_offset.z);
    c.normal = i < 4 ? FRONT : BACK;
    c.u = u_left + du * CORNER_UVS[k].x;
    c.v = v_top + dv * CORNER_UVS[k].y;
    return c;
}

void cTexturedQuad::draw(u32 flags) {
    (void)flags;
    if (vertex_buffer && g_display) g_display->draw_vertex_buffer(vertex_buffer);
}
