// The model source format of content/models/*.model: materials, nodes, parametric shapes,
// skin bindings, animation keys, light keys and descriptors, one statement a line.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

struct SrcMaterial {
    std::string name;
    std::string texture; // empty: none
    f32 colour[3] = {1, 1, 1};
    f32 alpha = 1;
    u16 flags = 0;
};

struct SrcShape {
    enum Kind { BOX, CYLINDER, EXTRUDE } kind = BOX;
    std::string material;
    f32 size[3] = {1, 1, 1};  // box: x, y, z; cylinder: radius, height, segments; extrude: depth
    std::vector<f32> outline; // extrude: x, y pairs, counter-clockwise seen from +z
    f32 at[3] = {0, 0, 0};    // offset of the shape in its node
};

// Vertices of a skinned node bound to two bones by height: at or below y0 all to the first,
// at or above y1 all to the second, blended in between.
struct SrcSkin {
    std::string bone0, bone1;
    f32 y0 = 0, y1 = 0;
};

struct SrcNode {
    std::string name, parent; // parent empty: a root
    bool dummy = false;
    f32 at[3] = {0, 0, 0};
    f32 turn[3] = {0, 0, 0}; // degrees about x, then y, then z
    std::vector<SrcShape> shapes;
    bool skinned = false;
    SrcSkin skin;
};

struct SrcKey {
    std::string node; // node name, or "light" for a light track
    u32 sequence = 0;
    u32 light = 0; // index of the light for light keys
    f32 duration = 0;
    f32 at[3] = {0, 0, 0};
    f32 turn[3] = {0, 0, 0};
    f32 colour[3] = {1, 1, 1}; // lights
    f32 direction[3] = {0, 0, 1};
};

struct SrcLight {
    u32 type = 0; // 0 directional, 1 point
};

struct SrcDescriptor {
    std::string path; // below the data folder
    f32 at[3] = {0, 0, 0};
    f32 turn[3] = {0, 0, 0};
};

struct ModelSource {
    std::string name;   // file stem: models/<name>/<name>.hrc
    std::string output; // "output DIR/STEM": the hierarchy is DIR/STEM.hrc, its meshes in DIR
    std::vector<SrcMaterial> materials;
    std::vector<SrcNode> nodes;
    std::vector<SrcKey> keys;
    std::vector<SrcLight> lights;
    std::vector<SrcDescriptor> descriptors;
};

// Parses a source text; false with "line N: reason" in error.
bool parse_model_source(const std::string& text, ModelSource* out, std::string* error);
