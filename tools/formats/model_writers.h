// Writers of the 3D model formats: meshes (.msh), hierarchies (.hrc), animations (.ANM), base
// poses (.BSC) and the model descriptors the object tables name. Plain float arrays keep this
// library free of the engine's maths types; transforms are 9 rotation floats row by row, then
// the translation.
#pragma once

#include "engine/platform/types.h"
#include "tools/formats/byte_writer.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

using XformData = std::array<f32, 12>;
inline constexpr XformData XFORM_IDENTITY = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct MshVertexData {
    f32 position[3] = {0, 0, 0};
    f32 normal[3] = {0, 1, 0};
    f32 colour[3] = {1, 1, 1};
    f32 u = 0, v = 0;
};

struct MshPartData {
    std::string texture; // file name, no directory
    f32 colour[3] = {1, 1, 1};
    f32 alpha = 1.0f;
    u16 flags = 0;
    u32 source_blend = 1; // BLEND_ONE
    u32 dest_blend = 0;   // BLEND_ZERO
    bool skinned = false;
    std::vector<MshVertexData> vertices;
    std::vector<u32> indices; // three per triangle
    // Skinned only: per vertex its (bone, weight) pairs.
    std::vector<std::vector<std::pair<u8, f32>>> weights;
    // Level-of-detail data: one collapse target per vertex, (vertex count, triangle count) per
    // level. The reader negates v when levels are present, so the writer stores -v then.
    std::vector<u32> collapse;
    std::vector<std::pair<u32, u32>> levels;
    f32 scroll_speed = 1.0f;
};

struct MshData {
    u32 version = 7;
    std::vector<MshPartData> parts;
};

void write_msh(cByteWriter& out, const MshData& mesh);

struct HrcRecordData {
    bool dummy = false;
    std::string name;
    XformData bind = XFORM_IDENTITY;
    XformData local = XFORM_IDENTITY;
    XformData offset = XFORM_IDENTITY;
    std::vector<HrcRecordData> children;
};

// Version 0 and 1 files hold only the first root.
void write_hrc(cByteWriter& out, u32 version, const std::vector<HrcRecordData>& roots);

struct AnmKeyData {
    f32 rotation[4] = {0, 0, 0, 1}; // quaternion x, y, z, w
    f32 scale[3] = {1, 1, 1};       // a light track's colour
    f32 position[3] = {0, 0, 0};
    f32 duration = 0; // seconds to the next key
};

struct AnmSequenceData {
    u32 id = 0;
    u32 first = 0;
    i32 count = 0; // negative: backwards from first
    f32 length = 0;
};

struct AnmTrackData {
    u32 id = 0xffffffffu; // light type of a light track, all bits for none
    std::vector<AnmKeyData> keys;
    std::vector<AnmSequenceData> sequences; // ascending id
    std::vector<AnmTrackData> children;
};

struct AnmData {
    u32 version = 3;
    std::vector<AnmTrackData> nodes;
    bool has_root = false;
    std::vector<AnmTrackData> root;
    bool has_lights = false;
    std::vector<AnmTrackData> lights;
};

void write_anm(cByteWriter& out, const AnmData& anim);

// One transform per bone, in the hierarchy's record order.
void write_bsc(cByteWriter& out, u32 version, const std::vector<XformData>& bones);

// u16-length .hrc path, translation (3 f32), rotation (9 f32).
void write_model_descriptor(cByteWriter& out, const std::string& hrc_path, const f32 translation[3],
                            const f32 rotation[9]);
