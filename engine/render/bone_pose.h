// The bone pose block of a skinned model: per hierarchy record (bone), the scene node built for
// it and its bind transform (replaced by a base pose when one is loaded).
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cSceneNode;

struct BonePose {
    u32 bone_count = 0;
    cSceneNode** nodes = nullptr; // owned table, nodes not owned
    Transform* binds = nullptr;   // owned table

    ~BonePose() {
        delete[] nodes;
        delete[] binds;
    }
};
