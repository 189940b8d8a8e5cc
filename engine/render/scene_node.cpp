// Scene graph node: tree links, transforms, the traversals and the animation hooks.
#include "engine/render/scene_node.h"

#include "engine/render/anim_channel.h"
#include "engine/render/display.h"
#include "engine/render/scene_math.h"

// Keeps a first-child / next-sibling tree whose update_transforms turns local and offset
// transforms into the world transforms that render later hands to the display, so it has to run
// after a pose change and before drawing. attach_track gives a node its channel; play_sequence and
// advance_animation drive the channels and apply them to their nodes when they report a change.
// Traversals follow siblings as well as children, so a call on one node also reaches the siblings
// after it, but not those before it.
cSceneNode::cSceneNode() : local(xf_identity()), offset(xf_identity()), world(xf_identity()) {}

cSceneNode::~cSceneNode() {
    cSceneNode* s = next_sibling;
    next_sibling = nullptr;
    while (s) {
        // The next link is read and cleared before the delete; otherwise the sibling's destructor
        // would free the rest of the chain and this loop would free it again.
        cSceneNode* n = s->next_sibling;
        s->next_sibling = nullptr;
        delete s;
        s = n;
    }
    delete first_child;
    first_child = nullptr;
    delete channel;
    channel = nullptr;
}

void cSceneNode::update_transforms(const Transform* parent) {
    const XformF p = parent ? xf_get(*parent) : xf_identity_f();
    for (cSceneNode* n = this; n; n = n->next_sibling) {
        XformF l = xf_compose_f(xf_get(n->local), p);
        // With rotations left at identity, a parent at (10,0,0), local (1,0,0) and offset (0,2,0)
        // give l = (11,0,0) and world = (11,2,0).
        xf_put(&n->world, xf_compose_f(xf_get(n->offset), l));
        if (n->first_child) {
            Transform lt;
            xf_put(&lt, l);
            // Children receive l, not world, so a node's offset moves its own geometry without
            // shifting its subtree.
            n->first_child->update_transforms(&lt);
        }
    }
}

void cSceneNode::render(u32 flags) {
    // The rest of the chain is drawn before this node, so a chain is drawn last to first.
    if (next_sibling) next_sibling->render(flags);
    // Set right before this node's draw, because the siblings drawn above have left their own
    // matrices in the display.
    if (g_display) g_display->set_matrix(&world, 0);
    draw(flags);
    if (first_child) first_child->render(flags);
}

void cSceneNode::copy_to(cSceneNode* other) {
    other->local = local;
    other->offset = offset;
    // The links are overwritten, not freed, so the target should be a fresh node. The channel is
    // not copied: a clone starts without animation.
    other->first_child = nullptr;
    other->next_sibling = nullptr;
}

cSceneNode* cSceneNode::clone() {
    cSceneNode* head = nullptr;
    // link is the slot that receives the next copy, first head and then each copy's next_sibling,
    // which keeps the chain in its original order.
    cSceneNode** link = &head;
    for (cSceneNode* s = this; s; s = s->next_sibling) {
        cSceneNode* n = s->create_same();
        s->copy_to(n);
        if (s->first_child) n->first_child = s->first_child->clone();
        *link = n;
        link = &n->next_sibling;
    }
    return head;
}

void cSceneNode::set_local_transform(const Transform* t) {
    local = *t;
}
void cSceneNode::set_offset_transform(const Transform* t) {
    offset = *t;
}

void cSceneNode::set_rotation(const Matrix3* r) {
    // The rotation is the first 9 floats of a Transform, so the translation after it stays as it
    // was.
    std::memcpy(static_cast<void*>(&local), static_cast<const void*>(r), 9 * sizeof(f32));
}

void cSceneNode::set_position(const Vector3* p) {
    XformF f = xf_get(local);
    f.t[0] = p->x;
    f.t[1] = p->y;
    f.t[2] = p->z;
    xf_put(&local, f);
}

