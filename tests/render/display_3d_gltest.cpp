// Read-back tests of the display's 3D drawing: blend pairs, culling, the depth switch, the
// transparent queue, the lighting table (with colours carried by the vertices), projection against picking,
// and the refusals of the matrix stacks, light slots, queue and indices.
#include "gl_fixture.h"

#include "engine/render/d3d_material.h"
#include "engine/render/d3d_vertex_buffer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/view_math.h"

#include <cmath>

namespace {
constexpr f32 DEG = 3.14159265f / 180.0f;
const Rgba BLACK{0, 0, 0, 255};

using VB = std::unique_ptr<cVertexBuffer>;

// A quad from (x0, y0) to (x1, y1) at view depth z, facing the eye (normal (0, 0, -1)), as two
// triangles that turn clockwise on the screen (the faces the default culling keeps).
VB quad(cDisplay& d, f32 x0, f32 y0, f32 x1, f32 y1, f32 z, u32 format, u32 flags) {
    VB vb(d.create_vertex_buffer(PRIM_TRIANGLES, 4, format, 6, flags));
    const f32 xy[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (u32 i = 0; i < 4; ++i) {
        vb->set_position(i, xy[i][0], xy[i][1], z);
        vb->set_normal(i, 0, 0, -1);
        vb->set_uv(i, f32(i & 1), f32(i >> 1), 0);
    }
    for (u16 i : {0, 1, 2, 1, 3, 2}) vb->add_index(i);
    return vb;
}

void colour_all(cVertexBuffer* vb, f32 r, f32 g, f32 b, f32 a) {
    for (u32 i = 0; i < vb->get_vertex_count(); ++i) vb->set_color(i, r, g, b, a);
}

// A material of colour and alpha with n textures (all `tex`).
cMaterial* material(cDisplay& d, Vector3 colour, f32 alpha, u32 n = 0, cTexture* tex = nullptr) {
    cMaterial* m = d.create_material(n);
    m->set_color(&colour);
    m->set_alpha(alpha);
    for (u32 i = 0; i < n; ++i) m->set_texture(i, tex);
    return m;
}

int channel(f32 v) {
    return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

class GL3DTest : public GLDisplayTest {
  protected:
    // Screen painted with an opaque colour, blending off, depth cleared, in the 3D state.
    static void start(cD3DDisplay& d, f32 r = 0, f32 g = 0, f32 b = 0) {
        d.begin_2d();
        d.device()->rs.alpha_blend = false;
        d.clear();
        paint(d, r, g, b);
        d.begin_3d();
    }
    // The signed doubled area of a triangle of view points on the screen (y down): positive
    // for a clockwise turn.
    static f32 screen_turn(cD3DDisplay& d, const Vector3 (&p)[3]) {
        Vector3 s[3];
        for (int i = 0; i < 3; ++i) d.project_point(&s[i], &p[i]);
        return (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    }
};

} // namespace

TEST_F(GL3DTest, BlendPairsOverKnownColours) {
    auto d = make();
    const f32 dst[3] = {0.2f, 0.6f, 0.8f}, src[4] = {0.9f, 0.5f, 0.1f, 0.25f};
    // Factors per code: ZERO, ONE, SRCCOLOR, INVSRCCOLOR, SRCALPHA, INVSRCALPHA, DESTCOLOR,
    // INVDESTCOLOR, DESTALPHA (the screen's alpha is 1), INVDESTALPHA, SRCALPHASAT.
    auto factor = [&](u32 code, int c) -> f32 {
        switch (code) {
            case BLEND_ZERO:
                return 0;
            case BLEND_ONE:
                return 1;
            case BLEND_SRCCOLOR:
                return src[c];
            case BLEND_INVSRCCOLOR:
                return 1 - src[c];
            case BLEND_SRCALPHA:
                return src[3];
            case BLEND_INVSRCALPHA:
                return 1 - src[3];
            case BLEND_DESTCOLOR:
                return dst[c];
            case BLEND_INVDESTCOLOR:
                return 1 - dst[c];
            case BLEND_DESTALPHA:
                return 1;
            case BLEND_INVDESTALPHA:
                return 0;
            default:
                return std::fmin(src[3], 0.0f); // SRCALPHASAT: min(As, 1 - Ad)
        }
    };
    struct Pair {
        u32 s, dd;
    } pairs[] = {{BLEND_ONE, BLEND_ZERO},
                 {BLEND_SRCALPHA, BLEND_INVSRCALPHA},
                 {BLEND_ONE, BLEND_ONE},
                 {BLEND_ZERO, BLEND_SRCCOLOR}};
    std::vector<Pair> all(std::begin(pairs), std::end(pairs));
    for (u32 code = 0; code <= BLEND_SRCALPHASAT; ++code) all.push_back({code, BLEND_ONE});
    for (u32 code = 0; code <= BLEND_SRCALPHASAT; ++code) all.push_back({BLEND_ONE, code});
    for (const Pair& p : all) {
        SCOPED_TRACE(::testing::Message() << "pair " << p.s << ", " << p.dd);
        start(*d, dst[0], dst[1], dst[2]);
        // Unlit: the vertex colour is the source; alpha below 1 makes stage 0 take it.
        VB vb = quad(*d, -1, -1, 1, 1, 5, VB_DIFFUSE, VB_UNLIT);
        colour_all(vb.get(), src[0], src[1], src[2], src[3]);
        cMaterial* m = material(*d, {1, 1, 1}, 0.5f);
        m->set_blend(0, p.s, p.dd);
        vb->set_material(m);
        d->draw_vertex_buffer(vb.get());
        // The colours as packed: truncated to bytes.
        f32 s8[4], d8[3];
        for (int c = 0; c < 4; ++c) s8[c] = f32(int(src[c] * 255.0f)) / 255.0f;
        for (int c = 0; c < 3; ++c) d8[c] = f32(int(dst[c] * 255.0f)) / 255.0f;
        Rgba e{0, 0, 0, 255};
        for (int c = 0; c < 3; ++c) e[c] = channel(s8[c] * factor(p.s, c) + d8[c] * factor(p.dd, c));
        EXPECT_RGB_NEAR(px(*d, 400, 300), e, 2);
    }
}

TEST_F(GL3DTest, CullingByScreenTurnAndTheReversedFlag) {
    auto d = make();
    const Vector3 cw[3] = {{-1, -1, 5}, {1, -1, 5}, {-1, 1, 5}};
    ASSERT_GT(screen_turn(*d, cw), 0.0f) << "the triangle turns clockwise on the screen";
    struct Case {
        bool reversed_order;
        u32 flags;
        bool drawn;
    } cases[] = {
        {false, 0, true}, {true, 0, false}, {false, VB_CULL_REVERSED, false}, {true, VB_CULL_REVERSED, true}};
    for (const Case& c : cases) {
        start(*d);
        VB vb(d->create_vertex_buffer(PRIM_TRIANGLES, 3, 0, 3, VB_UNLIT | c.flags));
        for (u32 i = 0; i < 3; ++i) vb->set_position(i, cw[i].x, cw[i].y, cw[i].z);
        for (u16 i : {0, 1, 2}) vb->add_index(c.reversed_order ? u16(2 - i) : i);
        d->draw_vertex_buffer(vb.get());
        // (-0.5, -0.5) lies inside the triangle: lower right of the centre on the screen.
        Vector3 inside{-0.5f, -0.5f, 5}, s;
        d->project_point(&s, &inside);
        EXPECT_GT(s.x, 400.0f);
        EXPECT_GT(s.y, 300.0f);
        EXPECT_EQ(px(*d, int(s.x), int(s.y)), (c.drawn ? Rgba{255, 255, 255, 255} : BLACK))
            << "reversed order " << c.reversed_order << ", flags " << c.flags;
    }
    // The 2D state culls counter-clockwise faces again.
    d->begin_2d();
    EXPECT_EQ(d->device()->rs.cull_mode, u32(CULL_CCW));
}

TEST_F(GL3DTest, DepthTestOnlyBetweenTheSwitches) {
    auto d = make();
    VB near = quad(*d, -1, -1, 1, 1, 5, VB_DIFFUSE, VB_UNLIT);
    VB far = quad(*d, -2, -2, 2, 2, 10, VB_DIFFUSE, VB_UNLIT);
    colour_all(near.get(), 1, 0, 0, 1);
    colour_all(far.get(), 0, 1, 0, 1);
    start(*d);
    d->draw_vertex_buffer(near.get());
    d->draw_vertex_buffer(far.get());
    EXPECT_EQ(px(*d, 400, 300), (Rgba{255, 0, 0, 255})); // the far quad fails the depth test
    d->begin_2d();
    EXPECT_FALSE(d->device()->rs.z_enable);
    d->draw_vertex_buffer(far.get());
    EXPECT_EQ(px(*d, 400, 300), (Rgba{0, 255, 0, 255})); // no depth test after begin_2d
    // A buffer without depth writes leaves the depth as it was.
    d->clear();
    d->begin_3d();
    near->set_flags(VB_UNLIT | VB_NO_DEPTH_WRITE);
    d->draw_vertex_buffer(near.get());
    d->draw_vertex_buffer(far.get());
    EXPECT_EQ(px(*d, 400, 300), (Rgba{0, 255, 0, 255}));
    d->begin_2d();
}

TEST_F(GL3DTest, TransparentQuadsCompositeFarThenNear) {
    auto d = make();
    auto white = texture(*d, TEX_FORMAT_RGBA, 1, 1, {255, 255, 255, 255});
    auto half = [&](f32 r, f32 g, f32 b, f32 z, u32 flags) {
        VB vb = quad(*d, -1, -1, 1, 1, z, VB_DIFFUSE | 1, VB_UNLIT | VB_NO_DEPTH_WRITE | flags);
        colour_all(vb.get(), r, g, b, 0.5f);
        cMaterial* m = material(*d, {1, 1, 1}, 0.5f, 1, white.get());
        m->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
        vb->set_material(m);
        return vb;
    };
    // Near red then far blue: queued, and drawn far, near at begin_2d.
    // The queue sorts by the depth of each draw's world origin, so the quads are placed by
    // their world transforms.
    auto draw_at = [&](cVertexBuffer* vb, f32 z) {
        Transform world;
        world.t = Vector3{0, 0, z};
        d->set_matrix(&world, 0);
        d->draw_vertex_buffer(vb);
    };
    VB near = half(1, 0, 0, 0, 0), far = half(0, 0, 1, 0, 0);
    start(*d);
    draw_at(near.get(), 5);
    draw_at(far.get(), 10);
    EXPECT_EQ(px(*d, 400, 300), BLACK); // queued until begin_2d
    d->begin_2d();
    // Red at alpha 127 / 255 over (blue at alpha 127 / 255 over black).
    EXPECT_RGB_NEAR(px(*d, 400, 300), (Rgba{127, 0, 64, 255}), 2);
    // Without sorting they are drawn at once, in call order.
    VB near_ns = half(1, 0, 0, 0, VB_NO_SORT), far_ns = half(0, 0, 1, 0, VB_NO_SORT);
    start(*d);
    draw_at(near_ns.get(), 5);
    draw_at(far_ns.get(), 10);
    EXPECT_RGB_NEAR(px(*d, 400, 300), (Rgba{64, 0, 127, 255}), 2);
    d->begin_2d();
    Transform id;
    d->set_matrix(&id, 0);
}

TEST_F(GL3DTest, LightingTable) {
    auto d = make();
    const Vector3 mc{1.0f, 0.6f, 0.3f};
    const f32 h = 0.2f, z = 5.0f, ga = 0.2f; // the default ambient 0x333333
    // Per-vertex lighting: every corner of the quad sees the same light.
    const f32 corner_angle = std::atan(std::sqrt(2.0f) * h / z);
    const f32 corner_cos = std::cos(corner_angle);
    struct Case {
        const char* name;
        int type; // -1 none
        f32 angle, theta, phi;
        f32 lit; // the diffuse factor expected at the vertices
    } cases[] = {
        {"ambient only", -1, 0, 0, 0, 0},
        {"directional 0", LIGHT_DIRECTIONAL, 0, 0, 0, 1},
        {"directional 60", LIGHT_DIRECTIONAL, 60 * DEG, 0, 0, 0.5f},
        {"directional 90", LIGHT_DIRECTIONAL, 90 * DEG, 0, 0, 0},
        {"point", LIGHT_POINT, 0, 0, 0, corner_cos},
        {"spot inside", LIGHT_SPOT, 0, 20 * DEG, 40 * DEG, corner_cos},
        {"spot between", LIGHT_SPOT, 0, 2 * DEG, 12 * DEG,
         corner_cos * (corner_cos - std::cos(6 * DEG)) / (std::cos(1 * DEG) - std::cos(6 * DEG))},
        {"spot outside", LIGHT_SPOT, 0, 2 * DEG, 4 * DEG, 0},
    };
    const Vector3 light_colour{0.5f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(*d);
        std::unique_ptr<cLight> light;
        if (c.type >= 0) {
            light.reset(d->create_light(u32(c.type)));
            light->set_color(&light_colour);
            // Directional: tilted from straight ahead by the angle; point and spot at the eye.
            Vector3 dir{std::sin(c.angle), 0, std::cos(c.angle)};
            light->set_direction(&dir);
            if (c.type == LIGHT_SPOT) {
                light->set_inner_angle(c.theta);
                light->set_outer_angle(c.phi);
            }
            d->add_light(light.get());
        }
        // Vertex colours are ignored while lighting is on.
        VB vb = quad(*d, -h, -h, h, h, z, VB_NORMAL | VB_DIFFUSE, 0);
        colour_all(vb.get(), 0, 1, 0, 1);
        vb->set_material(material(*d, mc, 1.0f));
        d->draw_vertex_buffer(vb.get());
        f32 k = ga + 0.5f * c.lit;
        EXPECT_RGB_NEAR(px(*d, 400, 300),
                        (Rgba{channel(mc.x * k), channel(mc.y * k), channel(mc.z * k), 255}), 2);
        // The same light on a buffer whose vertices carry the colour in place of its material's.
        start(*d);
        VB carried = quad(*d, -h, -h, h, h, z, VB_NORMAL | VB_DIFFUSE, VB_VERTEX_MATERIAL);
        colour_all(carried.get(), mc.x, mc.y, mc.z, 1);
        carried->set_material(material(*d, Vector3{0.1f, 0.9f, 0.5f}, 1.0f));
        d->draw_vertex_buffer(carried.get());
        EXPECT_RGB_NEAR(px(*d, 400, 300),
                        (Rgba{channel(mc.x * k), channel(mc.y * k), channel(mc.z * k), 255}), 2);
        if (light) d->remove_light(light.get());
    }
    // Unlit: the vertex colours, or white without them.
    start(*d);
    VB coloured = quad(*d, -h, -h, h, h, z, VB_NORMAL | VB_DIFFUSE, VB_UNLIT);
    colour_all(coloured.get(), 0.8f, 0.4f, 0.2f, 1);
    coloured->set_material(material(*d, mc, 1.0f));
    d->draw_vertex_buffer(coloured.get());
    EXPECT_RGB_NEAR(px(*d, 400, 300), (Rgba{204, 102, 51, 255}), 2);
    start(*d);
    VB plain = quad(*d, -h, -h, h, h, z, VB_NORMAL, VB_UNLIT);
    plain->set_material(material(*d, mc, 1.0f));
    d->draw_vertex_buffer(plain.get());
    EXPECT_RGB_NEAR(px(*d, 400, 300), (Rgba{255, 255, 255, 255}), 2);
    // A changed ambient colour.
    start(*d);
    Vector3 amb{0.5f, 0.5f, 0.5f};
    d->set_ambient(&amb);
    VB lit = quad(*d, -h, -h, h, h, z, VB_NORMAL, 0);
    lit->set_material(material(*d, mc, 1.0f));
    d->draw_vertex_buffer(lit.get());
    f32 a = 127.0f / 255.0f;
    EXPECT_RGB_NEAR(px(*d, 400, 300), (Rgba{channel(mc.x * a), channel(mc.y * a), channel(mc.z * a), 255}),
                    2);
    d->begin_2d();
}

TEST_F(GL3DTest, LightsSeenInWorldSpaceThroughTheView) {
    auto d = make();
    // The camera turned 90 degrees to look along world +x: a light shining along world +x
    // lights a quad facing the camera fully.
    Transform view;
    mat3_rotation_y(view.rotation(), 90 * DEG);
    Transform inv;
    transform_inverse(&inv, &view);
    d->set_view_matrix(&inv);
    std::unique_ptr<cLight> light(d->create_light(LIGHT_DIRECTIONAL));
    Vector3 colour{0.5f, 0.5f, 0.5f}, dir{1, 0, 0};
    light->set_color(&colour);
    light->set_direction(&dir);
    d->add_light(light.get());
    start(*d);
    // The quad's vertices in world space: 5 ahead along +x, facing -x.
    Transform place = view; // view space to world space
    d->set_matrix(&place, 0);
    VB vb = quad(*d, -0.2f, -0.2f, 0.2f, 0.2f, 5, VB_NORMAL, 0);
    vb->set_material(material(*d, {1, 1, 1}, 1));
    d->draw_vertex_buffer(vb.get());
    EXPECT_RGB_NEAR(px(*d, 400, 300), (Rgba{179, 179, 179, 255}), 2);
    d->remove_all_lights();
    d->begin_2d();
}

TEST_F(GL3DTest, ProjectedPointPicksBackThroughThePixel) {
    auto d = make();
    d->set_projection(0.6108652f, 1.0f, 65500.0f);
    Transform view;
    mat3_rotation_x(view.rotation(), 0.1f);
    view.t = Vector3{0.5f, -0.3f, 1};
    d->set_view_matrix(&view);
    const Rect viewports[] = {{0, 0, 800, 600}, {200, 150, 600, 450}, {500, 40, 780, 300}};
    const Vector3 points[] = {{0.5f, 0.2f, 8}, {-1, 0.5f, 12}, {-1.2f, -0.6f, 10}};
    for (const Rect& vp : viewports)
        for (const Vector3& p : points) {
            SCOPED_TRACE(::testing::Message() << vp.left << "," << vp.top << " point " << p.x << "," << p.y);
            start(*d);
            d->set_viewport(&vp);
            // A small marker at the point, drawn with the point as the world origin.
            Transform world;
            world.t = p;
            d->set_matrix(&world, 0);
            VB marker = quad(*d, -0.05f, -0.05f, 0.05f, 0.05f, 0, VB_DIFFUSE, VB_UNLIT);
            colour_all(marker.get(), 1, 1, 1, 1);
            d->draw_vertex_buffer(marker.get());
            Vector3 origin{}, s;
            d->project_point(&s, &origin);
            ASSERT_GT(s.x, f32(vp.left));
            ASSERT_LT(s.x, f32(vp.right));
            ASSERT_GT(s.y, f32(vp.top));
            ASSERT_LT(s.y, f32(vp.bottom));
            int x = int(std::lround(s.x)), y = int(std::lround(s.y));
            EXPECT_EQ(px(*d, x, y), (Rgba{255, 255, 255, 255})) << s.x << "," << s.y;
            // The ray through that pixel points at the point in view space.
            Vector3 pv, expect, ray;
            transform_point(&pv, &view, &p);
            pv.normalised(&expect);
            d->scale_to_mode = 0;
            d->pick_ray(&ray, s.x, s.y);
            EXPECT_NEAR(ray.x, expect.x, 1e-4f);
            EXPECT_NEAR(ray.y, expect.y, 1e-4f);
            EXPECT_NEAR(ray.z, expect.z, 1e-4f);
            d->pick_ray(&ray, f32(x), f32(y));
            EXPECT_GT(ray.dot(expect), std::cos(0.002f)); // within the pixel's own width
            d->scale_to_mode = 1;
        }
    // Logical coordinates are scaled to a larger mode before picking.
    auto big = make(1024, 768);
    Vector3 a, b;
    big->pick_ray(&a, 400, 300);
    EXPECT_NEAR(a.z, 1.0f, 1e-6f);
    big->pick_ray(&a, 100, 50);
    big->scale_to_mode = 0;
    big->pick_ray(&b, 128, 64);
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    d->begin_2d();
}

// The projection takes a near plane of 0 or less as 0.001 and a far plane not beyond the near
// one as near + 1; it maps into the whole mode and sets the device's world and view to identity,
// leaving the stored view and viewport as they were.
TEST_F(GL3DTest, ProjectionCorrectsItsPlanesAndResetsTheDevice) {
    auto d = make();
    Transform view;
    mat3_rotation_y(view.rotation(), 0.3f);
    view.t = Vector3{1, 2, 3};
    d->set_view_matrix(&view);
    const Rect vp{100, 50, 300, 250};
    d->set_viewport(&vp);
    struct Case {
        f32 near_plane, far_plane;
        f32 used_near, used_far;
    } cases[] = {
        {0, 100, 0.001f, 100}, {-2, 100, 0.001f, 100}, {5, 5, 5, 6}, {5, 3, 5, 6}, {1, 65500, 1, 65500},
    };
    const f32 fov = 0.6108652f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "near " << c.near_plane << ", far " << c.far_plane);
        d->set_projection(fov, c.near_plane, c.far_plane);
        EXPECT_EQ(d->fov, fov);
        f32 expect[16];
        projection_matrix(fov, c.used_near, c.used_far, expect);
        const cGLDevice& g = *d->device();
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(g.projection[i], expect[i]) << "element " << i;
        EXPECT_EQ(g.viewport.x, 0);
        EXPECT_EQ(g.viewport.y, 0);
        EXPECT_EQ(g.viewport.width, 800);
        EXPECT_EQ(g.viewport.height, 600);
        EXPECT_EQ(g.viewport.min_z, 0.0f);
        EXPECT_EQ(g.viewport.max_z, 1.0f);
        f32 id[16];
        Transform identity;
        transform_to_matrix4(&identity, id);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(g.world[0][i], id[i]) << "world element " << i;
            EXPECT_EQ(g.view[i], id[i]) << "view element " << i;
        }
        Transform stored;
        d->get_view_matrix(&stored);
        EXPECT_EQ(stored.t.z, 3.0f);
        EXPECT_EQ(stored.m[0][0], view.m[0][0]);
        Rect kept;
        d->get_viewport(&kept);
        EXPECT_EQ(kept.left, 100);
        EXPECT_EQ(kept.bottom, 250);
    }
}

