// The camera blend mixer: drives one node (a camera) from the root tracks of up to four
// animation players; layer 0 is the newest.
#pragma once

#include "engine/platform/types.h"
#include "engine/render/scene_node.h"

class cAnimPlayer;

constexpr u32 ANIM_MIXER_LAYERS = 4;

class cAnimMixer {
  public:
    cAnimPlayer* players[ANIM_MIXER_LAYERS] = {}; // not owned
    f32 weights[ANIM_MIXER_LAYERS] = {};
    u32 layer_count = 0;
    cSceneNode* target = nullptr; // not owned

    explicit cAnimMixer(cSceneNode* target_node) : target(target_node) {}
    void add(cAnimPlayer* player, u32 sequence, u32 flags, AnimCallback callback);
    void update(f32 dt);
};
