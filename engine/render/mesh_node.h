// The scene node that shows a mesh: a cached mesh shared by many nodes, or a skinned mesh of
// its own deformed at every draw by its model's bone poses; its local bounding box, bounds
// queries, level of detail and picking.
#pragma once

#include "engine/render/scene_node.h"

class cMesh;
struct BonePose;

constexpr u32 BONE_PALETTE_SIZE = 256;
// Bone transforms of the mesh being drawn; valid only during the draw of one mesh.
extern Transform g_bone_palette[BONE_PALETTE_SIZE];

class cMeshNode : public cSceneNode {
  public:
    cMesh* mesh = nullptr;    // a mesh-cache reference, or owned (skinned meshes, deep copies)
    BonePose* pose = nullptr; // the model's pose block when skinned
    Vector3 box_max;
    Vector3 box_min;

    cMeshNode() = default;
    explicit cMeshNode(cMesh* m);
    ~cMeshNode() override;

    void compute_bounds();

    void draw(u32 flags) override;
    cSceneNode* create_same() override { return new cMeshNode; }
    void copy_to(cSceneNode* other) override;
    u32 node_type() override { return NODE_TYPE_MESH; }
    bool ray_hit(const Vector3* origin, const Vector3* direction, u8 exact) override;
    void advance_animation(f32 dt) override;
    void extend_bounds(Vector3* min, Vector3* max) override;
    void extend_height(f32* min_y, f32* max_y) override;
    bool has_lod() override;
    void set_lod(u32 percent) override;
};