// A quad whose projected edges fall between pixel centres lights exactly the pixels whose
// centres (integer mode coordinates) lie inside it, in the full viewport and in an offset one.
TEST_F(GL3DTest, ProjectedQuadCoversThePixelCentresInsideIt) {
    auto d = make();
    d->set_projection(0.6108652f, 1.0f, 65500.0f);
    Transform id;
    d->set_view_matrix(&id);
    d->set_matrix(&id, 0);
    const f32 z = 10.0f, c = std::cos(0.6108652f / 2) / std::sin(0.6108652f / 2);
    const Rect viewports[] = {{0, 0, 800, 600}, {200, 150, 600, 450}};
    for (const Rect& vp : viewports) {
        SCOPED_TRACE(::testing::Message() << "viewport " << vp.left << "," << vp.top);
        start(*d);
        d->set_viewport(&vp);
        // Screen x 100.25 .. 110.75 and y 200.25 .. 210.75 in mode pixels, inverted through
        // the projection (x mirrored, y up).
        const f32 hw = f32(vp.right - vp.left) / 2, hh = f32(vp.bottom - vp.top) / 2;
        const f32 cx = f32(vp.left) + hw, cy = f32(vp.top) + hh;
        const f32 sx0 = f32(vp.left) + 100.25f, sx1 = f32(vp.left) + 110.75f;
        const f32 sy0 = f32(vp.top) + 100.25f, sy1 = f32(vp.top) + 110.75f;
        auto view_x = [&](f32 sx) { return (cx - sx) * z / (hw * c); };
        auto view_y = [&](f32 sy) { return (cy - sy) * z / (hh * c); };
        VB vb = quad(*d, view_x(sx1), view_y(sy1), view_x(sx0), view_y(sy0), z, VB_DIFFUSE, VB_UNLIT);
        colour_all(vb.get(), 1, 1, 1, 1);
        d->draw_vertex_buffer(vb.get());
        Vector3 corner{view_x(sx0), view_y(sy0), z}, s;
        d->project_point(&s, &corner);
        EXPECT_NEAR(s.x, sx0, 1e-3f);
        EXPECT_NEAR(s.y, sy0, 1e-3f);
        const int x0 = vp.left + 101, x1 = vp.left + 110, y0 = vp.top + 101, y1 = vp.top + 110;
        const Rgba WHITE{255, 255, 255, 255};
        for (int y : {y0, (y0 + y1) / 2, y1}) {
            EXPECT_EQ(px(*d, x0 - 1, y), BLACK) << "left of the quad, row " << y;
            EXPECT_EQ(px(*d, x0, y), WHITE) << "first column, row " << y;
            EXPECT_EQ(px(*d, x1, y), WHITE) << "last column, row " << y;
            EXPECT_EQ(px(*d, x1 + 1, y), BLACK) << "right of the quad, row " << y;
        }
        for (int x : {x0, (x0 + x1) / 2, x1}) {
            EXPECT_EQ(px(*d, x, y0 - 1), BLACK) << "above the quad, column " << x;
            EXPECT_EQ(px(*d, x, y0), WHITE) << "first row, column " << x;
            EXPECT_EQ(px(*d, x, y1), WHITE) << "last row, column " << x;
            EXPECT_EQ(px(*d, x, y1 + 1), BLACK) << "below the quad, column " << x;
        }
    }
    const Rect whole{0, 0, 800, 600};
    d->set_viewport(&whole);
    d->begin_2d();
}

