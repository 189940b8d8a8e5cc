// The camera: renders a node tree as seen from its own pose. Its local transform is its pose in
// world coordinates (rotation rows are its axes, the translation its position); it is not part
// of the trees it renders.
#pragma once

#include "engine/render/scene_node.h"

class cCamera : public cSceneNode {
  public:
    cCamera() = default;
    ~cCamera() override = default;
    void draw(u32 flags) override { (void)flags; }
    u32 node_type() override { return NODE_TYPE_CAMERA; }

    void render(cSceneNode* root, u32 flags);
    void render_with_transform(cSceneNode* root, const Transform* parent, u32 flags);
    // Turns the camera towards the point without moving it.
    void look_at(f32 x, f32 y, f32 z);
    using cSceneNode::render;
};
