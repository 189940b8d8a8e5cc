// Animation channels: the playing state of one track (current sequence, per-sequence position
// and fade weight, the end callback) and its sampling into a node's local transform or a light.
// Times are in seconds.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"
#include "engine/render/anim_file.h"
#include "engine/render/scene_node.h"

class cLight;

constexpr u32 ANIM_SEQ_STOP = 0;
constexpr u32 ANIM_SEQ_BASE = 1;

constexpr u32 ANIM_PLAY_ONCE = 1;
constexpr u32 ANIM_PLAY_CUT = 2;
constexpr u32 ANIM_PLAY_CROSSFADE = 4;

constexpr u32 ANIM_EVENT_END = 0;
constexpr u32 ANIM_EVENT_FADED = 1;
constexpr u32 ANIM_EVENT_STARTED = 3;

constexpr f32 ANIM_CROSSFADE_SECONDS = 0.75f;

struct AnimSeqState {
    f32 blend = 0;
    u32 key = 0;
    f32 time_in_key = 0;
    f32 time_left = 0;
};

class cAnimChannel {
  public:
    const AnimTrack* track;
    AnimSeqState* states = nullptr; // one per sequence of the track, in its order
    u32 current = 0;
    u32 flags = 0;
    u32 fading = 0;
    AnimCallback callback = nullptr;
    void* owner = nullptr;

    explicit cAnimChannel(const AnimTrack* track);
    ~cAnimChannel();
    cAnimChannel(const cAnimChannel&) = delete;
    cAnimChannel& operator=(const cAnimChannel&) = delete;

    bool play(u32 sequence, u32 play_flags, AnimCallback cb);
    // True when the sampled values may have changed.
    bool advance(f32 dt);
    void sample(Quaternion* rotation, Vector3* scale, Vector3* position);
    void apply_to_node(cSceneNode* node);
    void apply_to_light(cLight* light);
    // 1 when the current sequence is 2 or higher, exists and has time left; else 0.
    f32 is_playing();

    // The values of sequence i at its state.
    void sample_sequence(u32 i, Quaternion* rotation, Vector3* scale, Vector3* position);

  private:
    void step_keys(u32 i);
};

u32 anim_next_key(u32 key, const AnimSequence* sequence);

// End callbacks of the engine: play the next id, or stop.
bool anim_play_next_at_end(cAnimChannel* channel, u32 event, i32 value);
bool anim_stop_at_end(cAnimChannel* channel, u32 event, i32 value);
