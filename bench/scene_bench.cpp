// The processor's share of 3D models: CPU skinning of a mesh at every draw, animation channels
// advancing and writing their nodes, and loading a model from its files. Drawn on the
// recording display, so only the engine's own work is measured.
#include "engine/render/anim_channel.h"
#include "engine/render/anim_file.h"
#include "engine/render/bone_pose.h"
#include "engine/render/group_node.h"
#include "engine/render/hierarchy.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"
#include "support/recording_display.h"
#include "tools/formats/model_writers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only builds a path; the caller creates and removes what is there. The process id keeps benchmark
// processes running at the same time off each other's files.
std::string scratch(const char* name) {
    return "/tmp/qv_bench_" + std::to_string(getpid()) + "_" + name;
}

// A skinned grid of side n x n vertices, every vertex on two of four bones.
std::string write_skin(u32 n) {
    // Returns the path of the mesh file it writes, which the caller must delete.
    MshPartData p;
    p.skinned = true;
    for (u32 y = 0; y < n; ++y)
        for (u32 x = 0; x < n; ++x) {
            MshVertexData v;
            v.position[0] = f32(x) / f32(n);
            v.position[1] = f32(y) / f32(n);
            p.vertices.push_back(v);
            // b runs from 0 to 2, so b + 1 is at most 3 and both stay within the caller's four
            // bones. The two weights add up to 1.
            const u8 b = u8((x + y) % 3);
            p.weights.push_back({{b, 0.7f}, {u8(b + 1), 0.3f}});
        }
    // Comparing y + 1 with n, rather than y with n - 1, keeps the unsigned arithmetic from
    // wrapping when n is 0.
    for (u32 y = 0; y + 1 < n; ++y)
        for (u32 x = 0; x + 1 < n; ++x) {
            u32 i = y * n + x;
            // Two triangles share the cell's diagonal. With n = 16 the first cell gives 0, 1, 17
            // and 0, 17, 16.
            p.indices.insert(p.indices.end(), {i, i + 1, i + n + 1, i, i + n + 1, i + n});
        }
    MshData m;
    m.parts.push_back(p);
    cByteWriter w;
    write_msh(w, m);
    std::string path = scratch("skin.msh");
    w.save(path);
    return path;
}

void BM_SkinnedDraw(benchmark::State& state) {
    cRecordingDisplay display;
    g_display = &display;
    const u32 side = u32(state.range(0));
    const std::string path = write_skin(side);
    cMeshNode node(mesh_cache_get(path.c_str(), "", 0, 0));
    cGroupNode bones[4];
    BonePose pose;
    pose.bone_count = 4;
    pose.nodes = new cSceneNode*[4];
    pose.binds = new Transform[4];
    for (int i = 0; i < 4; ++i) {
        pose.nodes[i] = &bones[i];
        // World positions are set directly, spreading the bones one unit apart along x.
        bones[i].world.t = Vector3(f32(i), 0.5f, 0);
    }
    node.pose = &pose;
    for (auto _ : state) {
        node.draw(0);
        // The display records each draw, so without clearing, its lists would grow with the
        // iteration count.
        display.draws.clear();
        display.calls.clear();
    }
    state.SetItemsProcessed(i64(state.iterations()) * side * side);
    state.SetLabel("vertices");
    g_display = nullptr;
    unlink(path.c_str());
}
BENCHMARK(BM_SkinnedDraw)->Arg(16)->Arg(64);

// A tree of `count` animated nodes playing a looping two-key sequence.
void BM_AnimateNodes(benchmark::State& state) {
    // Every node gets the same track, whose keys and sequence are locals here, so they must stay
    // alive while the nodes play.
    const u32 count = u32(state.range(0));
    AnimKey keys[2];
    keys[0].duration = keys[1].duration = 0.5f;
    keys[1].position[0] = 1;
    // The second key's rotation has unit length: 0.3826834 and 0.9238795 squared add up to 1.
    keys[1].rotation[1] = 0.3826834f;
    keys[1].rotation[3] = 0.9238795f;
    AnimSequence seq{2, 0, 2, 1.0f};
    AnimTrack track;
    track.key_count = 2;
    track.sequence_count = 1;
    track.keys = keys;
    track.sequences = &seq;
    cGroupNode root;
    for (u32 i = 0; i < count; ++i) {
        cSceneNode* n = new cGroupNode;
        n->attach_track(&track);
        root.add_child(n);
    }
    // Started after the children are attached, and on the root, which has no track of its own.
    root.play_sequence(2, 0, nullptr);
    for (auto _ : state) root.advance_animation(0.016f);
    state.SetItemsProcessed(i64(state.iterations()) * count);
    state.SetLabel("nodes");
    root.free_channels();
}
BENCHMARK(BM_AnimateNodes)->Arg(100);

// Loading a 20-part model with a shared mesh, then freeing it.
void BM_LoadModel(benchmark::State& state) {
    // Both files are written once before timing; each iteration then reads the hierarchy anew and
    // builds and deletes a model.
    cRecordingDisplay display;
    g_display = &display;
    const std::string dir = scratch("model");
    mkdir(dir.c_str(), 0755);
    MshPartData p;
    for (int i = 0; i < 24; ++i) {
        MshVertexData v;
        // Six layers of four corners each: vertex 13 lies at (1, 0, 3).
        v.position[0] = f32(i % 2);
        v.position[1] = f32(i / 2 % 2);
        v.position[2] = f32(i / 4);
        p.vertices.push_back(v);
    }
    // Each run of three consecutive vertices makes a triangle, 22 in all.
    for (u32 i = 0; i + 2 < 24; ++i) p.indices.insert(p.indices.end(), {i, i + 1, i + 2});
    MshData m;
    m.parts.push_back(p);
    cByteWriter mw;
    write_msh(mw, m);
    mw.save(dir + "/part.msh");
    HrcRecordData root;
    root.name = "root";
    root.dummy = true;
    for (int i = 0; i < 20; ++i) {
        HrcRecordData c;
        // All 20 children carry the name of the one mesh file, part.msh.
        c.name = "part";
        root.children.push_back(c);
    }
    cByteWriter hw;
    write_hrc(hw, 4, {root});
    hw.save(dir + "/m.hrc");
    const std::string hrc = dir + "/m.hrc";
    for (auto _ : state) {
        cHierarchy h(hrc.c_str());
        // The model is deleted while its hierarchy still exists.
        delete h.create_model(0);
    }
    g_display = nullptr;
    // The files go first, because rmdir removes only an empty folder.
    unlink((dir + "/part.msh").c_str());
    unlink(hrc.c_str());
    rmdir(dir.c_str());
}
BENCHMARK(BM_LoadModel);

} // namespace