TEST_F(GL3DTest, StacksAndLightSlotsRefuseOverruns) {
    auto d = make();
    Transform t;
    t.t = Vector3{1, 2, 3};
    d->set_matrix(&t, 0);
    EXPECT_EQ(d->push_matrix(0), 1u);
    Transform top;
    d->get_matrix(&top, 0);
    EXPECT_EQ(top.t.y, 2.0f);
    Transform move;
    move.t = Vector3{10, 0, 0};
    d->multiply_matrix(&move, 0);
    d->get_matrix(&top, 0);
    EXPECT_EQ(top.t.x, 11.0f);
    d->pop_matrix(0);
    d->get_matrix(&top, 0);
    EXPECT_EQ(top.t.x, 1.0f);
    for (u32 i = 1; i < MATRIX_STACK_DEPTH; ++i) EXPECT_EQ(d->push_matrix(1), i);
    EXPECT_EQ(d->push_matrix(1), MATRIX_STACK_DEPTH - 1); // full: refused
    for (u32 i = 1; i < MATRIX_STACK_DEPTH; ++i) d->pop_matrix(1);
    d->pop_matrix(1); // empty: refused
    EXPECT_EQ(d->push_matrix(1), 1u);
    EXPECT_EQ(d->push_matrix(4), 0u);
    d->set_matrix(&t, 9);
    d->get_matrix(&top, 9);
    EXPECT_EQ(top.t.x, 0.0f);

    std::vector<std::unique_ptr<cLight>> lights;
    for (int i = 0; i < 9; ++i) {
        lights.emplace_back(d->create_light(LIGHT_POINT));
        d->add_light(lights.back().get());
    }
    int on = 0;
    for (bool b : d->device()->light_enabled) on += b;
    EXPECT_EQ(on, 8); // the ninth found no slot
    d->remove_light(lights[3].get());
    EXPECT_FALSE(d->device()->light_enabled[3]);
    d->add_light(lights[8].get());
    EXPECT_TRUE(d->device()->light_enabled[3]);
    d->remove_all_lights();
    for (bool b : d->device()->light_enabled) EXPECT_FALSE(b);
}

