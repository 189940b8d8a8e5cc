// The display's 3D arithmetic: device matrices of transforms, composition, the view cone test,
// the pick ray and the projection of a point, as pure functions.
//
// View space: the camera looks along +z with +y up; the projection mirrors x, so a point with
// positive view x appears left of the centre. Screen coordinates are mode pixels from the
// top-left corner, y down, pixel centres on integers.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/rect.h"

// The 4x4 row-vector matrix of a transform: rows R0 0, R1 0, R2 0, t 1.
void transform_to_matrix4(const Transform* t, f32 out[16]);

// first followed by then: rotation first.R x then.R, translation first.t x then.R + then.t.
Transform compose_transforms(const Transform& first, const Transform& then);

// The projection: c = cot(fov / 2) with aspect 1 and Q = far / (far - near); zero but for
// [0][0] = -c, [1][1] = c, [2][2] = Q, [2][3] = 1, [3][2] = -Q near.
void projection_matrix(f32 fov, f32 near_plane, f32 far_plane, f32 out[16]);

// Whether a sphere (centre and radius in the buffer's space) is inside or touches the fixed
// 90-degree cone around the view direction, seen through world then view. The radius is
// scaled by the length of the first row of the composed rotation. No near or far test.
bool sphere_in_view_cone(const Vector3& centre, f32 radius, const Transform& world, const Transform& view);

// The unit view-space direction of the ray from the eye through the screen point (x, y) (mode
// pixels) of a viewport (mode pixels) under a field of view (radians). Exact for viewports
// anywhere on the screen: the offsets from the centre are divided by the half sizes.
Vector3 pick_ray_direction(const Rect& viewport, f32 fov, f32 x, f32 y);

// A point through row-vector matrices world, view and projection and a viewport (x, y, width,
// height, min z, max z): screen x and y in mode pixels and the depth from min z (near plane) to
// max z (far plane). A point on the eye plane answers the eye-plane limit (0, 0, 0) rather than
// dividing by zero.
Vector3 project_through(const Vector3& p, const f32 world[16], const f32 view[16], const f32 projection[16],
                        f32 vx, f32 vy, f32 vw, f32 vh, f32 min_z, f32 max_z);
