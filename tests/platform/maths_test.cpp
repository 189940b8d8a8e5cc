// Vector and matrix maths: the row-vector conventions, quaternions, inverses and the one-sided
// ray-triangle test.
#include "engine/platform/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace {

// Checks the maths functions against results worked out by hand, or by applying an operation and
// then its inverse. Most functions write through an out pointer and return it, so a call can be
// dereferenced straight into expect_vec or expect_mat. Several tests pass the same object as input
// and output, a use the functions have to support. Comparisons allow a small absolute error,
// except where a layout or a constant has to be exact.
constexpr f32 PI = std::numbers::pi_v<f32>;
// Absolute, not relative, so it suits the small values used here; the inverse round trip passes a
// looser 1e-4 because its rounding errors add up over two transforms.
constexpr f32 EPS = 1e-5f;

void expect_vec(const Vector3& v, f32 x, f32 y, f32 z, f32 eps = EPS) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void expect_mat(const Matrix3& a, const Matrix3& b, f32 eps = EPS) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << i << "," << j;
}

// The sizes leave no room for padding: Transform is twelve floats, nine of rotation followed by
// three of translation. Adding a member or a virtual function to one of these types breaks the
// build here.
TEST(Maths, LayoutsAreThePackedFloatsFilesAndTheDisplayUse) {
    static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Quaternion) == 16);
    static_assert(sizeof(Matrix3) == 36 && sizeof(Transform) == 48);
    static_assert(std::is_trivially_copyable_v<Transform> && std::is_trivially_copyable_v<Quaternion>);
    Transform t(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    f32 raw[12];
    std::memcpy(raw, static_cast<const void*>(&t), sizeof raw);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(raw[i], static_cast<f32>(i + 1));
    EXPECT_EQ(static_cast<void*>(t.rotation()), static_cast<void*>(&t));
    // The translation starts after the nine rotation floats, 36 bytes into the object.
    EXPECT_EQ(static_cast<void*>(t.translation()), static_cast<void*>(reinterpret_cast<f32*>(&t) + 9));

    // Default construction has to work at compile time and give the zero vector and the identity
    // matrix; later tests use Matrix3() as the identity.
    constexpr Vector3 zero;
    static_assert(zero.x == 0 && zero.y == 0 && zero.z == 0);
    constexpr Matrix3 id;
    static_assert(id.m[0][0] == 1 && id.m[0][1] == 0 && id.m[2][2] == 1);
    constexpr Transform ti;
    static_assert(ti.m[1][1] == 1 && ti.t.x == 0);
}

TEST(Maths, VectorOperationsAllowOutToAliasAnInput) {
    Vector3 a(1, 2, 3), b(4, 5, 6);
    Vector3 out;
    expect_vec(*vec3_add(&out, &a, &b), 5, 7, 9);
    expect_vec(*vec3_sub(&out, &a, &b), -3, -3, -3);
    expect_vec(*vec3_negate(&out, &a), -1, -2, -3);
    f32 s = 2;
    expect_vec(*vec3_scale(&out, &a, &s), 2, 4, 6);
    EXPECT_FLOAT_EQ(a.dot(b), 32);
    expect_vec(*a.cross(&out, b), -3, 6, -3);
    // A quarter of the way from a to b: x is 1 + (4 - 1) * 0.25 = 1.75.
    expect_vec(*a.lerp(&out, b, 0.25f), 1.75f, 2.75f, 3.75f);

    Vector3 c = a;
    // Writing straight into c would store x = -3 first, and y would then come out as 3 * 4 - (-3)
    // * 6 = 30 instead of 6.
    c.cross(&c, b); // aliasing: computed into a temporary first
    expect_vec(c, -3, 6, -3);
    c = a;
    vec3_add(&c, &c, &c);
    expect_vec(c, 2, 4, 6);
    c = a;
    c.lerp(&c, b, 1.0f);
    expect_vec(c, 4, 5, 6);
}

TEST(Maths, NormalisingGivesUnitLengthAndZeroForZero) {
    Vector3 out;
    expect_vec(*Vector3(3, 0, 4).normalised(&out), 0.6f, 0, 0.8f);
    expect_vec(*Vector3(0, 0, 0).normalised(&out), 0, 0, 0); // no NaN from 0 / 0
    // The square of 1e-38 is far below the smallest f32, so the squared length underflows to zero
    // and the vector has to be treated like the zero vector.
    expect_vec(*Vector3(1e-38f, 0, 0).normalised(&out), 0, 0, 0);
    Vector3 v(0, -2, 0);
    expect_vec(*v.normalised(&v), 0, -1, 0);
}

