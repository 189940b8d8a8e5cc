// Camera blend mixer: layering the root tracks of several players onto one node.
#include "engine/render/anim_mixer.h"

#include "engine/render/anim_channel.h"
#include "engine/render/anim_player.h"
#include "engine/render/scene_math.h"

// Blends the root tracks of several players into one pose for the target node. Adding a player
// pushes the others one layer down and starts its root sequence, dropping the oldest when the
// table is full; adding the newest player again only restarts its sequence. Each update advances
// the layers from oldest to newest, mixes their samples and writes the result to the target.
void cAnimMixer::add(cAnimPlayer* player, u32 sequence, u32 flags, AnimCallback callback) {
    if (!player) return;
    if (layer_count > 0 && players[0] == player) {
        player->play_root(sequence, flags, callback);
        return;
    }
    if (layer_count == ANIM_MIXER_LAYERS) layer_count = ANIM_MIXER_LAYERS - 1;
    for (u32 k = layer_count; k > 0; --k) {
        players[k] = players[k - 1];
        // Each layer moved down takes its present is_playing() value as a new baseline, so its
        // share in update() starts again from 1. A zero, also stored for a missing channel, makes
        // update() drop the layer.
        cAnimChannel* c = players[k]->root_channel;
        weights[k] = c ? c->is_playing() : 0.0f;
    }
    players[0] = player;
    weights[0] = 1.0f;
    layer_count += 1;
    player->play_root(sequence, flags, callback);
}

void cAnimMixer::update(f32 dt) {
    if (layer_count == 0) return;
    Quaternion R(0, 0, 0, 1);
    Vector3 P(0, 0, 0);
    bool contributed = false;
    f32 accumulated = 0;
    // Going from the oldest layer to layer 0 lets a finished one be removed in place: the entries
    // shifted down have already been handled.
    for (i32 i = static_cast<i32>(layer_count) - 1; i >= 0; --i) {
        cAnimPlayer* pl = players[i];
        pl->advance_root(dt);
        cAnimChannel* c = pl->root_channel;
        f32 mix = 1.0f;
        if (i > 0) {
            f32 v = c ? c->is_playing() : 0.0f;
            if (!c || v == 0.0f || weights[i] == 0.0f) {
                for (u32 k = static_cast<u32>(i); k + 1 < layer_count; ++k) {
                    players[k] = players[k + 1];
                    weights[k] = weights[k + 1];
                }
                layer_count -= 1;
                players[layer_count] = nullptr;
                continue;
            }
            // The share is what remains of the baseline: stored 0.8 and now 0.4 gives 0.5. Layer 0
            // keeps the share 1.
            mix = v / weights[i];
        }
        if (!c) continue;
        Quaternion q;
        Vector3 s, p;
        c->sample(&q, &s, &p);
        if (!contributed) {
            R = q;
            P = p;
            accumulated = mix;
            contributed = true;
        } else {
            // The newer layer takes its share of the weight gathered so far.
            f32 t = mix / (accumulated + mix);
            Quaternion out;
            R.slerp(&out, q, t);
            R = out;
            P.lerp(&P, p, t);
            // With three shares of 1, t is 1/2 and then 1/3, so each position counts for a third.
            accumulated += mix;
        }
    }
    // Without a sample the target keeps its pose.
    if (!contributed || !target) return;
    target->set_position(&P);
    Matrix3 m;
    R.to_matrix(&m);
    // A half turn about the local Y axis before R: rows 0 and 2 negated.
    f32 v[9];
    std::memcpy(v, static_cast<const void*>(&m), sizeof v);
    for (int j = 0; j < 3; ++j) {
        v[j] = -v[j];
        v[6 + j] = -v[6 + j];
    }
    std::memcpy(static_cast<void*>(&m), v, sizeof v);
    target->set_rotation(&m);
}
