// The vertex buffer's layouts, writers, indices and bounds; materials and lights as records.
#include "engine/render/d3d_light.h"
#include "engine/render/d3d_material.h"
#include "engine/render/d3d_vertex_buffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {
u32 word_at(const cD3DVertexBuffer& vb, u32 vertex, i32 offset) {
    u32 w;
    std::memcpy(&w, vb.vertices() + size_t(vertex) * vb.layout().stride + offset, 4);
    return w;
}
} // namespace

TEST(VertexLayout, OffsetsFollowTheFormatFlags) {
    struct Case {
        u32 format;
        bool pretransformed;
        int stride, weights, normal, diffuse, tex, sets;
    } cases[] = {
        {0x301, false, 9, 0, 3, 6, 7, 1},    // normal, diffuse, one set
        {0x222, false, 12, 2, 5, -1, 8, 2},  // two weights, normal, two sets
        {0x101, false, 6, 0, -1, 3, 4, 1},   // diffuse, one set
        {0x001, false, 5, 0, -1, -1, 3, 1},  // one set only
        {0x100, false, 4, 0, -1, 3, -1, 0},  // diffuse only (line lists)
        {0x331, true, 10, 0, 4, 7, 8, 1},    // screen space drops the weights
        {0x008, false, 19, 0, -1, -1, 3, 8}, // eight sets
        {0x00f, false, 19, 0, -1, -1, 3, 8}, // more sets than there can be: eight
        {0x030, false, 6, 3, -1, -1, -1, 0}, // three weights
    };
    for (const Case& c : cases) {
        VertexLayout l = vertex_layout(c.format, c.pretransformed);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(l.stride, c.stride);
        EXPECT_EQ(l.weights, c.weights);
        EXPECT_EQ(l.normal, c.normal);
        EXPECT_EQ(l.diffuse, c.diffuse);
        EXPECT_EQ(l.tex, c.tex);
        EXPECT_EQ(l.tex_sets, c.sets);
        EXPECT_EQ(l.position_size, c.pretransformed ? 4 : 3);
    }
}