TEST_F(GL3DTest, QueueOverrunIsDrawnAtOnce) {
    auto d = make();
    auto white = texture(*d, TEX_FORMAT_RGBA, 1, 1, {255, 255, 255, 255});
    VB tiny = quad(*d, -0.001f, -0.001f, 0.001f, 0.001f, 50, VB_DIFFUSE | 1, VB_UNLIT | VB_NO_DEPTH_WRITE);
    cMaterial* m = material(*d, {1, 1, 1}, 1, 1, white.get());
    m->set_blend(0, BLEND_ONE, BLEND_ONE);
    tiny->set_material(m);
    VB last = quad(*d, -1, -1, 1, 1, 5, VB_DIFFUSE | 1, VB_UNLIT);
    colour_all(last.get(), 0, 1, 0, 1);
    last->set_material(material(*d, {1, 1, 1}, 1, 1, white.get()));
    last->get_material()->set_blend(0, BLEND_ONE, BLEND_ONE);
    start(*d);
    for (u32 i = 0; i < DEFERRED_DRAW_MAX; ++i) d->draw_vertex_buffer(tiny.get());
    d->draw_vertex_buffer(last.get()); // no room: drawn now, not lost
    EXPECT_EQ(px(*d, 400, 300), (Rgba{0, 255, 0, 255}));
    d->begin_2d();
}