TEST(Maths, RotationsFollowTheRowVectorConvention) {
    Matrix3 r;
    Vector3 out, x(1, 0, 0);
    mat3_rotation_y(&r, PI / 2);
    expect_vec(*mat3_mul_vec3(&out, &r, &x), 0, 0, -1);
    mat3_rotation_z(&r, PI / 2);
    expect_vec(*mat3_mul_vec3(&out, &r, &x), 0, 1, 0);
    Vector3 y(0, 1, 0);
    mat3_rotation_x(&r, PI / 2);
    expect_vec(*mat3_mul_vec3(&out, &r, &y), 0, 0, 1);
    // Overwrites r instead of scaling what it held: with the old rotation about x still inside, y
    // would map to (0, 0, 3).
    mat3_scale(&r, 3);
    expect_vec(*mat3_mul_vec3(&out, &r, &y), 0, 3, 0);

    // mat3_multiply(out, a, b) applies b first: here X by 90 degrees, then Y by 90 degrees.
    Matrix3 ry, rx, m;
    mat3_rotation_y(&ry, PI / 2);
    mat3_rotation_x(&rx, PI / 2);
    mat3_multiply(&m, &ry, &rx);
    Vector3 step;
    mat3_mul_vec3(&step, &rx, &y); // (0, 0, 1)
    mat3_mul_vec3(&step, &ry, &step);
    expect_vec(*mat3_mul_vec3(&out, &m, &y), step.x, step.y, step.z);
    expect_vec(out, 1, 0, 0);
    Matrix3 other;
    // Now ry acts first and leaves the y axis where it is, then rx turns it to +z.
    mat3_multiply(&other, &rx, &ry); // the other order differs
    expect_vec(*mat3_mul_vec3(&out, &other, &y), 0, 0, 1);

    Matrix3 alias = ry;
    // The output is also the left operand, so no element may be overwritten while a later one
    // still needs it.
    mat3_multiply(&alias, &alias, &rx);
    expect_mat(alias, m);
}

TEST(Maths, TransposeAndTheScaledRotationInverse) {
    Matrix3 a(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)), t;
    a.transpose(&t);
    expect_mat(t, Matrix3(Vector3(1, 4, 7), Vector3(2, 5, 8), Vector3(3, 6, 9)));
    // In place, each pair across the diagonal has to be swapped; t keeps the right answer from the
    // separate call.
    a.transpose(&a);
    expect_mat(a, t);

    Matrix3 d(Vector3(2, 0, 0), Vector3(0, 0, 0), Vector3(0, 3, 4));
    // Row (0, 3, 4) has squared length 25 and becomes (0, 0.12, 0.16). For a rotation with uniform
    // scale s, this division followed by a transpose gives the inverse: rows of length s become
    // rows of length 1/s. The zero row must skip the division, which would yield NaN.
    d.divide_rows_by_length_squared();
    expect_mat(d, Matrix3(Vector3(0.5f, 0, 0), Vector3(0, 0, 0), Vector3(0, 0.12f, 0.16f))); // zero row stays

    // A rotation scaled by 2 and a translation: the inverse maps every point back.
    Matrix3 r, s;
    mat3_rotation_y(&r, 0.7f);
    mat3_scale(&s, 2);
    mat3_multiply(&r, &r, &s);
    Transform tf;
    *tf.rotation() = r;
    *tf.translation() = Vector3(5, -1, 2);
    Transform inv;
    transform_inverse(&inv, &tf);
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 9)}) {
        Vector3 q;
        transform_point(&q, &tf, &p);
        transform_point(&q, &inv, &q);
        expect_vec(q, p.x, p.y, p.z, 1e-4f);
    }
    Vector3 o;
    // The origin maps to the translation alone, again with input and output in one object.
    transform_point(&o, &tf, &o);
    expect_vec(o, 5, -1, 2);
}

