// .hrc reading and building models from hierarchies.
#include "engine/render/hierarchy.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/render/bone_pose.h"
#include "engine/render/group_node.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"
#include "engine/render/scene_math.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {
// Name length, local and offset transforms and the child count.
constexpr u32 MIN_RECORD_BYTES = 2 + 48 + 48 + 2;

// A short read leaves the transform as it was, which for a new record is the identity set by its
// constructor.
void read_xform(cBinFile* f, Transform* t) {
    f32 v[12];
    if (f->read_floats(v, 12) == 48) *t = xf_from(v);
}
} // namespace

HrcNode::HrcNode() : bind(xf_identity()), local(xf_identity()), offset(xf_identity()) {}

HrcNode::~HrcNode() {
    HrcNode* s = next_sibling;
    next_sibling = nullptr;
    // Each sibling is cut from the chain before it is deleted, so its own destructor finds no
    // siblings and the stack does not grow with the chain. Only children recurse.
    while (s) {
        HrcNode* n = s->next_sibling;
        s->next_sibling = nullptr;
        delete s;
        s = n;
    }
    delete first_child;
    delete[] name;
}

void HrcNode::add_child(HrcNode* node) {
    if (!first_child)
        first_child = node;
    else
        first_child->append_sibling(node);
}

void HrcNode::append_sibling(HrcNode* node) {
    HrcNode* n = this;
    while (n->next_sibling) n = n->next_sibling;
    n->next_sibling = node;
}

// Reads one record and then its children, depth first. A record that fails after it was made is
// still returned, so the caller links it and it is freed with the tree; the error set on the file
// stops the loops above it.
HrcNode* HrcNode::read(cBinFile* f, u32 version, cHierarchy* h, u32 depth) {
    // Records are made only while the file still yields data: a truncated child count does not
    // make default records.
    if (f->error() || f->bytes_left() < MIN_RECORD_BYTES || h->record_count >= HRC_MAX_RECORDS) {
        f->set_error();
        return nullptr;
    }
    HrcNode* r = new (std::nothrow) HrcNode;
    if (!r) return nullptr;
    // record_count and next_index grow together, so an index is below the final record_count.
    // build_model relies on this when it sizes the pose arrays.
    h->record_count += 1;
    if (version >= 3) {
        u8 d = 0;
        f->read_byte(&d);
        r->dummy = d ? 1 : 0;
    }
    u32 len = 0;
    r->name = f->read_string(&len);
    // Numbered before the children are read, so a parent comes before its subtree. These numbers
    // are the bone numbers that the skin weights use.
    r->index = h->next_index++;
    if (version >= 4) read_xform(f, &r->bind);
    read_xform(f, &r->local);
    read_xform(f, &r->offset);
    u8 cb[2] = {0, 0};
    u32 children = 0;
    if (f->read_block(cb, 2) == 2) children = cb[0] | (cb[1] << 8);
    // The root is at depth 0, so a record at depth 63 may exist but may not have children. The
    // error ends the whole read, because the skipped children would leave the file position wrong.
    if (children && depth + 1 >= HRC_MAX_DEPTH) {
        f->set_error();
        return r;
    }
    HrcNode* last = nullptr;
    for (u32 i = 0; i < children && !f->error(); ++i) {
        HrcNode* c = read(f, version, h, depth + 1);
        if (!c) break;
        if (last)
            last->next_sibling = c;
        else
            r->first_child = c;
        last = c;
    }
    return r;
}

cHierarchy::cHierarchy(const char* file) {
    path = str_dup(file ? file : "");
    std::string p = path ? path : "";
    size_t cut = p.find_last_of("\\/");
    // Text before the last separator of either kind: "a\b\c.hrc" gives "a\b". build_one looks for
    // the meshes there.
    directory = str_dup(cut == std::string::npos ? "" : p.substr(0, cut).c_str());
    cBinFile f(path ? path : "", 0);
    if (!f.is_open()) return;
    char magic[4] = {};
    u32 version = 0;
    f.read_block(magic, 4);
    f.read_dword(&version);
    if (f.error() || std::memcmp(magic, "_HRC", 4) != 0 || version > HRC_MAX_VERSION) return;
    // Before version 2 the file holds one root and no root count. A return from here on leaves
    // root null, which makes build_model fail.
    u32 roots = 1;
    if (version >= 2 && f.read_dword(&roots) != 4) return;
    if (roots == 0) return;
    root = HrcNode::read(&f, version, this);
    HrcNode* last = root;
    for (u32 i = 1; last && i < roots && !f.error(); ++i) {
        HrcNode* r = HrcNode::read(&f, version, this);
        if (!r) break;
        last->next_sibling = r;
        last = r;
    }
}