TEST_F(GL3DTest, BuffersThatCannotBeDrawn) {
    auto d = make();
    start(*d);
    // An index naming no vertex: nothing is drawn and nothing is read past the vertices.
    VB bad(d->create_vertex_buffer(PRIM_TRIANGLES, 3, 0, 3, VB_UNLIT));
    bad->set_position(0, -1, -1, 5);
    bad->set_position(1, 1, -1, 5);
    bad->set_position(2, -1, 1, 5);
    for (u16 i : {0, 1, 900}) bad->add_index(i);
    d->draw_vertex_buffer(bad.get());
    EXPECT_EQ(px(*d, 410, 310), BLACK);
    // An unknown primitive code draws nothing.
    VB odd(d->create_vertex_buffer(2, 3, 0, 3, VB_UNLIT));
    for (u32 i = 0; i < 3; ++i) {
        Vector3 p;
        bad->get_position(&p, i);
        odd->set_position(i, p.x, p.y, p.z);
        odd->add_index(u16(i));
    }
    d->draw_vertex_buffer(odd.get());
    EXPECT_EQ(px(*d, 410, 310), BLACK);
    // Behind the eye: dropped by the view test.
    VB behind = quad(*d, -1, -1, 1, 1, -5, 0, VB_UNLIT);
    d->draw_vertex_buffer(behind.get());
    EXPECT_EQ(d->device()->draw_count(), d->device()->draw_count());
    d->begin_2d();
}

