// Hierarchies (.hrc): a model as a tree of named records with bind, local and offset
// transforms, turned into a cModel whose nodes are group nodes (dummy records) or mesh nodes
// on "<dir>\<name>.msh", plus the bone pose block when a mesh is skinned.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cBinFile;
class cHierarchy;
class cModel;
class cSceneNode;
struct BonePose;

constexpr u32 HRC_MAX_VERSION = 4;
// Nesting of records read from a file; deeper records are not read.
constexpr u32 HRC_MAX_DEPTH = 64;
// Records read from one file; the rest are not read. Traversals of the built model recurse
// along sibling chains, so this also bounds their depth.
constexpr u32 HRC_MAX_RECORDS = 8192;

struct HrcNode {
    HrcNode* next_sibling = nullptr; // owned
    HrcNode* first_child = nullptr;  // owned
    u8 dummy = 0;
    u32 index = 0;
    char* name = nullptr; // owned
    Transform bind;
    Transform local;
    Transform offset;

    HrcNode();
    // Frees the children and the following siblings, chains in a loop.
    ~HrcNode();
    HrcNode(const HrcNode&) = delete;
    HrcNode& operator=(const HrcNode&) = delete;

    static HrcNode* read(cBinFile* file, u32 version, cHierarchy* hierarchy, u32 depth = 0);
    // The node of this record, of its following siblings and of all subtrees.
    cSceneNode* build_scene_node(cHierarchy* hierarchy, u32 render_flags);
    void add_child(HrcNode* node);
    void append_sibling(HrcNode* node);
};

class cHierarchy {
  public:
    HrcNode* root = nullptr;
    char* path = nullptr;
    char* directory = nullptr; // empty when the path has no folder
    u8 skinned = 0;
    BonePose* pose = nullptr; // being built
    u32 record_count = 0;
    u32 next_index = 0;

    explicit cHierarchy(const char* file);
    ~cHierarchy();
    cHierarchy(const cHierarchy&) = delete;
    cHierarchy& operator=(const cHierarchy&) = delete;

    cModel* create_model(u32 render_flags);
    bool build_model(cModel* model, u32 render_flags);

    // The node of one record alone (no siblings, no children).
    cSceneNode* build_one(HrcNode* record, u32 render_flags);
};

// Whether the rotation turns a right-handed frame into a left-handed one.
bool is_mirrored_transform(const Transform* t);
