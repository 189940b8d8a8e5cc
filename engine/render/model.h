// Models: what users of 3D objects hold: the node tree built from a hierarchy, the bone pose
// block of a skinned model and the player of its .ANM animation, drawn through a camera.
// Loading the animation also loads the base pose (.BSC) that replaces the bind transforms.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cAnimPlayer;
class cCamera;
class cSceneNode;
struct BonePose;

class cModel {
  public:
    cSceneNode* root = nullptr;    // owned: the whole tree
    BonePose* pose = nullptr;      // owned; skinned models only
    cAnimPlayer* player = nullptr; // owned; null until an animation is loaded

    cModel() = default;
    ~cModel();
    cModel(const cModel&) = delete;
    cModel& operator=(const cModel&) = delete;

    // Forgets the three parts without freeing them (they were handed on).
    void clear();
    void load_animation(const char* anm_file);
    void render(cCamera* camera, u32 flags);
    void render_with_transform(cCamera* camera, const Transform* parent, u32 flags);
};

// The base-pose file of an animation: the name upper-cased, its first ".ANM" replaced by ".BSC".
// The file layer resolves names without regard to case, so it is found on any file system.
void bsc_name_of(const char* anm_file, char* out, u32 out_size);
// Reads a base pose into the block; false when the file is missing or not a base pose.
bool read_base_pose(const char* bsc_file, BonePose* pose);