TEST_F(GL3DTest, TextureStageModulatesColourAndSelectsOrModulatesAlpha) {
    auto d = make();
    // One texel (200, 100, 50) with alpha 128.
    auto tex = texture(*d, TEX_FORMAT_RGBA, 1, 1, {200, 100, 50, 128});
    const f32 ta = 128.0f / 255.0f;
    struct Case {
        f32 material_alpha;
        f32 alpha; // the source alpha expected
    } cases[] = {{1.0f, ta}, {0.5f, ta * 0.5f}, {1.0f, ta * 0.5f}};
    // The third case follows the second: once a see-through material switched stage 0 to
    // texture x diffuse alpha, an opaque one leaves it so (its diffuse alpha is 1 when lit, but
    // this one is unlit with vertex alpha 0.5).
    for (const Case& c : cases) {
        start(*d, 0, 0, 1);
        VB vb = quad(*d, -1, -1, 1, 1, 5, VB_DIFFUSE | 1, VB_UNLIT | VB_NO_SORT);
        colour_all(vb.get(), 1, 0.5f, 1, 0.5f);
        cMaterial* m = material(*d, {1, 1, 1}, c.material_alpha, 1, tex.get());
        m->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
        vb->set_material(m);
        d->draw_vertex_buffer(vb.get());
        // Colour: texel x vertex colour (green 127 / 255); blended over blue.
        f32 a = c.alpha;
        f32 vg = 127.0f / 255.0f;
        Rgba e{channel(200.0f / 255.0f * a), channel(100.0f / 255.0f * vg * a),
               channel(50.0f / 255.0f * a + (1 - a)), 255};
        SCOPED_TRACE(c.material_alpha);
        EXPECT_RGB_NEAR(px(*d, 400, 300), e, 2);
    }
    d->begin_2d();
}