// Has no geometry test of its own and only passes the ray on. The search stops at the first hit
// found in walking order, which need not be the nearest.
bool cSceneNode::ray_hit(const Vector3* origin, const Vector3* direction, u8 exact) {
    if (next_sibling && next_sibling->ray_hit(origin, direction, exact)) return true;
    return first_child && first_child->ray_hit(origin, direction, exact);
}

void cSceneNode::attach_track(const AnimTrack* track) {
    delete channel;
    channel = new cAnimChannel(track);
}

void cSceneNode::advance_own_channel(f32 dt) {
    if (channel && channel->advance(dt)) channel->apply_to_node(this);
}

void cSceneNode::advance_animation(f32 dt) {
    if (next_sibling) next_sibling->advance_animation(dt);
    if (first_child) first_child->advance_animation(dt);
    advance_own_channel(dt);
}

void cSceneNode::play_sequence(u32 sequence, u32 flags, AnimCallback callback) {
    if (next_sibling) next_sibling->play_sequence(sequence, flags, callback);
    if (first_child) first_child->play_sequence(sequence, flags, callback);
    if (channel && channel->play(sequence, flags, callback)) channel->apply_to_node(this);
}

bool cSceneNode::is_animating() {
    if (next_sibling && next_sibling->is_animating()) return true;
    if (first_child && first_child->is_animating()) return true;
    // One playing channel anywhere in the walk is enough for true.
    return channel && channel->is_playing() != 0.0f;
}

bool cSceneNode::is_sequence(u32 sequence) {
    if (next_sibling && !next_sibling->is_sequence(sequence)) return false;
    if (first_child && !first_child->is_sequence(sequence)) return false;
    // A node without a channel does not object, so a tree with no channels answers true for any
    // sequence.
    return !channel || channel->current == sequence;
}

void cSceneNode::extend_bounds(Vector3* min, Vector3* max) {
    if (next_sibling) next_sibling->extend_bounds(min, max);
    if (first_child) first_child->extend_bounds(min, max);
}

void cSceneNode::extend_height(f32* min_y, f32* max_y) {
    if (next_sibling) next_sibling->extend_height(min_y, max_y);
    if (first_child) first_child->extend_height(min_y, max_y);
}

bool cSceneNode::has_lod() {
    return (next_sibling && next_sibling->has_lod()) || (first_child && first_child->has_lod());
}

void cSceneNode::set_lod(u32 percent) {
    if (next_sibling) next_sibling->set_lod(percent);
    if (first_child) first_child->set_lod(percent);
}

void cSceneNode::add_child(cSceneNode* node) {
    if (!node) return;
    if (first_child) node->next_sibling = first_child;
    // Adding A and then B yields the list B, A; render goes through a chain from its end, so A is
    // still drawn first.
    first_child = node;
}

void cSceneNode::set_anim_owner(void* owner) {
    for (cSceneNode* n = this; n; n = n->next_sibling) {
        // Reaches only channels that exist now; one attached later needs another call.
        if (n->channel) n->channel->owner = owner;
        if (n->first_child) n->first_child->set_anim_owner(owner);
    }
}

void cSceneNode::free_channels() {
    for (cSceneNode* n = this; n; n = n->next_sibling) {
        delete n->channel;
        n->channel = nullptr;
        if (n->first_child) n->first_child->free_channels();
    }
}

f64 ray_point_distance_sq(const Vector3* origin, const Vector3* direction, const Vector3* point) {
    Vector3 d = v3_sub(*point, *origin);
    f32 k = v3_dot(d, *direction);
    // For origin (0,0,0), direction (0,0,1) and point (3,4,10), k is 10 and the result is 125 -
    // 100 = 25. A point behind the origin at z = -10 gives 25 too, and rounding can leave a result
    // slightly below zero.
    return static_cast<f64>(v3_dot(d, d)) - static_cast<f64>(k) * static_cast<f64>(k);
}
