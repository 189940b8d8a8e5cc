// The display's 3D arithmetic.
#include "engine/render/view_math.h"

#include <cmath>
#include <cstring>

// Device matrices, composition, culling, picking and point projection, with no shared state. A
// transform stays a 3x3 rotation plus translation until the device needs 4x4 form, and the cone
// test composes two of them before testing. The projection matrix and the pick ray use the same
// cotangent of half the field of view and the same mirrored x, so one must not change without the
// other.
void transform_to_matrix4(const Transform* t, f32 out[16]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = t->m[r][c];
        out[r * 4 + 3] = 0.0f;
    }
    out[12] = t->t.x;
    out[13] = t->t.y;
    out[14] = t->t.z;
    out[15] = 1.0f;
}

Transform compose_transforms(const Transform& first, const Transform& then) {
    Transform out;
    // mat3_multiply(out, a, b) applies b first.
    mat3_multiply(out.rotation(), then.rotation(), first.rotation());
    transform_point(&out.t, &then, &first.t);
    return out;
}

void projection_matrix(f32 fov, f32 near_plane, f32 far_plane, f32 out[16]) {
    f32 c = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    f32 q = far_plane / (far_plane - near_plane);
    std::memset(out, 0, 16 * sizeof(f32));
    out[0] = -c;
    out[5] = c;
    out[10] = q;
    out[11] = 1.0f;
    // Depth runs from 0 at the near plane to 1 at the far one: with near 1 and far 5, q is 1.25,
    // and z = 5 gives (6.25 - 1.25) / 5 = 1.
    out[14] = -q * near_plane;
}

bool sphere_in_view_cone(const Vector3& centre, f32 radius, const Transform& world, const Transform& view) {
    Transform wv = compose_transforms(world, view);
    Vector3 c;
    transform_point(&c, &wv, &centre);
    const f32* row = wv.m[0];
    f32 r = radius * std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    const f32 s = 0.70710678f; // sin 45 = cos 45
    const Vector3 normals[4] = {{s, 0, -s}, {-s, 0, -s}, {0, s, -s}, {0, -s, -s}};
    // The normals point out of the cone and its planes pass through the eye, so the dot product is
    // a signed distance. A centre at (3, 0, 1) lies 1.41 outside the first plane: radius 1 is
    // rejected, radius 2 kept.
    for (const Vector3& n : normals)
        if (c.dot(n) > r) return false;
    return true;
}

Vector3 pick_ray_direction(const Rect& vp, f32 fov, f32 x, f32 y) {
    f32 cx = f32(vp.left + vp.right) * 0.5f, cy = f32(vp.top + vp.bottom) * 0.5f;
    f32 hw = f32(vp.right - vp.left) * 0.5f, hh = f32(vp.bottom - vp.top) * 0.5f;
    // An empty or inverted viewport counts as one pixel wide, which keeps the division below
    // finite.
    if (hw <= 0.0f) hw = 0.5f;
    if (hh <= 0.0f) hh = 0.5f;
    f32 k = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    f32 dx = (cx - x) / (k * hw);
    f32 dy = (cy - y) / (k * hh);
    f32 len = std::sqrt(dx * dx + dy * dy + 1.0f);
    return Vector3{dx / len, dy / len, 1.0f / len};
}

namespace {
// out must not be the same array as v, which is still read while out is being filled.
void row_times(const f32 v[4], const f32 m[16], f32 out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
}
} // namespace

Vector3 project_through(const Vector3& p, const f32 world[16], const f32 view[16], const f32 projection[16],
                        f32 vx, f32 vy, f32 vw, f32 vh, f32 min_z, f32 max_z) {
    f32 a[4] = {p.x, p.y, p.z, 1.0f}, b[4], c[4];
    row_times(a, world, b);
    row_times(b, view, c);
    row_times(c, projection, a);
    if (std::fabs(a[3]) < 1e-20f) return Vector3{};
    f32 nx = a[0] / a[3], ny = a[1] / a[3], nz = a[2] / a[3];
    return Vector3{vx + (1.0f + nx) * vw * 0.5f, vy + (1.0f - ny) * vh * 0.5f, min_z + nz * (max_z - min_z)};
}