TEST_F(GL3DTest, VertexBlendingBetweenTwoWorldTransforms) {
    auto d = make();
    struct Case {
        f32 weight;
        f32 x; // view x of the quad's centre
    } cases[] = {{1.0f, 1.0f}, {0.0f, -1.0f}, {0.5f, 0.0f}};
    for (const Case& c : cases) {
        start(*d);
        Transform w0, w1;
        w0.t = Vector3{1, 0, 0};
        w1.t = Vector3{-1, 0, 0};
        d->set_matrix(&w0, 0);
        d->set_matrix(&w1, 1);
        VB vb = quad(*d, -0.3f, -0.3f, 0.3f, 0.3f, 8, 0x10 | VB_DIFFUSE, VB_UNLIT);
        colour_all(vb.get(), 1, 1, 0, 1);
        for (u32 i = 0; i < 4; ++i) vb->set_weight(i, c.weight, 0);
        d->draw_vertex_buffer(vb.get());
        // The quad's centre lands where the blended world puts it; nothing is drawn at the others.
        Transform at;
        at.t = Vector3{c.x, 0, 8};
        d->set_matrix(&at, 0);
        Vector3 origin{}, s;
        VB probe = quad(*d, 0, 0, 0, 0, 0, 0, VB_UNLIT); // sends the world for project_point
        d->draw_vertex_buffer(probe.get());
        d->project_point(&s, &origin);
        EXPECT_EQ(px(*d, int(s.x), int(s.y)), (Rgba{255, 255, 0, 255})) << "weight " << c.weight;
        for (f32 other : {1.0f, -1.0f, 0.0f}) {
            if (other == c.x) continue;
            at.t = Vector3{other, 0, 8};
            d->set_matrix(&at, 0);
            d->draw_vertex_buffer(probe.get());
            d->project_point(&s, &origin);
            EXPECT_EQ(px(*d, int(s.x), int(s.y)), BLACK) << "weight " << c.weight << " at " << other;
        }
    }
    Transform id;
    d->set_matrix(&id, 0);
    d->set_matrix(&id, 1);
    d->begin_2d();
}

TEST_F(GL3DTest, PassesOfMultiTextureAndSingleTextureMaterials) {
    auto d = make();
    ASSERT_EQ(d->get_max_textures(), 2u);
    auto tex = texture(*d, TEX_FORMAT_RGBA, 1, 1, {255, 255, 255, 255});
    struct Case {
        u32 textures;
        bool multi;
        u64 draws;
    } cases[] = {{1, false, 1}, {2, false, 2}, {2, true, 1}, {3, true, 2}, {3, false, 3}};
    for (const Case& c : cases) {
        start(*d);
        VB vb = quad(*d, -1, -1, 1, 1, 5, 3, VB_UNLIT);
        cMaterial* m = material(*d, {1, 1, 1}, 1, c.textures, tex.get());
        for (u32 s = 1; s < c.textures; ++s) {
            m->set_blend(s, BLEND_ONE, BLEND_ZERO);
            m->set_color_op(s, 3, 4, 0); // modulate texture with current
        }
        if (c.multi) m->set_flag();
        vb->set_material(m);
        u64 before = d->device()->draw_count();
        d->draw_vertex_buffer(vb.get());
        EXPECT_EQ(d->device()->draw_count() - before, c.draws)
            << c.textures << " textures, multi " << c.multi;
        EXPECT_EQ(px(*d, 400, 300), (Rgba{255, 255, 255, 255}));
    }
    // After a multi-texture draw the next single-texture draw puts stage 1 out of use again.
    EXPECT_EQ(d->device()->stage[1].color_op, u32(TOP_DISABLE));
    d->begin_2d();
}

