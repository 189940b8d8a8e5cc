// Camera: the view from its pose, and rendering a tree through it.
#include "engine/render/camera.h"

#include "engine/render/display.h"
#include "engine/render/scene_math.h"

// Renders a node tree from the camera's pose, on a matrix level pushed before and popped after,
// and can turn the camera towards a point.
void cCamera::render(cSceneNode* root, u32 flags) {
    const Transform identity = xf_identity();
    render_with_transform(root, &identity, flags);
}

void cCamera::render_with_transform(cSceneNode* root, const Transform* parent, u32 flags) {
    if (!root || !g_display) return;
    g_display->push_matrix(0);
    Transform view;
    // The view undoes the pose: an unrotated camera at (0, 0, 10) shifts the world by (0, 0, -10).
    xf_inverse(&view, local);
    g_display->set_view_matrix(&view);
    root->update_transforms(parent);
    root->render(flags);
    g_display->pop_matrix(0);
}

void cCamera::look_at(f32 x, f32 y, f32 z) {
    const XformF f = xf_get(local);
    Vector3 from(f.t[0], f.t[1], f.t[2]), to(x, y, z);
    Matrix3 r;
    mat3_look_at(&r, &from, &to);
    set_rotation(&r);
}