TEST(VertexBuffer, WritersStoreAtTheirOffsets) {
    cD3DVertexBuffer vb(PRIM_TRIANGLES, 3, 0x222, 3, 0);
    ASSERT_TRUE(vb.ok());
    vb.set_position(1, 1, 2, 3);
    vb.set_weight(1, 0.25f, 0);
    vb.set_weight(1, 0.5f, 1);
    vb.set_weight(1, 0.75f, 2); // only two weights: dropped
    vb.set_normal(1, 0, 1, 0);
    vb.set_uv(1, 0.1f, 0.2f, 0);
    vb.set_uv(1, 0.3f, 0.4f, 1);
    vb.set_uv(1, 9, 9, 2);       // no third set
    vb.set_color(1, 1, 1, 1, 1); // no diffuse in this format: nothing written
    const f32* v = vb.vertices() + 12;
    const f32 expect[12] = {1, 2, 3, 0.25f, 0.5f, 0, 1, 0, 0.1f, 0.2f, 0.3f, 0.4f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(v[i], expect[i]) << i;
    // Vertices 0 and 2 stay zero.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(vb.vertices()[i], 0.0f);
    // A vertex past the end is not written.
    vb.set_position(3, 5, 5, 5);
    vb.set_normal(100, 1, 1, 1);
    Vector3 p;
    EXPECT_EQ(vb.get_position(&p, 3)->x, 0.0f);
}

TEST(VertexBuffer, ColoursPackTruncatedAndUnclamped) {
    cD3DVertexBuffer vb(PRIM_LINES, 2, VB_DIFFUSE, 2, 0);
    vb.set_color(0, 1, 0.5f, 0, 1);
    EXPECT_EQ(word_at(vb, 0, 3), 0xffff7f00u);
    EXPECT_EQ(pack_argb(0.2f, 0.4f, 0.6f, 0.5f), 0x7f336699u);
    // A negative red spills into the alpha bits, as the packing always did.
    EXPECT_EQ(pack_argb(-0.5f, 0.5f, 1.0f, 1.0f), 0xff817fffu);
}

TEST(VertexBuffer, ScreenSpacePositionsTakeMidDepth) {
    cD3DVertexBuffer vb(PRIM_TRIANGLE_STRIP, 4, VB_DIFFUSE | 1, 4, VB_PRETRANSFORMED);
    vb.set_position(2, 10, 20, 7);
    const f32* v = vb.vertices() + 2 * vb.layout().stride;
    EXPECT_EQ(v[0], 10.0f);
    EXPECT_EQ(v[1], 20.0f);
    EXPECT_EQ(v[2], 0.5f);
    EXPECT_EQ(v[3], 2.0f);
}

TEST(VertexBuffer, BoundsAreTheMeanAndTheReachFromTheOrigin) {
    cD3DVertexBuffer vb(PRIM_LINES, 2, 0, 2, 0);
    vb.set_position(0, 1, 0, 0);
    vb.set_position(1, 3, 0, 0);
    vb.compute_bounds();
    EXPECT_FLOAT_EQ(vb.centre().x, 2.0f);
    EXPECT_FLOAT_EQ(vb.radius(), 3.0f);
    // Recomputed only after a position changed.
    vb.set_position(1, 0, 4, 0);
    vb.compute_bounds();
    EXPECT_FLOAT_EQ(vb.centre().x, 0.5f);
    EXPECT_FLOAT_EQ(vb.centre().y, 2.0f);
    EXPECT_FLOAT_EQ(vb.radius(), 4.0f);
    // No vertices: an empty sphere, no division by zero.
    cD3DVertexBuffer empty(PRIM_TRIANGLES, 0, 0, 0, 0);
    empty.compute_bounds();
    EXPECT_EQ(empty.radius(), 0.0f);
}

TEST(VertexBuffer, IndicesStopAtTheCountAndAreCheckedAgainstTheVertices) {
    cD3DVertexBuffer vb(PRIM_TRIANGLES, 3, 0, 3, 0);
    EXPECT_EQ(vb.add_index(0), 1u);
    EXPECT_EQ(vb.add_index(1), 2u);
    EXPECT_EQ(vb.add_index(2), 3u);
    EXPECT_TRUE(vb.indices_valid());
    // One index too many is refused; the array is not overrun.
    EXPECT_EQ(vb.add_index(7), 3u);
    EXPECT_EQ(vb.get_index(2), 2u);
    EXPECT_EQ(vb.get_index(3), 0u);
    // Refilling from the start: an index naming no vertex makes the buffer undrawable.
    vb.clear_indices();
    vb.add_index(0);
    vb.add_index(3);
    EXPECT_FALSE(vb.indices_valid());
    vb.clear_indices();
    vb.add_index(2);
    vb.add_index(1);
    vb.add_index(0);
    EXPECT_TRUE(vb.indices_valid());
}

TEST(VertexBuffer, FlagsAndMaterial) {
    cD3DVertexBuffer vb(PRIM_TRIANGLES, 3, 0, 3, VB_UNLIT);
    EXPECT_EQ(vb.get_flags(), VB_UNLIT);
    vb.set_flags(VB_NO_SORT);
    EXPECT_EQ(vb.get_flags(), VB_NO_SORT);
    EXPECT_EQ(vb.get_material(), nullptr);
    auto* m = new cD3DMaterial(nullptr, 1);
    vb.set_material(m); // owned and deleted with the buffer (the sanitizer build checks)
    EXPECT_EQ(vb.get_material(), m);
}

TEST(Material, DefaultsStagesAndTransparency) {
    cD3DMaterial none(nullptr, 0);
    EXPECT_EQ(none.stage_count(), 1u);
    EXPECT_FALSE(none.is_transparent());
    none.set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    EXPECT_FALSE(none.is_transparent()); // no texture: never transparent
    EXPECT_EQ(none.get_texture(0), nullptr);

    cD3DMaterial one(nullptr, 1);
    EXPECT_FALSE(one.is_transparent());
    Vector3 c;
    EXPECT_EQ(one.get_color(&c)->x, 1.0f);
    EXPECT_EQ(one.get_alpha(), 1.0f);
    EXPECT_EQ(one.stage(0).src, BLEND_ONE);
    EXPECT_EQ(one.stage(0).dest, BLEND_ZERO);
    EXPECT_EQ(one.stage(0).op, 3u);
    EXPECT_EQ(one.stage(0).arg1, 4u);
    EXPECT_EQ(one.stage(0).arg2, 1u);
    one.set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    EXPECT_TRUE(one.is_transparent());
    one.set_blend(0, BLEND_ONE, BLEND_ONE);
    EXPECT_TRUE(one.is_transparent());
    // Stages and textures past the counts are ignored.
    one.set_blend(5, BLEND_ZERO, BLEND_ZERO);
    one.set_texture(3, reinterpret_cast<cTexture*>(&one));
    EXPECT_EQ(one.get_texture(3), nullptr);

    cD3DMaterial three(nullptr, 3);
    EXPECT_EQ(three.stage_count(), 3u);
    EXPECT_EQ(three.get_flag(), 0);
    three.set_flag();
    EXPECT_EQ(three.get_flag(), 1);
    three.clear_flag();
    EXPECT_EQ(three.get_flag(), 0);
}

TEST(Material, DeviceCodeTables) {
    const u32 factors[11] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11};
    for (u32 i = 0; i < 11; ++i) EXPECT_EQ(blend_factor(i), factors[i]);
    EXPECT_EQ(texture_op(0), 1u);   // disable
    EXPECT_EQ(texture_op(3), 4u);   // modulate
    EXPECT_EQ(texture_op(23), 24u); // dot product
    EXPECT_EQ(texture_op(24), 0u);
    EXPECT_EQ(texture_arg(4), 2u); // texture
    EXPECT_EQ(texture_arg(1), 0u); // diffuse
    EXPECT_EQ(texture_arg(0), 1u); // current
}

