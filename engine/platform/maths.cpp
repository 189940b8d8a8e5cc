// Vector, matrix, quaternion and transform operations, and the ray-triangle test.
#include "engine/platform/maths.h"

#include <cmath>

namespace {
// Below this length a vector is treated as zero rather than divided by.
constexpr f32 MIN_LENGTH = 1e-30f;
// Held against the length of the edges' cross product, which is twice the triangle's area: legs of
// 0.003 at a right angle give 0.000009 and are rejected.
constexpr f32 DEGENERATE_AREA = 1e-5f;
constexpr f32 MIN_ALONG_NORMAL = 1e-5f;
// Compared with 1 - cos, so it covers angles up to about 0.0045 radians, where dividing by
// sin(omega) would lose precision.
constexpr f32 SLERP_LINEAR = 1e-5f;
} // namespace

Vector3* Vector3::cross(Vector3* out, const Vector3& b) const {
    Vector3 r(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    *out = r;
    return out;
}

Vector3* Vector3::normalised(Vector3* out) const {
    f32 len = std::sqrt(x * x + y * y + z * z);
    // The negated comparison sends a NaN length here too. (3, 0, 4) has length 5 and goes on to
    // become (0.6, 0, 0.8).
    if (!(len > MIN_LENGTH)) {
        *out = Vector3();
        return out;
    }
    Vector3 r(x / len, y / len, z / len);
    *out = r;
    return out;
}

Vector3* Vector3::lerp(Vector3* out, const Vector3& b, f32 t) const {
    f32 u = 1.0f - t;
    Vector3 r(u * x + t * b.x, u * y + t * b.y, u * z + t * b.z);
    *out = r;
    return out;
}

Matrix3* Matrix3::transpose(Matrix3* out) const {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    *out = r;
    return out;
}

void Matrix3::divide_rows_by_length_squared() {
    for (auto& row : m) {
        f32 l = row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
        // Dividing a zero row would fill it with NaNs. Row (2, 0, 0) has l = 4 and becomes (0.5,
        // 0, 0), which undoes a scale of 2.
        if (l == 0.0f) continue;
        for (f32& v : row) v /= l;
    }
}

Quaternion::Quaternion(const Matrix3& mat) {
    const auto& m = mat.m;
    f32 trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation the trace is 4 w^2 - 1, so in this branch |w| is above 0.5 and the divisor s,
    // which is 2 |w|, is above 1.
    if (trace > 0.0f) {
        f32 s = std::sqrt(trace + 1.0f);
        w = s / 2.0f;
        f32 k = 0.5f / s;
        x = (m[1][2] - m[2][1]) * k;
        y = (m[2][0] - m[0][2]) * k;
        z = (m[0][1] - m[1][0]) * k;
        return;
    }
    // i, j and k must run in cyclic order: swapping j and k would flip the sign of w.
    static constexpr int NEXT[3] = {1, 2, 0};
    // The largest diagonal element belongs to the largest of x, y and z, which keeps s well away
    // from zero. A half turn about x has the diagonal (1, -1, -1), so i = 0, s = 2 and the result
    // is (1, 0, 0, 0).
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i]) i = 2;
    int j = NEXT[i];
    int k = NEXT[j];
    f32 s = std::sqrt(m[i][i] - (m[k][k] + m[j][j]) + 1.0f);
    if (!(s > 0.0f)) return; // not a rotation (a zero or improper matrix): keep the identity
    f32 q[3];
    q[i] = s / 2.0f;
    f32 h = 0.5f / s;
    w = (m[j][k] - m[k][j]) * h;
    q[j] = (m[i][j] + m[j][i]) * h;
    q[k] = (m[i][k] + m[k][i]) * h;
    x = q[0];
    y = q[1];
    z = q[2];
}

Matrix3* Quaternion::to_matrix(Matrix3* out) const {
    Matrix3 r(Vector3(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)),
              Vector3(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)),
              Vector3(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)));
    *out = r;
    return out;
}

Quaternion* Quaternion::slerp(Quaternion* out, const Quaternion& to, f32 t) const {
    Quaternion b = to;
    f32 cosom = x * b.x + y * b.y + z * b.z + w * b.w;
    // q and -q stand for the same rotation, so negating the target changes only which way round
    // the blend goes.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
    }
    f32 s0, s1;
    // A dot product rounded to just above 1 also lands here, which keeps the argument of acos
    // below within its range.
    if (1.0f - cosom <= SLERP_LINEAR) {
        s0 = 1.0f - t;
        s1 = t;
    } else {
        f32 omega = std::acos(cosom);
        f32 sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    Quaternion r(s0 * x + s1 * b.x, s0 * y + s1 * b.y, s0 * z + s1 * b.z, s0 * w + s1 * b.w);
    *out = r;
    return out;
}

