// Animation files (.ANM): keyframe tracks shaped like a model's node tree, an optional root
// track (a camera or the whole object) and optional light tracks, each track holding keys and
// numbered sequences. Loaded files stay in g_anim_cache for the whole run.
#pragma once

#include "engine/platform/types.h"

class cBinFile;
class cSceneNode;

struct AnimKey {
    f32 rotation[4] = {0, 0, 0, 1}; // quaternion x, y, z, w
    f32 scale[3] = {0, 0, 0};       // per axis; a light track's colour
    f32 position[3] = {0, 0, 0};
    f32 duration = 0; // seconds from this key to the next
};

struct AnimSequence {
    u32 id = 0;
    u32 first = 0; // first key index
    i32 count = 0; // keys; negative plays backwards from first
    f32 length = 0;
};

constexpr u32 ANIM_MAX_COUNT = 65000;    // key and sequence counts are below 65001
constexpr u32 ANIM_MAX_TRACK_DEPTH = 64; // nesting of child tracks read from a file
constexpr u32 ANIM_TRACK_NO_LIGHT = 0xffffffffu;

struct AnimTrack {
    u32 key_count = 0;
    u32 sequence_count = 0;
    u32 id = ANIM_TRACK_NO_LIGHT;
    AnimKey* keys = nullptr;
    AnimSequence* sequences = nullptr; // ascending id
    AnimTrack* first_child = nullptr;
    AnimTrack* next_sibling = nullptr;

    // Reads one tree: the count, then that many records with their children. Null when the
    // count is 0 or the first record cannot be read at all.
    static AnimTrack* read_tree(cBinFile* file, u32 version);
    // Frees this track, its children and its following siblings.
    void free();
    u32 count_following_siblings() const;
    // Index of the sequence with this id (bisection, ids compared signed); -1 when absent.
    i32 find_sequence(u32 id) const;
};

class cAnimFile {
  public:
    AnimTrack* nodes = nullptr;  // null when the file failed to load
    AnimTrack* root = nullptr;   // may be null
    AnimTrack* lights = nullptr; // may be null
    char* name = nullptr;
    cAnimFile* next = nullptr;

    explicit cAnimFile(const char* file);
    ~cAnimFile();
    cAnimFile(const cAnimFile&) = delete;
    cAnimFile& operator=(const cAnimFile&) = delete;

    void link();
    void unlink();
    // Attaches the node tracks to the node tree, level by level and side by side.
    void apply_to_nodes(cSceneNode* root_node);
};

extern cAnimFile* g_anim_cache;

// The cached file of this name (compared without regard to case), else the file loaded now;
// null when it has no node tracks.
cAnimFile* anim_cache_get(const char* file);
