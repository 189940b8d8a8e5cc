// The textured quad over the test font: its 8 vertices and 12 indices, both faces, texture
// coordinates inside the glyph and clamped, its size in half line heights, its material, and
// the quad that draws nothing.
#include "engine/render/material.h"
#include "screen_fixture.h"
#include "screens/textured_quad.h"

namespace {
using QuadTest = ScreenTest;

cRecordingVertexBuffer* buffer_of(cTexturedQuad& q) {
    return dynamic_cast<cRecordingVertexBuffer*>(q.vertex_buffer);
}
} // namespace

TEST_F(QuadTest, GeometryOfAGlyph) {
    const Vector3 teal(0.1f, 0.6f, 0.6f);
    cTexturedQuad q('A', g_gui_font, &teal);
    cRecordingVertexBuffer* vb = buffer_of(q);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->primitive, PRIM_TRIANGLES);
    EXPECT_EQ(vb->format, VB_NORMAL | VB_DIFFUSE | 1u);
    EXPECT_TRUE(vb->flags & VB_CLAMP_UV);
    ASSERT_EQ(vb->get_vertex_count(), 8u);
    EXPECT_EQ(vb->indices, (std::vector<u16>{0, 1, 2, 2, 3, 0, 5, 6, 7, 4, 5, 7}));

    // Line 12: the glyph 6 x 10 with one row above and an advance of 8.
    const f32 L = 12, hw = 6 / L, hh = 10 / L, cx = 8 / L, cy = 1 - hh - 2 / L;
    EXPECT_FLOAT_EQ(q.advance, 8 / L);
    EXPECT_FLOAT_EQ(q.size.x, hw);
    EXPECT_FLOAT_EQ(q.size.y, hh);
    // The font bitmap: glyph cells 7 wide from character 32, 12 rows high.
    const f32 tw = 7 * 95, th = 12, u0 = (('A' - 32) * 7) / tw, v0 = 1 / th, du = 6 / tw, dv = 10 / th;
    struct Corner {
        f32 x, y, u, v;
    };
    const Corner front[4] = {{cx - hw, cy + hh, u0, v0},
                             {cx + hw, cy + hh, u0 + du, v0},
                             {cx + hw, cy - hh, u0 + du, v0 + dv},
                             {cx - hw, cy - hh, u0, v0 + dv}};
    for (u32 i = 0; i < 8; ++i) {
        const Corner& c = front[i < 4 ? i : 7 - i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(vb->positions[i][0], c.x, 1e-6);
        EXPECT_NEAR(vb->positions[i][1], c.y, 1e-6);
        EXPECT_EQ(vb->positions[i][2], 0);
        EXPECT_NEAR(vb->uvs[i][0], c.u, 1e-6);
        EXPECT_NEAR(vb->uvs[i][1], c.v, 1e-6);
        EXPECT_EQ(vb->normals[i], (Rgb{0, 0, i < 4 ? 1.0f : -1.0f}));
        EXPECT_EQ(vb->colours[i], (std::array<f32, 4>{0.1f, 0.6f, 0.6f, 1}));
    }
    // The line's top at height 1, less the row above the glyph.
    EXPECT_NEAR(vb->positions[0][1], 1 - 2 / L, 1e-6);

    auto* m = dynamic_cast<cRecordingMaterial*>(vb->get_material());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->textures[0], g_gui_font->normal);
    EXPECT_EQ(m->blends, (std::vector<std::array<u32, 3>>{{0, BLEND_SRCALPHA, BLEND_INVSRCALPHA}}));
    EXPECT_EQ(m->colour, (Rgb{0.1f, 0.6f, 0.6f}));
    EXPECT_EQ(m->alpha, 1.0f);
}

TEST_F(QuadTest, BothFacesTurnTheSameWayAroundOppositeNormals) {
    cTexturedQuad q('W', g_gui_font, nullptr);
    cRecordingVertexBuffer* vb = buffer_of(q);
    ASSERT_NE(vb, nullptr);
    // Each triangle's winding (z of its cross product) agrees with its face's normal.
    for (u32 t = 0; t < 4; ++t) {
        const Rgb& a = vb->positions[vb->indices[3 * t]];
        const Rgb& b = vb->positions[vb->indices[3 * t + 1]];
        const Rgb& c = vb->positions[vb->indices[3 * t + 2]];
        const f32 z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        const f32 nz = vb->normals[vb->indices[3 * t]][2];
        EXPECT_LT(z * nz, 0) << t; // clockwise seen from the side the normal points to
    }
    EXPECT_EQ(q.colour.x, 1); // a null colour is white
    EXPECT_EQ(q.colour.y, 1);
    EXPECT_EQ(q.colour.z, 1);
}

TEST_F(QuadTest, WithoutAGlyphItDrawsNothing) {
    cTexturedQuad none(200, g_gui_font, nullptr); // the test font stops at 126
    EXPECT_EQ(none.vertex_buffer, nullptr);
    EXPECT_EQ(none.character, static_cast<i32>(static_cast<signed char>(200)));
    cTexturedQuad no_font('A', nullptr, nullptr);
    EXPECT_EQ(no_font.vertex_buffer, nullptr);
    display->reset_log();
    none.draw(0);
    no_font.draw(0);
    EXPECT_TRUE(display->draws.empty());

    cTexturedQuad a('A', g_gui_font, nullptr);
    a.draw(0);
    ASSERT_EQ(display->draws.size(), 1u);
    EXPECT_EQ(display->draws[0].buffer, a.vertex_buffer);
}
