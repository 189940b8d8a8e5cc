// Mesh instance node: bounds, cloning, picking and level of detail.
#include "engine/render/mesh_node.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/scene_math.h"

#include <algorithm>
#include <cmath>
#include <new>

// Places a mesh in the scene tree and answers bounds, picking and level-of-detail queries for it.
// The box is computed once from the vertices in mesh space, and queries move it into world space
// through the node's matrix. Picking and bounds queries recurse through next_sibling and
// first_child, so a call on one node also covers its later siblings and its subtree.
Transform g_bone_palette[BONE_PALETTE_SIZE] = {};

namespace {
struct PaletteInit {
    PaletteInit() {
        for (Transform& t : g_bone_palette) t = xf_identity();
    }
} g_palette_init;
} // namespace

// Takes over the caller's reference, which the destructor gives back.
cMeshNode::cMeshNode(cMesh* m) : mesh(m) {
    compute_bounds();
}

cMeshNode::~cMeshNode() {
    mesh_cache_release(mesh);
    mesh = nullptr;
}

void cMeshNode::compute_bounds() {
    // The box starts inside out, so the first vertex sets both ends: x values -2 and 3 give -2 to
    // 3. Without vertices it stays inverted, which is why the queries check submesh_count first.
    box_min = Vector3(1e7f, 1e7f, 1e7f);
    box_max = Vector3(-1e7f, -1e7f, -1e7f);
    if (!mesh) return;
    for (u32 i = 0; i < mesh->submesh_count; ++i) {
        const SubMesh& s = mesh->submeshes[i];
        for (u32 j = 0; j < s.vertex_count; ++j) {
            const Vector3& p = s.vertices[j].position;
            box_min = Vector3(std::min(box_min.x, p.x), std::min(box_min.y, p.y), std::min(box_min.z, p.z));
            box_max = Vector3(std::max(box_max.x, p.x), std::max(box_max.y, p.y), std::max(box_max.z, p.z));
        }
    }
}

void cMeshNode::draw(u32 flags) {
    if (!mesh) return;
    // The pose is handed over before each draw because it belongs to the node's model, not to the
    // mesh data.
    mesh->pose = pose;
    mesh->draw(this, flags);
}

// The other node must be a cMeshNode without a mesh, since the cast is unchecked and its pointer
// is overwritten without a release.
void cMeshNode::copy_to(cSceneNode* other) {
    cSceneNode::copy_to(other);
    cMeshNode* o = static_cast<cMeshNode*>(other);
    if (!mesh) return;
    // A mesh the cache does not hold (skinned, or generated geometry) cannot be shared safely,
    // since its release frees it at once: it is deep-copied too.
    cMesh* shared = mesh->skinned ? nullptr : mesh_cache_add_ref(mesh);
    if (shared) {
        o->mesh = shared;
    } else {
        cMesh* m = new (std::nothrow) cMesh;
        if (m) m->copy(mesh);
        o->mesh = m;
    }
    o->compute_bounds();
}

// Tests a world-space sphere around the box first, then the mesh itself if exact is set. A box
// from -1 to 1 on each axis under an identity matrix gives h = (1, 1, 1) and r2 = 3, so the ray
// must pass within about 1.73 of the centre.
bool cMeshNode::ray_hit(const Vector3* origin, const Vector3* direction, u8 exact) {
    if (mesh && mesh->submesh_count) {
        const XformF w = xf_get(world);
        Vector3 pmin = xf_point(w, box_min), pmax = xf_point(w, box_max);
        Vector3 c = v3_mul(v3_add(pmin, pmax), 0.5f);
        Vector3 h = v3_mul(v3_sub(pmax, pmin), 0.5f);
        f64 r2 = v3_dot(h, h);
        if (ray_point_distance_sq(origin, direction, &c) < r2) {
            if (!exact) return true;
            // The ray is moved into mesh space instead of moving the vertices. World scale changes
            // the direction's length (scale 2 halves it), so it is normalised again; a zero length
            // cannot be and counts as a miss.
            const XformF inv = xf_inverse_f(w);
            Vector3 d = xf_vector(inv, *direction);
            f32 l = std::sqrt(v3_dot(d, d));
            if (l > 0) {
                d = v3_mul(d, 1.0f / l);
                Vector3 o = xf_point(inv, *origin);
                if (mesh->ray_hit(&o, &d)) return true;
            }
        }
    }
    if (next_sibling && next_sibling->ray_hit(origin, direction, exact)) return true;
    return first_child && first_child->ray_hit(origin, direction, exact);
}

void cMeshNode::advance_animation(f32 dt) {
    cSceneNode::advance_animation(dt);
    if (mesh) mesh->scroll_textures(dt);
}

// Only widens the range passed in, so the caller must set min and max beforehand.
void cMeshNode::extend_bounds(Vector3* min, Vector3* max) {
    if (next_sibling) next_sibling->extend_bounds(min, max);
    if (mesh && mesh->submesh_count) {
        const XformF w = xf_get(world);
        // Both corners are tested against both ends, as a rotation can swap which one is smaller
        // on an axis.
        for (const Vector3& corner : {box_min, box_max}) {
            Vector3 p = xf_point(w, corner);
            *min = Vector3(std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z));
            *max = Vector3(std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z));
        }
    }
    if (first_child) first_child->extend_bounds(min, max);
}

void cMeshNode::extend_height(f32* min_y, f32* max_y) {
    if (next_sibling) next_sibling->extend_height(min_y, max_y);
    if (mesh && mesh->submesh_count) {
        const XformF w = xf_get(world);
        f32 lo = xf_point(w, box_min).y, hi = xf_point(w, box_max).y;
        if (lo < *min_y) *min_y = lo;
        if (hi > *max_y) *max_y = hi;
    }
    if (first_child) first_child->extend_height(min_y, max_y);
}

bool cMeshNode::has_lod() {
    if (mesh && mesh->level_count) return true;
    return cSceneNode::has_lod();
}

// The level is set on the mesh, so nodes sharing a cached mesh change together.
void cMeshNode::set_lod(u32 percent) {
    cSceneNode::set_lod(percent);
    if (mesh) mesh->set_lod(percent);
}
