// Transform arithmetic of the scene graph: composition ("a then b"), the inverse used by the
// camera and picking, and point and vector mapping. Transforms are 12 floats, the rotation row
// by row and then the translation; points are row vectors, p maps to p x R + t.
#pragma once

#include "engine/platform/maths.h"

#include <cstring>

static_assert(sizeof(Transform) == 12 * sizeof(f32), "a Transform is 12 floats");
static_assert(sizeof(Matrix3) == 9 * sizeof(f32), "a Matrix3 is 9 floats");
static_assert(sizeof(Vector3) == 3 * sizeof(f32), "a Vector3 is 3 floats");

// The 12 floats of a transform, for arithmetic by index.
struct XformF {
    f32 r[3][3];
    f32 t[3];
};

inline XformF xf_get(const Transform& x) {
    XformF f;
    std::memcpy(&f, static_cast<const void*>(&x), sizeof f);
    return f;
}
inline void xf_put(Transform* x, const XformF& f) {
    std::memcpy(static_cast<void*>(x), &f, sizeof f);
}

inline XformF xf_identity_f() {
    return XformF{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
}
inline Transform xf_identity() {
    Transform t;
    xf_put(&t, xf_identity_f());
    return t;
}
inline Transform xf_from(const f32 v[12]) {
    Transform t;
    std::memcpy(static_cast<void*>(&t), v, 12 * sizeof(f32));
    return t;
}

// a then b: rotation a.R x b.R, translation a.t x b.R + b.t.
inline XformF xf_compose_f(const XformF& a, const XformF& b) {
    XformF o;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            o.r[i][j] = a.r[i][0] * b.r[0][j] + a.r[i][1] * b.r[1][j] + a.r[i][2] * b.r[2][j];
    for (int j = 0; j < 3; ++j)
        o.t[j] = a.t[0] * b.r[0][j] + a.t[1] * b.r[1][j] + a.t[2] * b.r[2][j] + b.t[j];
    return o;
}
inline void xf_compose(Transform* out, const Transform& a, const Transform& b) {
    xf_put(out, xf_compose_f(xf_get(a), xf_get(b)));
}

// Inverse of a rotation (optionally scaled along its axes) and a translation.
inline XformF xf_inverse_f(const XformF& a) {
    Transform t, inv;
    xf_put(&t, a);
    transform_inverse(&inv, &t);
    return xf_get(inv);
}
inline void xf_inverse(Transform* out, const Transform& a) {
    xf_put(out, xf_inverse_f(xf_get(a)));
}

inline Vector3 xf_point(const XformF& x, const Vector3& p) {
    Transform t;
    xf_put(&t, x);
    Vector3 o;
    return *transform_point(&o, &t, &p);
}
inline Vector3 xf_vector(const XformF& x, const Vector3& p) {
    Transform t;
    xf_put(&t, x);
    Vector3 o;
    return *mat3_mul_vec3(&o, t.rotation(), &p);
}
inline Vector3 xf_row(const XformF& x, int i) {
    return Vector3(x.r[i][0], x.r[i][1], x.r[i][2]);
}
inline void xf_set_row(XformF* x, int i, const Vector3& v) {
    x->r[i][0] = v.x;
    x->r[i][1] = v.y;
    x->r[i][2] = v.z;
}
inline Vector3 xf_translation(const XformF& x) {
    return Vector3(x.t[0], x.t[1], x.t[2]);
}

// Value forms of the maths operations.
inline Vector3 v3_add(const Vector3& a, const Vector3& b) {
    Vector3 o;
    return *vec3_add(&o, &a, &b);
}
inline Vector3 v3_sub(const Vector3& a, const Vector3& b) {
    Vector3 o;
    return *vec3_sub(&o, &a, &b);
}
inline Vector3 v3_mul(const Vector3& a, f32 s) {
    Vector3 o;
    return *vec3_scale(&o, &a, &s);
}
inline f32 v3_dot(const Vector3& a, const Vector3& b) {
    return a.dot(b);
}
inline Vector3 v3_cross(const Vector3& a, const Vector3& b) {
    Vector3 o;
    return *a.cross(&o, b);
}
