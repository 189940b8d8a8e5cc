// The small value types every 3D part shares and their operations. Conventions: vectors are
// row vectors, matrices are stored row by row, v x M has (v x M)[j] = sum_i v[i] m[i][j], and a
// Transform maps a point p to p x R + t. Angles are in radians.
//
// Operations that write an out-parameter answer it; the out-parameter may be one of the
// inputs (results are formed in a temporary first).
#pragma once

#include "engine/platform/types.h"

struct Vector2 {
    f32 x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(f32 x_, f32 y_) : x(x_), y(y_) {}
};

// Also an RGB colour with components from 0 to 1.
struct Vector3 {
    f32 x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(f32 x_, f32 y_, f32 z_) : x(x_), y(y_), z(z_) {}

    f32 dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
    // this x b.
    Vector3* cross(Vector3* out, const Vector3& b) const;
    // this / |this|; a zero vector (or one too short to divide by) gives (0, 0, 0).
    Vector3* normalised(Vector3* out) const;
    // (1 - t) this + t b.
    Vector3* lerp(Vector3* out, const Vector3& b, f32 t) const;
};

struct Matrix3 {
    f32 m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    constexpr Matrix3() = default; // the identity
    constexpr Matrix3(const Vector3& row0, const Vector3& row1, const Vector3& row2)
        : m{{row0.x, row0.y, row0.z}, {row1.x, row1.y, row1.z}, {row2.x, row2.y, row2.z}} {}

    Matrix3* transpose(Matrix3* out) const;
    // Each row r becomes r / (r . r); a zero row stays zero. Applied to the transpose of a
    // rotation whose rows have equal length, this gives its inverse.
    void divide_rows_by_length_squared();
};

// A rotation (the Transform itself) followed by a translation: 12 floats.
struct Transform : Matrix3 {
    Vector3 t;
    constexpr Transform() = default; // identity rotation, no translation
    constexpr Transform(f32 r00, f32 r01, f32 r02, f32 r10, f32 r11, f32 r12, f32 r20, f32 r21, f32 r22,
                        f32 tx, f32 ty, f32 tz)
        : Matrix3(Vector3(r00, r01, r02), Vector3(r10, r11, r12), Vector3(r20, r21, r22)), t(tx, ty, tz) {}

    Matrix3* rotation() { return this; }
    const Matrix3* rotation() const { return this; }
    Vector3* translation() { return &t; }
    const Vector3* translation() const { return &t; }
};

struct Quaternion {
    f32 x = 0, y = 0, z = 0, w = 1; // w is the scalar part; the default is the identity
    constexpr Quaternion() = default;
    constexpr Quaternion(f32 x_, f32 y_, f32 z_, f32 w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The quaternion of a rotation matrix.
    explicit Quaternion(const Matrix3& m);

    // The rotation matrix of a unit quaternion; the inverse of the constructor above.
    Matrix3* to_matrix(Matrix3* out) const;
    // From this (t = 0) to `to` (t = 1) along the shorter arc; not normalised again.
    Quaternion* slerp(Quaternion* out, const Quaternion& to, f32 t) const;
};

Vector3* vec3_add(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* vec3_sub(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* vec3_negate(Vector3* out, const Vector3* v);
Vector3* vec3_scale(Vector3* out, const Vector3* v, const f32* s);

// out = b a (row i of out = row i of b times a): v x out = (v x b) x a, so b applies first.
Matrix3* mat3_multiply(Matrix3* out, const Matrix3* a, const Matrix3* b);
// out = v x m.
Vector3* mat3_mul_vec3(Vector3* out, const Matrix3* m, const Vector3* v);
// With c = cos(angle), s = sin(angle): x rows (1,0,0) (0,c,s) (0,-s,c); y rows (c,0,-s) (0,1,0)
// (s,0,c); z rows (c,s,0) (-s,c,0) (0,0,1).
Matrix3* mat3_rotation_x(Matrix3* out, f32 angle);
Matrix3* mat3_rotation_y(Matrix3* out, f32 angle);
Matrix3* mat3_rotation_z(Matrix3* out, f32 angle);
Matrix3* mat3_scale(Matrix3* out, f32 s);
// Rows right, up, forward for looking from `from` to `to`: forward = normalised(to - from),
// right = normalised(+y x forward), up = forward x right. Looking straight up or down takes
// +x as right; from == to gives the identity.
Matrix3* mat3_look_at(Matrix3* out, const Vector3* from, const Vector3* to);

// out = p x R + t.
Vector3* transform_point(Vector3* out, const Transform* tf, const Vector3* p);
// The inverse of a transform whose rotation rows have equal length: R' = transpose(R) with rows
// divided by their squared lengths, t' = -(t x R').
Transform* transform_inverse(Transform* out, const Transform* tf);

// Whether the line origin + s direction (any s, negative too: a triangle behind the origin
// is hit) meets triangle a, b, c travelling along its unit normal n = (b - a) x (c - a)
// normalised, or (c - a) x (b - a) with reverse: n . direction must be at least 1e-5, so the
// other side and rays parallel to the plane never hit. Triangles whose doubled area is below
// 1e-5 never hit. Edges and vertices count as inside. hit (may be null) gets the point.
bool ray_triangle_intersect(const Vector3* origin, const Vector3* direction, const Vector3* a,
                            const Vector3* b, const Vector3* c, bool reverse, Vector3* hit);
