// The scene graph node: a first-child / next-sibling tree of drawable 3D objects, each with a
// local transform (relative to its parent), an offset transform (its own geometry only) and the
// world transform a traversal computes. Every traversal covers the node, the rest of its
// sibling chain and all subtrees.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cAnimChannel;
struct AnimTrack;

constexpr u32 NODE_TYPE_PLAIN = 0;
constexpr u32 NODE_TYPE_MESH = 1;
constexpr u32 NODE_TYPE_GROUP = 2;
constexpr u32 NODE_TYPE_CAMERA = 3;

// Answers true to carry on after an end event; see anim_channel.h.
using AnimCallback = bool (*)(cAnimChannel* channel, u32 event, i32 value);

class cSceneNode {
  public:
    cSceneNode* first_child = nullptr;  // owned
    cSceneNode* next_sibling = nullptr; // owned
    Transform local;
    Transform offset;
    Transform world;
    cAnimChannel* channel = nullptr; // owned

    cSceneNode();
    cSceneNode(const cSceneNode&) = delete;
    cSceneNode& operator=(const cSceneNode&) = delete;
    // Deletes the rest of the chain, then the subtree, then the channel. Chains are freed in a
    // loop, so a long chain does not nest one destructor per node.
    virtual ~cSceneNode();

    virtual void render(u32 flags);
    virtual void update_transforms(const Transform* parent);
    virtual void draw(u32 flags) { (void)flags; }
    virtual cSceneNode* create_same() { return new cSceneNode; }
    virtual void copy_to(cSceneNode* other);
    virtual cSceneNode* clone();
    virtual u32 node_type() { return NODE_TYPE_PLAIN; }
    virtual void set_local_transform(const Transform* t);
    virtual void set_offset_transform(const Transform* t);
    virtual void set_rotation(const Matrix3* r);
    virtual void set_position(const Vector3* p);
    virtual bool ray_hit(const Vector3* origin, const Vector3* direction, u8 exact);
    virtual void attach_track(const AnimTrack* track);
    virtual void advance_animation(f32 dt);
    virtual void play_sequence(u32 sequence, u32 flags, AnimCallback callback);
    virtual bool is_animating();
    virtual bool is_sequence(u32 sequence);
    virtual void extend_bounds(Vector3* min, Vector3* max);
    virtual void extend_height(f32* min_y, f32* max_y);
    virtual bool has_lod();
    virtual void set_lod(u32 percent);

    // Pushes the node at the front of the child list; into an empty list the node brings its
    // whole sibling chain along.
    void add_child(cSceneNode* node);
    void set_anim_owner(void* owner);
    void free_channels();

  protected:
    // Parts of the traversals that concern this node alone (its chain and children are walked
    // by the callers).
    void advance_own_channel(f32 dt);
};

// |d|^2 - (d . direction)^2 with d = point - origin: the squared distance of the point from
// the ray's line for a unit direction. The dot product is rounded to f32 before squaring.
f64 ray_point_distance_sq(const Vector3* origin, const Vector3* direction, const Vector3* point);