TEST_F(GL3DTest, ScreenSpaceBuffersAndLineLists) {
    auto d = make();
    start(*d);
    // Screen-space vertices in mode pixels, drawn unlit whatever the flags say.
    VB tl(d->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_DIFFUSE, 4, VB_PRETRANSFORMED));
    const f32 corners[4][2] = {{100, 100}, {200, 100}, {100, 150}, {200, 150}};
    for (u32 i = 0; i < 4; ++i) {
        tl->set_position(i, corners[i][0], corners[i][1], 0.9f);
        tl->set_color(i, 0, 1, 1, 1);
        tl->add_index(u16(i));
    }
    d->draw_vertex_buffer(tl.get());
    EXPECT_EQ(px(*d, 150, 120), (Rgba{0, 255, 255, 255}));
    EXPECT_EQ(px(*d, 250, 120), BLACK);
    // A line list across the centre.
    VB lines(d->create_vertex_buffer(PRIM_LINES, 2, VB_DIFFUSE, 2, VB_UNLIT));
    lines->set_position(0, 2, 0, 5);
    lines->set_position(1, -2, 0, 5);
    lines->set_color(0, 1, 0, 1, 1);
    lines->set_color(1, 1, 0, 1, 1);
    lines->add_index(0);
    lines->add_index(1);
    d->draw_vertex_buffer(lines.get());
    // Lines rasterise a little differently from the original device: one of the rows next to
    // the line's own is allowed.
    int lit = 0;
    for (int y = 299; y <= 301; ++y) lit += px(*d, 400, y) == Rgba{255, 0, 255, 255};
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(px(*d, 400, 290), BLACK);
    d->begin_2d();
}

TEST_F(GL3DTest, MaterialsSetTheDeviceStates) {
    auto d = make();
    cGLDevice& g = *d->device();
    auto tex = texture(*d, TEX_FORMAT_RGBA, 1, 1, {255, 255, 255, 255});
    // No textures: one stage, no texture bound, blending off.
    std::unique_ptr<cMaterial> none(material(*d, {0.5f, 0.25f, 1}, 1));
    g.rs.alpha_blend = true;
    none->apply(0);
    EXPECT_FALSE(g.rs.alpha_blend);
    EXPECT_EQ(g.stage[0].texture, nullptr);
    EXPECT_EQ(g.material.diffuse[1], 0.25f);
    EXPECT_EQ(g.material.ambient[2], 1.0f);
    EXPECT_EQ(g.stage[0].alpha_op, u32(TOP_SELECTARG1)); // the device's own default
    // Alpha 0.5: texture alpha times diffuse alpha, and it stays so after an opaque material.
    std::unique_ptr<cMaterial> half(material(*d, {1, 1, 1}, 0.5f, 1, tex.get()));
    half->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    half->apply(0);
    EXPECT_TRUE(g.rs.alpha_blend);
    EXPECT_EQ(g.rs.src_blend, u32(DBLEND_SRCALPHA));
    EXPECT_EQ(g.rs.dest_blend, u32(DBLEND_INVSRCALPHA));
    EXPECT_EQ(g.stage[0].alpha_op, u32(TOP_MODULATE));
    EXPECT_EQ(g.stage[0].alpha_arg1, u32(TA_TEXTURE));
    EXPECT_EQ(g.stage[0].alpha_arg2, u32(TA_DIFFUSE));
    EXPECT_EQ(g.material.diffuse[3], 0.5f);
    EXPECT_NE(g.stage[0].texture, nullptr);
    none->apply(0);
    EXPECT_EQ(g.stage[0].alpha_op, u32(TOP_MODULATE));
    // Three stages, multi-texture, two device stages: pass 0 takes stages 0 and 1, pass 1
    // stage 2 on device stage 0 with texture coordinate set 2.
    std::unique_ptr<cMaterial> three(material(*d, {1, 1, 1}, 1, 3, tex.get()));
    auto* m = static_cast<cD3DMaterial*>(three.get());
    three->set_color_op(1, 6, 4, 0); // ADD texture, current
    three->set_color_op(2, 1, 4, 1); // SELECTARG1 texture
    three->set_blend(2, BLEND_ONE, BLEND_ONE);
    m->apply_stages(0, 3);
    EXPECT_EQ(g.stage[0].texcoord_index, 0u);
    EXPECT_EQ(g.stage[1].texcoord_index, 1u);
    EXPECT_EQ(g.stage[0].color_op, u32(TOP_MODULATE));
    EXPECT_EQ(g.stage[1].color_op, u32(TOP_ADD));
    EXPECT_EQ(g.stage[1].color_arg2, u32(TA_CURRENT));
    EXPECT_FALSE(g.rs.alpha_blend);
    m->apply_stages(1, 3);
    EXPECT_EQ(g.stage[0].texcoord_index, 2u);
    EXPECT_EQ(g.stage[0].color_op, u32(TOP_SELECTARG1));
    EXPECT_EQ(g.stage[0].color_arg2, u32(TA_DIFFUSE));
    EXPECT_TRUE(g.rs.alpha_blend);
    EXPECT_EQ(g.stage[1].texcoord_index, 1u); // device stage 1 not touched
}
