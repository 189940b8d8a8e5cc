// Animation player: binding a file's tracks to a node tree, its root channel and its lights.
#include "engine/render/anim_player.h"

#include "engine/render/anim_file.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/scene_node.h"

#include <new>

// Binds a cached animation file to a node tree and plays its node, root and light tracks together.
// The constructor attaches the node tracks to the tree and makes the root and light channels; if
// the file failed to load, only the calls on the tree remain active. play() and update() drive the
// tree and the lights, while the root channel is run separately through play_root() and
// advance_root().
cAnimPlayer::cAnimPlayer(const char* anm_file, cSceneNode* root_node) : root(root_node) {
    file = anim_cache_get(anm_file);
    if (!file) return;
    file->apply_to_nodes(root);
    if (file->root) root_channel = new (std::nothrow) cAnimChannel(file->root);
    if (file->lights) {
        u32 n = 1 + file->lights->count_following_siblings();
        // The tables start out as nulls, so an entry whose channel or light could not be made is
        // recognised and skipped by the null tests in the loops.
        light_channels = new (std::nothrow) cAnimChannel*[n]();
        lights = new (std::nothrow) cLight*[n]();
        if (!light_channels || !lights) {
            delete[] light_channels;
            delete[] lights;
            light_channels = nullptr;
            lights = nullptr;
            return;
        }
        // The count is set only once both tables exist; the other methods rely on it and index the
        // tables without testing them.
        light_count = n;
        u32 i = 0;
        for (const AnimTrack* t = file->lights; t && i < n; t = t->next_sibling, ++i) {
            light_channels[i] = new (std::nothrow) cAnimChannel(t);
            if (t->id != ANIM_TRACK_NO_LIGHT && g_display) lights[i] = g_display->create_light(t->id);
        }
    }
}

cAnimPlayer::~cAnimPlayer() {
    // The channels sit on nodes the player does not own, so the tree must still exist when the
    // player is destroyed.
    if (root && file) root->free_channels();
    delete root_channel;
    for (u32 i = 0; i < light_count; ++i) {
        delete light_channels[i];
        delete lights[i];
    }
    delete[] light_channels;
    delete[] lights;
}

void cAnimPlayer::update(f32 dt) {
    if (root) root->advance_animation(dt);
    for (u32 i = 0; i < light_count; ++i)
        if (light_channels[i] && light_channels[i]->advance(dt)) light_channels[i]->apply_to_light(lights[i]);
}

void cAnimPlayer::play(u32 sequence, u32 flags, AnimCallback callback) {
    if (root) root->play_sequence(sequence, flags, callback);
    for (u32 i = 0; i < light_count; ++i) {
        if (!light_channels[i]) continue;
        light_channels[i]->play(sequence, flags, callback);
        // A sequence id above ANIM_SEQ_BASE is applied to the light at once instead of at the next
        // update().
        if (sequence > ANIM_SEQ_BASE) light_channels[i]->apply_to_light(lights[i]);
    }
}

// update() does not move the root channel, so its owner must call this, as the camera mixer does
// before sampling it.
void cAnimPlayer::advance_root(f32 dt) {
    if (root_channel) root_channel->advance(dt);
}

void cAnimPlayer::play_root(u32 sequence, u32 flags, AnimCallback callback) {
    if (root_channel) root_channel->play(sequence, flags, callback);
}

// Light channels do not count here.
bool cAnimPlayer::is_playing() {
    if (root_channel && root_channel->is_playing() != 0.0f) return true;
    return root && root->is_animating();
}

// A missing root channel or tree counts as a match; with neither, the answer is true for any id.
bool cAnimPlayer::is_sequence(u32 sequence) {
    if (root_channel && root_channel->current != sequence) return false;
    return !root || root->is_sequence(sequence);
}

void cAnimPlayer::set_owner(void* owner) {
    if (root) root->set_anim_owner(owner);
}

void cAnimPlayer::add_lights() {
    if (!g_display) return;
    for (u32 i = 0; i < light_count; ++i)
        if (lights[i]) g_display->add_light(lights[i]);
}

void cAnimPlayer::remove_lights() {
    if (!g_display) return;
    for (u32 i = 0; i < light_count; ++i)
        if (lights[i]) g_display->remove_light(lights[i]);
}