cHierarchy::~cHierarchy() {
    delete root;
    delete[] path;
    delete[] directory;
    delete pose; // only when building stopped half way
}

// Normalises the rows so that scale does not matter, then takes the determinant: about 1 for a
// plain rotation and -1 for a mirrored one. Rows (2,0,0), (0,1,0), (0,0,-3) give -1, so true. A
// row of length 0 gives 0 and also counts as mirrored.
bool is_mirrored_transform(const Transform* t) {
    const XformF f = xf_get(*t);
    Vector3 r[3];
    for (int i = 0; i < 3; ++i) {
        Vector3 v = xf_row(f, i);
        f32 l = std::sqrt(v3_dot(v, v));
        r[i] = l > 0 ? v3_mul(v, 1.0f / l) : Vector3(0, 0, 0);
    }
    return v3_dot(v3_cross(r[0], r[1]), r[2]) < 0.5f;
}

cSceneNode* cHierarchy::build_one(HrcNode* rec, u32 render_flags) {
    cSceneNode* node = nullptr;
    if (rec->dummy) {
        node = new (std::nothrow) cGroupNode;
    } else {
        std::string mesh_path = directory && directory[0]
                                    ? std::string(directory) + "\\" + (rec->name ? rec->name : "") + ".msh"
                                    : std::string(rec->name ? rec->name : "") + ".msh";
        u8 mirrored = is_mirrored_transform(&rec->local) ? 1 : 0;
        cMesh* mesh = mesh_cache_get(mesh_path.c_str(), directory, mirrored, render_flags);
        cMeshNode* mn = new (std::nothrow) cMeshNode(mesh);
        if (!mn) {
            // Gives back the mesh obtained just above, since no node exists to hold it.
            mesh_cache_release(mesh);
            return nullptr;
        }
        if (mesh && mesh->skinned) {
            mn->pose = pose;
            xf_compose(&mesh->bind_offset, rec->offset, rec->local);
            // Tells build_model that a node now points to the pose, so the pose must go to the
            // model and not be deleted.
            skinned = 1;
        }
        node = mn;
    }
    if (!node) return nullptr;
    node->set_local_transform(&rec->local);
    node->set_offset_transform(&rec->offset);
    if (pose && rec->index < pose->bone_count) {
        pose->nodes[rec->index] = node;
        pose->binds[rec->index] = rec->bind;
    }
    return node;
}

cSceneNode* HrcNode::build_scene_node(cHierarchy* h, u32 render_flags) {
    // The chain is built in a loop, in file order; only children nest.
    cSceneNode* head = nullptr;
    cSceneNode* last = nullptr;
    for (HrcNode* rec = this; rec; rec = rec->next_sibling) {
        cSceneNode* node = h->build_one(rec, render_flags);
        // A record without a node is left out together with its subtree; its siblings are still
        // built.
        if (!node) continue;
        if (rec->first_child) node->add_child(rec->first_child->build_scene_node(h, render_flags));
        if (last)
            last->next_sibling = node;
        else
            head = node;
        last = node;
    }
    return head;
}

cModel* cHierarchy::create_model(u32 render_flags) {
    cModel* m = new (std::nothrow) cModel;
    if (!m) return nullptr;
    if (!build_model(m, render_flags)) {
        delete m;
        return nullptr;
    }
    return m;
}

bool cHierarchy::build_model(cModel* model, u32 render_flags) {
    if (!root || !model) return false;
    pose = new (std::nothrow) BonePose;
    if (pose) {
        // Starts as null pointers, so a record whose node could not be made stays null, and mesh
        // drawing uses the identity for it. If either array is missing, the model is built without
        // a pose.
        pose->nodes = new (std::nothrow) cSceneNode*[record_count]();
        pose->binds = new (std::nothrow) Transform[record_count];
        if (!pose->nodes || !pose->binds) {
            delete pose;
            pose = nullptr;
        } else {
            pose->bone_count = record_count;
            for (u32 i = 0; i < record_count; ++i) pose->binds[i] = xf_identity();
        }
    }
    skinned = 0;
    model->root = root->build_scene_node(this, render_flags);
    if (skinned && pose) {
        model->pose = pose;
    } else {
        // No node refers to the pose here, because build_one sets skinned whenever it hands the
        // pose to a mesh node.
        delete pose;
    }
    // The model may own the block now; clearing the pointer keeps the hierarchy's destructor from
    // freeing it too.
    pose = nullptr;
    return true;
}