TEST(Maths, LookAtRowsAreRightUpForward) {
    Matrix3 m;
    Vector3 from(0, 0, 0), to(0, 0, 5);
    mat3_look_at(&m, &from, &to);
    expect_mat(m, Matrix3());
    to = Vector3(3, 0, 0);
    mat3_look_at(&m, &from, &to);
    // Looking along +x, right is up x forward = (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    expect_mat(m, Matrix3(Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(1, 0, 0)));
    // Straight down and a zero direction stay finite.
    to = Vector3(0, -2, 0);
    // Forward is parallel to the world's up axis here, so their cross product is zero and gives no
    // right vector; the expected result falls back to +x as right and +z as up.
    mat3_look_at(&m, &from, &to);
    expect_mat(m, Matrix3(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, -1, 0)));
    mat3_look_at(&m, &from, &from);
    expect_mat(m, Matrix3());
}

TEST(Maths, QuaternionsRoundTripRotations) {
    // Braces are needed: with parentheses this line would declare a function instead of a
    // variable.
    Quaternion id{Matrix3()};
    EXPECT_FLOAT_EQ(id.x, 0);
    EXPECT_FLOAT_EQ(id.y, 0);
    EXPECT_FLOAT_EQ(id.z, 0);
    EXPECT_FLOAT_EQ(id.w, 1);

    Matrix3 rx, ry, rz, m;
    mat3_rotation_x(&rx, 0.3f);
    mat3_rotation_y(&ry, -2.9f); // trace below zero: the second branch
    mat3_rotation_z(&rz, 1.2f);
    // Both products are written to m, but braced initialisers run from left to right and each
    // result is copied into the array before the next call overwrites it.
    Matrix3 cases[] = {rx, ry, rz, *mat3_multiply(&m, &ry, &rx), *mat3_multiply(&m, &rz, &ry)};
    mat3_rotation_x(&m, PI);
    // Half turns have trace -1 and w = 0, so the conversion cannot divide by w. The largest
    // diagonal element is x, y and z in turn, which takes each axis through its own case.
    Matrix3 more[] = {m, *mat3_rotation_y(&m, PI), *mat3_rotation_z(&m, PI)};
    // Matrices are compared, not quaternions, because q and -q stand for the same rotation.
    for (const Matrix3& r : cases) {
        Matrix3 back;
        Quaternion(r).to_matrix(&back);
        expect_mat(back, r);
    }
    for (const Matrix3& r : more) {
        Matrix3 back;
        Quaternion(r).to_matrix(&back);
        expect_mat(back, r);
    }
    // Rotating about z by a: (0, 0, sin(a/2), cos(a/2)) in this convention.
    Quaternion qz(rz);
    EXPECT_NEAR(qz.z, std::sin(0.6f), EPS);
    EXPECT_NEAR(qz.w, std::cos(0.6f), EPS);
}

TEST(Maths, SlerpTakesTheShorterArc) {
    Matrix3 r;
    Quaternion a(*mat3_rotation_y(&r, 0.0f)), b(*mat3_rotation_y(&r, 1.0f)), out;
    a.slerp(&out, b, 0.5f);
    Matrix3 half, want;
    out.to_matrix(&half);
    expect_mat(half, *mat3_rotation_y(&want, 0.5f));

    Quaternion q(*mat3_rotation_x(&r, 0.8f));
    // The same rotation with the opposite sign: the dot product is -1, so slerp has to flip one
    // end. The result then stays at q for each t, even at t = 1 where the raw end point would be
    // -q.
    Quaternion neg(-q.x, -q.y, -q.z, -q.w);
    for (f32 t : {0.0f, 0.3f, 1.0f}) {
        q.slerp(&out, neg, t);
        EXPECT_NEAR(out.x, q.x, EPS);
        EXPECT_NEAR(out.y, q.y, EPS);
        EXPECT_NEAR(out.z, q.z, EPS);
        EXPECT_NEAR(out.w, q.w, EPS);
    }
    // Nearly equal: linear weights, no division by sin(0).
    Quaternion c(0, 0, 0, 1), d(0, 0, 1e-4f, 1);
    c.slerp(&out, d, 0.5f);
    EXPECT_FLOAT_EQ(out.z, 0.5e-4f);
    EXPECT_FLOAT_EQ(out.w, 1);
}

