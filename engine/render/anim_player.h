// The animation player: one loaded .ANM file bound to a node tree (a channel on each node with
// a matching track), a channel for the root track and a channel and display light per light
// track.
#pragma once

#include "engine/platform/types.h"
#include "engine/render/anim_channel.h"

class cAnimFile;
class cLight;
class cSceneNode;

class cAnimPlayer {
  public:
    cSceneNode* root = nullptr;           // not owned
    cAnimFile* file = nullptr;            // from the cache; null when the file failed to load
    cAnimChannel* root_channel = nullptr; // owned
    u32 light_count = 0;
    cAnimChannel** light_channels = nullptr; // owned
    cLight** lights = nullptr;               // owned; null entries for tracks without a light

    cAnimPlayer(const char* anm_file, cSceneNode* root_node);
    // The lights must have been taken out of the display first.
    ~cAnimPlayer();
    cAnimPlayer(const cAnimPlayer&) = delete;
    cAnimPlayer& operator=(const cAnimPlayer&) = delete;

    void update(f32 dt);
    void play(u32 sequence, u32 flags, AnimCallback callback);
    void advance_root(f32 dt);
    void play_root(u32 sequence, u32 flags, AnimCallback callback);
    bool is_playing();
    bool is_sequence(u32 sequence);
    void set_owner(void* owner);
    void add_lights();
    void remove_lights();
};
