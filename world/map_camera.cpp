// The camera of the world view: distance bounds, the glide of the focus, the placement of the
// camera node and the eight bookmarks.
#include "world/map.h"

#include "engine/render/camera.h"
#include "engine/render/display.h"

#include <cmath>

void cMap::set_camera_target(f32 x, f32 y, f32 z) {
    camera_target = Vector3(x, y, z);
}

void cMap::center_camera() {
    set_camera_target(rows * 2.0f, camera_focus.y, cols * 2.0f);
}

void cMap::set_camera_distance(f32 d) {
    // Higher floors bring the near bound up and the far bound down by the floor's height.
    const f32 base = (current_floor - 1) * 4.0f;
    if (d < base + 40.0f) d = base + 40.0f;
    if (d > 350.0f - base) d = 350.0f - base;
    camera_distance = d;
}

Vector3* cMap::get_camera_focus(Vector3* out) const {
    *out = camera_focus;
    return out;
}

Vector3* cMap::get_bookmark_target(Vector3* out, i32 slot) const {
    if (slot >= 0 && slot < BOOKMARK_COUNT) *out = bookmark_targets[slot];
    return out;
}

void cMap::set_bookmark_target(i32 slot, f32 x, f32 y, f32 z) {
    if (slot < 0 || slot >= BOOKMARK_COUNT) return;
    bookmark_targets[slot] = Vector3(x, y, z);
    bookmark_set[slot] = true;
}

void cMap::store_bookmark(i32 slot) {
    if (slot < 0 || slot >= BOOKMARK_COUNT) return;
    if (camera) bookmark_rotations[slot] = *camera->local.rotation();
    bookmark_targets[slot] = camera_focus;
    bookmark_angles[slot] = Vector3(camera_extra_angle, camera_yaw, camera_distance);
    bookmark_set[slot] = true;
}

void cMap::recall_bookmark(i32 slot) {
    if (slot < 0 || slot >= BOOKMARK_COUNT || !bookmark_set[slot]) return;
    const Vector3& t = bookmark_targets[slot];
    set_camera_target(t.x, t.y, t.z);
    if (camera) camera->set_rotation(&bookmark_rotations[slot]);
    camera_extra_angle = bookmark_angles[slot].x;
    camera_yaw = bookmark_angles[slot].y;
    set_camera_distance(bookmark_angles[slot].z);
}

void cMap::glide_camera() {
    if (camera_target.x == -1.0f) return;
    Vector3 d;
    vec3_sub(&d, &camera_target, &camera_focus);
    if (d.dot(d) < 0.3f) {
        camera_focus = camera_target;
        camera_target = Vector3(-1, -1, -1);
        return;
    }
    // Half the remaining way each update.
    camera_focus =
        Vector3(camera_focus.x + d.x * 0.5f, camera_focus.y + d.y * 0.5f, camera_focus.z + d.z * 0.5f);
}

f32 cMap::view_tilt() const {
    if (camera_tilt != 0.0f) return camera_tilt;
    // 30 degrees at distance 40, rising by 59 degrees over the next 210 units, at most 89.
    f32 t = (camera_distance - 40.0f) * 0.0047619f * 1.0297443f + 0.5235988f;
    return t > 1.5533431f ? 1.5533431f : t;
}

void cMap::place_camera() {
    if (!camera) return;
    const f32 t = view_tilt();
    const f32 d = camera_distance;
    const Vector3 pos(camera_focus.x + d * std::sin(camera_yaw) * std::cos(t),
                      camera_focus.y + d * std::sin(t),
                      camera_focus.z + d * std::cos(camera_yaw) * std::cos(t));
    camera->set_position(&pos);
    camera->look_at(camera_focus.x, camera_focus.y, camera_focus.z);
    camera->update_transforms(nullptr);
    if (!g_display) return;
    // The view is the inverse of the camera's pose.
    Transform view;
    camera->local.rotation()->transpose(view.rotation());
    view.divide_rows_by_length_squared();
    Vector3 moved;
    mat3_mul_vec3(&moved, view.rotation(), &camera->local.t);
    vec3_negate(&view.t, &moved);
    g_display->set_view_matrix(&view);
}
