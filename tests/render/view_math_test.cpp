// The display's 3D arithmetic: matrices, composition, the view cone, the pick ray and its
// agreement with the projection.
#include "engine/render/view_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr f32 FOV = 0.6108652f; // 35 degrees
void expect_vec(const Vector3& a, const Vector3& b, f32 tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
Vector3 unit(Vector3 v) {
    Vector3 o;
    v.normalised(&o);
    return o;
}
} // namespace

TEST(ViewMath, DeviceMatrixOfATransform) {
    Transform t(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    f32 m[16];
    transform_to_matrix4(&t, m);
    const f32 e[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], e[i]) << i;
}

TEST(ViewMath, CompositionTakesThePointThroughFirstThenThen) {
    Transform first, then;
    mat3_rotation_y(first.rotation(), 0.7f);
    first.t = Vector3{1, 2, 3};
    mat3_rotation_x(then.rotation(), -0.4f);
    then.t = Vector3{-5, 0.5f, 2};
    Transform both = compose_transforms(first, then);
    Vector3 p{0.3f, -1.2f, 4}, a, b, c;
    transform_point(&a, &first, &p);
    transform_point(&b, &then, &a);
    transform_point(&c, &both, &p);
    expect_vec(c, b);
    // A pure translation on top M moves the origin to t x M.R + M.t.
    Transform move;
    move.t = Vector3{1, 0, 0};
    Transform top = compose_transforms(move, then);
    Vector3 o{}, moved;
    transform_point(&moved, &then, &move.t);
    transform_point(&c, &top, &o);
    expect_vec(c, moved);
}

TEST(ViewMath, ProjectionMatrix) {
    f32 m[16];
    projection_matrix(FOV, 1.0f, 65500.0f, m);
    f32 c = std::cos(FOV / 2) / std::sin(FOV / 2), q = 65500.0f / 65499.0f;
    EXPECT_FLOAT_EQ(m[0], -c);
    EXPECT_FLOAT_EQ(m[5], c);
    EXPECT_FLOAT_EQ(m[10], q);
    EXPECT_FLOAT_EQ(m[11], 1.0f);
    EXPECT_FLOAT_EQ(m[14], -q);
    EXPECT_EQ(m[15], 0.0f);
}

TEST(ViewMath, ViewCone) {
    Transform id;
    struct Case {
        Vector3 centre;
        f32 radius;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, 1, true},                                  // straight ahead
        {{0, 0, -10}, 1, false},                                // behind
        {{0, 0, -10}, 8, true},                                 // behind but large enough to reach the cone
        {{9, 0, 10}, 0.1f, true},                               // inside the 45-degree side
        {{12, 0, 10}, 0.1f, false},                             // outside on the right
        {{12, 0, 10}, 2, true},                                 // reaching in
        {{0, -12, 10}, 0.1f, false}, {{0, 0, 100000}, 0, true}, // no far test
    };
    for (const Case& c : cases)
        EXPECT_EQ(sphere_in_view_cone(c.centre, c.radius, id, id), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
    // The world moves and scales the sphere: scale 3 on a radius 1 reaches 2 units further.
    Transform world;
    mat3_scale(world.rotation(), 3.0f);
    world.t = Vector3{0, 0, 0};
    EXPECT_FALSE(sphere_in_view_cone(Vector3{4.5f, 0, 1.5f}, 1.0f, Transform(), Transform()));
    EXPECT_TRUE(sphere_in_view_cone(Vector3{1.5f, 0, 0.5f}, 1.0f, world, Transform()));
    // The view turns the scene: a point on the right becomes straight ahead.
    Transform view;
    mat3_rotation_y(view.rotation(), -1.5707963f);
    EXPECT_FALSE(sphere_in_view_cone(Vector3{10, 0, 0}, 0.1f, Transform(), Transform()));
    EXPECT_TRUE(sphere_in_view_cone(Vector3{10, 0, 0}, 0.1f, Transform(), view));
}

TEST(ViewMath, PickRayAtTheCentreAndOffIt) {
    Rect vp{0, 0, 800, 600};
    expect_vec(pick_ray_direction(vp, FOV, 400, 300), Vector3{0, 0, 1});
    // Right of the centre: negative x (the projection mirrors x); above: positive y.
    Vector3 r = pick_ray_direction(vp, FOV, 600, 100);
    EXPECT_LT(r.x, 0.0f);
    EXPECT_GT(r.y, 0.0f);
    EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z, 1.0f, 1e-5f);
    // A viewport away from the origin has its own centre and the same half sizes.
    Rect off{200, 100, 600, 400};
    expect_vec(pick_ray_direction(off, FOV, 400, 250), Vector3{0, 0, 1});
    Rect at0{0, 0, 400, 300};
    expect_vec(pick_ray_direction(off, FOV, 500, 175), pick_ray_direction(at0, FOV, 300, 75));
}

TEST(ViewMath, PickRayInvertsTheProjection) {
    f32 id[16], proj[16];
    Transform t;
    transform_to_matrix4(&t, id);
    projection_matrix(FOV, 1.0f, 65500.0f, proj);
    const Vector3 points[] = {{0, 0, 10}, {3, -2, 20}, {-1.5f, 1, 7}, {0.2f, 0.3f, 2}};
    const Rect viewports[] = {{0, 0, 800, 600}, {120, 80, 500, 380}, {400, 0, 800, 300}};
    for (const Rect& vp : viewports)
        for (const Vector3& p : points) {
            Vector3 s = project_through(p, id, id, proj, f32(vp.left), f32(vp.top), f32(vp.width()),
                                        f32(vp.height()), 0, 1);
            expect_vec(pick_ray_direction(vp, FOV, s.x, s.y), unit(p), 1e-4f);
        }
    // Depth: 0 on the near plane, 1 on the far plane.
    EXPECT_NEAR(project_through(Vector3{0, 0, 1}, id, id, proj, 0, 0, 800, 600, 0, 1).z, 0.0f, 1e-6f);
    EXPECT_NEAR(project_through(Vector3{0, 0, 65500}, id, id, proj, 0, 0, 800, 600, 0, 1).z, 1.0f, 1e-5f);
    // A positive view x lands left of the centre.
    EXPECT_LT(project_through(Vector3{1, 0, 10}, id, id, proj, 0, 0, 800, 600, 0, 1).x, 400.0f);
}