// One ray against the fixed triangle; reverse selects which side of the triangle can be hit.
struct RayCase {
    const char* what;
    Vector3 origin, direction;
    bool reverse;
    bool hits;
};

TEST(Maths, RayTriangleIsOneSidedWithInclusiveBounds) {
    // Triangle in the plane z = 2; (b - a) x (c - a) = +z.
    const Vector3 a(0, 0, 2), b(4, 0, 2), c(0, 4, 2);
    // The normal is (0, 0, 16), so rays towards +z hit with reverse false and rays towards -z with
    // reverse true. The hypotenuse is x + y = 4: (2, 2) lies on it and hits, (2.01, 2) sums to
    // 4.01 and misses. The slanted ray reaches z = 2 at (1, 1). A ray nearly parallel to the plane
    // is rejected although its direction still leans slightly towards the accepted side.
    const RayCase cases[] = {
        {"through the inside along the normal", {1, 1, 0}, {0, 0, 1}, false, true},
        {"the same ray reversed", {1, 1, 5}, {0, 0, -1}, false, false},
        {"reverse flips the side", {1, 1, 5}, {0, 0, -1}, true, true},
        {"reverse rejects the other", {1, 1, 0}, {0, 0, 1}, true, false},
        {"exactly at a vertex", {0, 0, 0}, {0, 0, 1}, false, true},
        {"exactly at the far vertex", {4, 0, 0}, {0, 0, 1}, false, true},
        {"on an edge", {2, 0, 0}, {0, 0, 1}, false, true},
        {"on the hypotenuse", {2, 2, 0}, {0, 0, 1}, false, true},
        {"just outside the hypotenuse", {2.01f, 2, 0}, {0, 0, 1}, false, false},
        {"outside beyond an edge", {-0.01f, 1, 0}, {0, 0, 1}, false, false},
        {"parallel to the plane", {1, 1, 2}, {1, 0, 0}, false, false},
        {"barely along the normal", {1, 1, 0}, {1, 0, 1e-6f}, false, false},
        {"slanted", {0, 0, 0}, {0.5f, 0.5f, 1}, false, true},
        {"behind the origin", {1, 1, 9}, {0, 0, 1}, false, true},
        {"zero direction", {1, 1, 0}, {0, 0, 0}, false, false},
    };
    for (const RayCase& rc : cases) {
        // A marker value, so that a write to the output on a miss shows up.
        Vector3 hit(-7, -7, -7);
        EXPECT_EQ(ray_triangle_intersect(&rc.origin, &rc.direction, &a, &b, &c, rc.reverse, &hit), rc.hits)
            << rc.what;
        if (rc.hits) {
            EXPECT_NEAR(hit.z, 2, EPS) << rc.what;
        } else {
            expect_vec(hit, -7, -7, -7); // untouched on a miss
        }
        // The hit point is optional: with a null pointer the answer has to stay the same.
        EXPECT_EQ(ray_triangle_intersect(&rc.origin, &rc.direction, &a, &b, &c, rc.reverse, nullptr),
                  rc.hits);
    }
    // The plane lies at distance -7 along this ray and still counts, so a caller that wants only
    // hits ahead of the origin has to check the point itself.
    Vector3 o(1, 1, 9), d(0, 0, 1), hit;
    ASSERT_TRUE(ray_triangle_intersect(&o, &d, &a, &b, &c, false, &hit));
    expect_vec(hit, 1, 1, 2); // the point lies behind the origin
}

// Two edges that are equal, zero or collinear have a zero cross product, so there is no normal to
// hit along, whichever side reverse selects.
TEST(Maths, DegenerateTrianglesNeverHit) {
    const Vector3 o(1, 1, 0), d(0, 0, 1);
    const Vector3 p(0, 0, 2), q(4, 0, 2), r(0, 4, 2), mid(2, 0, 2);
    Vector3 hit;
    EXPECT_FALSE(ray_triangle_intersect(&o, &d, &p, &p, &r, false, &hit)); // two equal vertices
    EXPECT_FALSE(ray_triangle_intersect(&o, &d, &p, &q, &q, true, &hit));
    EXPECT_FALSE(ray_triangle_intersect(&o, &d, &p, &mid, &q, false, &hit)); // collinear
    EXPECT_FALSE(ray_triangle_intersect(&o, &d, &p, &p, &p, false, &hit));
}

} // namespace
