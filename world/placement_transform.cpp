// The placement transform of placeable objects: turn, scale to the footprint, move the box's
// lowest corner to the corner of the first tile.
#include "world/placement_transform.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/render/scene_node.h"

#include <cmath>

namespace {

// transform followed by step.
void then(Transform* transform, const Transform& step) {
    Transform out;
    mat3_multiply(out.rotation(), step.rotation(), transform->rotation());
    mat3_mul_vec3(&out.t, step.rotation(), &transform->t);
    vec3_add(&out.t, &out.t, &step.t);
    *transform = out;
}

void measure(cSceneNode* root, const Transform* transform, Vector3* min, Vector3* max) {
    root->update_transforms(transform);
    *min = Vector3(1e7f, 1e7f, 1e7f);
    *max = Vector3(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(min, max);
}

} // namespace

void fit_model_to_footprint(cSceneNode* root, Transform* transform, u8 size_x, i32 grid_x, i32 grid_z,
                            i32 floor, i32 rotation) {
    *transform = Transform();
    mat3_rotation_y(transform->rotation(), static_cast<f32>(rotation) * 1.5707964f);
    if (!root) {
        transform->t = Vector3(4.0f * grid_x, 4.0f * (floor - 1), 4.0f * grid_z);
        return;
    }
    // The scale comes from the unturned model, so that a turn never changes the object's size:
    // measured after the turn, a model narrower along one axis than the other grew or shrank by
    // that ratio at odd turns.
    Vector3 min, max;
    const Transform unturned;
    measure(root, &unturned, &min, &max);
    f32 width = max.x - min.x;
    f32 s = 1.0f;
    if (width > 0.0f && std::isfinite(width))
        s = 4.0f * size_x / width;
    else
        cLog::printf(g_app ? g_app->log : nullptr,
                     "Model without width in fit_model_to_footprint(): scale 1\n");
    Transform scale;
    mat3_scale(scale.rotation(), s);
    then(transform, scale);
    measure(root, transform, &min, &max);
    Transform move;
    move.t = Vector3(-min.x, -min.y, -min.z);
    then(transform, move);
    root->update_transforms(transform);
    move.t = Vector3(4.0f * grid_x, 4.0f * (floor - 1), 4.0f * grid_z);
    then(transform, move);
    root->update_transforms(transform);
}