Vector3* vec3_add(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

Vector3* vec3_sub(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

Vector3* vec3_negate(Vector3* out, const Vector3* v) {
    *out = Vector3(-v->x, -v->y, -v->z);
    return out;
}

Vector3* vec3_scale(Vector3* out, const Vector3* v, const f32* s) {
    *out = Vector3(v->x * *s, v->y * *s, v->z * *s);
    return out;
}

Matrix3* mat3_multiply(Matrix3* out, const Matrix3* a, const Matrix3* b) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = b->m[i][0] * a->m[0][j] + b->m[i][1] * a->m[1][j] + b->m[i][2] * a->m[2][j];
    *out = r;
    return out;
}

// (1, 0, 0) through a quarter turn from mat3_rotation_z picks out row 0 and gives (0, 1, 0).
Vector3* mat3_mul_vec3(Vector3* out, const Matrix3* m, const Vector3* v) {
    const auto& a = m->m;
    *out = Vector3(v->x * a[0][0] + v->y * a[1][0] + v->z * a[2][0],
                   v->x * a[0][1] + v->y * a[1][1] + v->z * a[2][1],
                   v->x * a[0][2] + v->y * a[1][2] + v->z * a[2][2]);
    return out;
}

Matrix3* mat3_rotation_x(Matrix3* out, f32 angle) {
    f32 c = std::cos(angle), s = std::sin(angle);
    *out = Matrix3(Vector3(1, 0, 0), Vector3(0, c, s), Vector3(0, -s, c));
    return out;
}

Matrix3* mat3_rotation_y(Matrix3* out, f32 angle) {
    f32 c = std::cos(angle), s = std::sin(angle);
    *out = Matrix3(Vector3(c, 0, -s), Vector3(0, 1, 0), Vector3(s, 0, c));
    return out;
}

Matrix3* mat3_rotation_z(Matrix3* out, f32 angle) {
    f32 c = std::cos(angle), s = std::sin(angle);
    *out = Matrix3(Vector3(c, s, 0), Vector3(-s, c, 0), Vector3(0, 0, 1));
    return out;
}

Matrix3* mat3_scale(Matrix3* out, f32 s) {
    *out = Matrix3(Vector3(s, 0, 0), Vector3(0, s, 0), Vector3(0, 0, s));
    return out;
}

Matrix3* mat3_look_at(Matrix3* out, const Vector3* from, const Vector3* to) {
    Vector3 f;
    vec3_sub(&f, to, from);
    f.normalised(&f);
    // The exact comparison works because normalised writes true zeros for a vector too short to
    // divide by.
    if (f.x == 0.0f && f.y == 0.0f && f.z == 0.0f) {
        *out = Matrix3();
        return out;
    }
    // This is +y x f written out, with the terms that are zero dropped.
    Vector3 r;
    Vector3(f.z, 0.0f, -f.x).normalised(&r);
    if (r.x == 0.0f && r.z == 0.0f) r = Vector3(1, 0, 0); // straight up or down
    Vector3 u;
    f.cross(&u, r);
    *out = Matrix3(r, u, f);
    return out;
}

Vector3* transform_point(Vector3* out, const Transform* tf, const Vector3* p) {
    Vector3 r;
    mat3_mul_vec3(&r, tf, p);
    return vec3_add(out, &r, &tf->t);
}

// The transpose comes first because the division works on rows and the scale must be taken from
// the original columns. With a scale of 2 and t = (4, 0, 0), R' scales by 0.5 and t' is (-2, 0,
// 0), so (6, 0, 0) goes back to (1, 0, 0).
Transform* transform_inverse(Transform* out, const Transform* tf) {
    Transform r;
    tf->transpose(&r);
    r.divide_rows_by_length_squared();
    Vector3 t;
    mat3_mul_vec3(&t, &r, &tf->t);
    vec3_negate(&r.t, &t);
    *out = r;
    return out;
}

bool ray_triangle_intersect(const Vector3* origin, const Vector3* direction, const Vector3* a,
                            const Vector3* b, const Vector3* c, bool reverse, Vector3* hit) {
    Vector3 e1, e2;
    // Swapping the two edges flips n and with it the side that can be hit.
    vec3_sub(&e1, reverse ? c : b, a);
    vec3_sub(&e2, reverse ? b : c, a);
    Vector3 n;
    e1.cross(&n, e2);
    f32 len = std::sqrt(n.dot(n));
    if (!(len >= DEGENERATE_AREA)) return false;
    n = Vector3(n.x / len, n.y / len, n.z / len);

    f32 d = n.dot(*direction);
    // This also bounds the divisor of t. The direction is not normalised here, so its length
    // counts towards the limit.
    if (!(d >= MIN_ALONG_NORMAL)) return false;
    Vector3 ao;
    vec3_sub(&ao, a, origin);
    f32 t = ao.dot(n) / d;
    Vector3 p(origin->x + t * direction->x, origin->y + t * direction->y, origin->z + t * direction->z);

    Vector3 q, qe2, e1q;
    vec3_sub(&q, &p, a);
    q.cross(&qe2, e2);
    // With q = u e1 + v e2, q x e2 equals u (e1 x e2), so projecting on n and dividing by len
    // leaves u; v follows the same way from e1 x q.
    f32 u = n.dot(qe2) / len;
    if (!(u >= 0.0f && u <= 1.0f)) return false;
    e1.cross(&e1q, q);
    f32 v = n.dot(e1q) / len;
    // u and v can each be in range while the point lies beyond the edge opposite a: 0.75 and 0.75
    // sum to 1.5 and miss.
    if (!(v >= 0.0f) || u + v > 1.0f) return false;
    if (hit) *hit = p;
    return true;
}