TEST(Light, DefaultsAndCones) {
    cD3DLight p(LIGHT_POINT);
    EXPECT_EQ(p.get_type(), LIGHT_POINT);
    LightRecord* r = p.record();
    EXPECT_EQ(r->type, DLIGHT_POINT);
    EXPECT_NEAR(r->range, 1.8446744e19f, 1e13f);
    EXPECT_EQ(r->attenuation[0], 1.0f);
    EXPECT_EQ(r->falloff, 1.0f);
    EXPECT_EQ(r->diffuse[0], 1.0f);
    EXPECT_EQ(r->diffuse[3], 0.0f);
    Vector3 v;
    EXPECT_EQ(p.get_direction(&v)->z, 1.0f);
    EXPECT_EQ(p.get_position(&v)->x, 0.0f);

    cD3DLight s(LIGHT_DIRECTIONAL);
    s.set_type(7);
    EXPECT_EQ(s.get_type(), LIGHT_DIRECTIONAL);
    s.set_inner_angle(0.5f);
    EXPECT_EQ(s.get_type(), LIGHT_SPOT);
    s.set_outer_angle(0.2f);
    EXPECT_EQ(s.get_outer_angle(), 0.5f);
    cD3DLight t(LIGHT_SPOT);
    t.set_outer_angle(0.5f);
    t.set_inner_angle(0.8f);
    EXPECT_EQ(t.get_outer_angle(), 0.8f);
    cD3DLight u(LIGHT_POINT);
    u.get_inner_angle();
    EXPECT_EQ(u.get_type(), LIGHT_SPOT);
    // Position and direction reach the record when it is taken.
    Vector3 pos{1, 2, 3}, dir{0, -1, 0};
    u.set_position(&pos);
    u.set_direction(&dir);
    EXPECT_EQ(u.record()->position.y, 2.0f);
    EXPECT_EQ(u.record()->direction.y, -1.0f);
    Vector3 col{0.5f, 0.25f, 1};
    u.set_color(&col);
    EXPECT_EQ(u.get_color(&v)->y, 0.25f);
    EXPECT_EQ(u.record()->diffuse[3], 0.0f);
}
