// Fuzz target for the .msh reader: any bytes load as a mesh that can be built at every level,
// scrolled, skinned, drawn, copied and picked without reading outside its arrays.
#include "fuzz_file.h"

#include "engine/render/bone_pose.h"
#include "engine/render/group_node.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "support/recording_display.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static cRecordingDisplay display;
    g_display = &display;
    const std::string path = fuzz_scratch_file(".msh", data, size);
    const u8 mirrored = size > 8 ? data[8] & 1 : 0;
    cMesh* mesh = new cMesh(path.c_str(), "models", mirrored, size > 9 ? data[9] : 0);
    // Two bones: the meshes' higher bone numbers must stay as bound.
    cGroupNode bones[2];
    BonePose pose;
    pose.bone_count = 2;
    pose.nodes = new cSceneNode* [2] { &bones[0], &bones[1] };
    pose.binds = new Transform[2];
    bones[1].world.t = Vector3(1, 2, 3);
    {
        cMeshNode node(mesh);
        if (mesh->skinned) node.pose = &pose;
        for (u32 lod : {100u, 50u, 0u, 37u}) {
            node.set_lod(lod);
            node.advance_animation(0.4f);
            node.draw(0);
            Vector3 o(0.1f, 0.2f, 5), d(0, 0, -1);
            node.ray_hit(&o, &d, 1);
        }
        cSceneNode* copy = node.clone();
        copy->draw(0);
        delete copy;
    }
    display.reset_log();
    display.draws.clear();
    std::remove(path.c_str());
    return 0;
}
