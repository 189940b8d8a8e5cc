// Mesh instance nodes: CPU skinning read back from the vertex buffer, billboards, hidden parts,
// bounds and picking; and the mesh and texture caches with their reference counts.
#include "scene_fixture.h"

#include "engine/render/bone_pose.h"
#include "engine/render/camera.h"
#include "engine/render/group_node.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"

#include <cmath>
#include <memory>

namespace {

using MeshNodeTest = SceneTest;

cRecordingVertexBuffer* vb_of(cMeshNode& n, u32 i) {
    return static_cast<cRecordingVertexBuffer*>(n.mesh->submeshes[i].vertex_buffer);
}

// A pose block of group nodes with the given world translations and identity binds.
struct Pose {
    BonePose block;
    std::vector<std::unique_ptr<cGroupNode>> nodes;
    explicit Pose(std::vector<XformData> worlds) {
        block.bone_count = static_cast<u32>(worlds.size());
        block.nodes = new cSceneNode*[worlds.size()];
        block.binds = new Transform[worlds.size()];
        for (size_t i = 0; i < worlds.size(); ++i) {
            nodes.emplace_back(new cGroupNode);
            nodes.back()->world = to_transform(worlds[i]);
            block.nodes[i] = nodes.back().get();
            block.binds[i] = xf_identity();
        }
    }
};

MshPartData skinned_part(std::vector<std::vector<std::pair<u8, f32>>> weights) {
    MshPartData p;
    p.skinned = true;
    for (size_t i = 0; i < weights.size(); ++i) p.vertices.push_back(vtx(1, 0, static_cast<f32>(i)));
    p.weights = std::move(weights);
    return p;
}

TEST_F(MeshNodeTest, SkinningBlendsOneBoneFromTheBindPoseAndSumsSeveral) {
    save_msh("skin.msh", one_part(skinned_part({
                             {{0, 0.5f}},            // halfway to the posed position
                             {{0, 0.3f}, {1, 0.3f}}, // 0.6 of the weighted sum
                             {},                     // no weight: the origin
                             {{5, 1.0f}},            // a bone the pose lacks: as bound
                             {{0, 1.0f}},
                         })));
    cMeshNode node(mesh_cache_get("skin.msh", "", 0, 0));
    ASSERT_TRUE(node.mesh->skinned);
    EXPECT_EQ(mesh_cache_find_mesh(node.mesh), nullptr); // never shared
    Pose pose({xf_translate(2, 0, 0), xf_translate(0, 2, 0)});
    node.pose = &pose.block;
    g_bone_palette[5] = to_transform(xf_translate(100, 0, 0)); // stale entry of another mesh
    node.draw(0);
    cRecordingVertexBuffer* vb = vb_of(node, 0);
    EXPECT_EQ(vb->positions[0], (Rgb{2, 0, 0}));
    const Rgb p1 = vb->positions[1];
    EXPECT_NEAR(p1[0], 0.3f * 3 + 0.3f * 1, 1e-5f);
    EXPECT_NEAR(p1[1], 0.3f * 2, 1e-5f);
    EXPECT_NEAR(p1[2], 0.6f * 1, 1e-5f);
    EXPECT_EQ(vb->positions[2], (Rgb{0, 0, 0}));
    EXPECT_EQ(vb->positions[3], (Rgb{1, 0, 3}));
    EXPECT_EQ(vb->positions[4], (Rgb{3, 0, 4}));
    EXPECT_VEC_NEAR(node.mesh->submeshes[0].skinned_positions[4], 3, 0, 4);
    // Normals are normalised after blending.
    EXPECT_NEAR(vb->normals[1][2], 1.0f, 1e-5f);
    // The box follows the skinned vertices.
    EXPECT_VEC_NEAR(node.box_min, 0, 0, 0);
    EXPECT_VEC_NEAR(node.box_max, 3, 0.6f, 4);
}

TEST_F(MeshNodeTest, ThePaletteTakesTheBindOffsetAndTheBindTransforms) {
    save_msh("skin.msh", one_part(skinned_part({{{0, 1.0f}}})));
    cMeshNode node(mesh_cache_get("skin.msh", "", 0, 0));
    Pose pose({xf_translate(0, 5, 0)});
    pose.block.binds[0] = to_transform(xf_translate(0, 1, 0));
    node.mesh->bind_offset = to_transform(xf_translate(10, 0, 0));
    node.world = node.mesh->bind_offset; // as built: the offset then the local transform, at the origin
    node.pose = &pose.block;
    node.draw(0);
    // O then inverse(B) then N then inverse(O): the net move is N - B with pure translations.
    EXPECT_EQ(vb_of(node, 0)->positions[0], (Rgb{1, 4, 0}));
}

TEST_F(MeshNodeTest, AnUnposedSkinnedMeshDrawsItsBindPose) {
    save_msh("skin.msh", one_part(skinned_part({{{0, 1.0f}}})));
    cMeshNode node(mesh_cache_get("skin.msh", "", 0, 0));
    node.draw(0);
    EXPECT_EQ(vb_of(node, 0)->positions[0], (Rgb{1, 0, 0}));
}

MshData billboard_mesh() {
    MshPartData x = triangle_part(), y = triangle_part(), plain = triangle_part();
    x.flags = SUBMESH_BILLBOARD_X;
    y.flags = SUBMESH_BILLBOARD_Y;
    MshData m;
    m.parts = {x, y, plain};
    return m;
}

Mat rows(Rgb a, Rgb b, Rgb c, Rgb t = {0, 0, 0}) {
    return {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], t[0], t[1], t[2]};
}

TEST_F(MeshNodeTest, BillboardPartsTurnTowardsTheCamera) {
    save_msh("bb.msh", one_part(triangle_part()));
    save_msh("bb.msh", billboard_mesh());
    cMeshNode* node = new cMeshNode(mesh_cache_get("bb.msh", "", 0, 0));
    Transform at = to_transform(xf_translate(0, 0, 0));
    node->set_local_transform(&at);
    struct {
        Vector3 camera;
        Mat x, y;
    } table[] = {
        // Camera above: the X part turns its Y axis to face it; the Y part lies on its axis.
        {Vector3(0, 10, 0), rows({1, 0, 0}, {0, 0, -1}, {0, 1, 0}), mat_identity()},
        // Camera along +x: the Y part turns about Y; the X part lies on its axis.
        {Vector3(10, 0, 0), mat_identity(), rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0})},
    };
    for (auto& c : table) {
        cCamera cam;
        cam.set_position(&c.camera);
        display->draws.clear();
        display->reset_log();
        cam.render(node, 0);
        ASSERT_EQ(display->draws.size(), 3u);
        EXPECT_MAT_NEAR(display->draws[0].world, c.x);
        EXPECT_MAT_NEAR(display->draws[1].world, c.y);
        EXPECT_MAT_NEAR(display->draws[2].world, mat_identity());
    }
    delete node;
}

TEST_F(MeshNodeTest, DrawFlagsHidePartsWithTheSameBits) {
    save_msh("bb.msh", billboard_mesh());
    cGroupNode root;
    root.add_child(new cMeshNode(mesh_cache_get("bb.msh", "", 0, 0)));
    root.add_child(new cMeshNode(mesh_cache_get("bb.msh", "", 0, 0)));
    cCamera cam;
    cam.render(&root, SUBMESH_BILLBOARD_X);
    EXPECT_EQ(display->draws.size(), 4u); // two parts of each of the two nodes
    for (auto& d : display->draws)
        EXPECT_NE(d.buffer, static_cast<cMeshNode*>(root.first_child)->mesh->submeshes[0].vertex_buffer);
}

TEST_F(MeshNodeTest, RaysPassTheSphereBeforeTheTrianglesAreTested) {
    save_msh("t.msh", one_part(triangle_part()));
    cMeshNode* node = new cMeshNode(mesh_cache_get("t.msh", "", 0, 0));
    Transform at = to_transform(xf_translate(10, 0, 0));
    node->set_local_transform(&at);
    node->update_transforms(nullptr);
    struct {
        Vector3 origin, direction;
        bool exact, rough;
    } table[] = {
        {Vector3(10.2f, 0.2f, 5), Vector3(0, 0, -1), true, true},  // through the triangle
        {Vector3(10.2f, 0.2f, -5), Vector3(0, 0, 1), false, true}, // from behind: one-sided
        {Vector3(10.9f, 0.9f, 5), Vector3(0, 0, -1), false, true}, // inside the sphere only
        {Vector3(13, 3, 5), Vector3(0, 0, -1), false, false},      // outside the sphere
        {Vector3(10.2f, 0.2f, -5), Vector3(0, 0, -1), true, true}, // behind the origin
    };
    for (auto& c : table) {
        EXPECT_EQ(node->ray_hit(&c.origin, &c.direction, 1), c.exact) << c.origin.x << " " << c.origin.y;
        EXPECT_EQ(node->ray_hit(&c.origin, &c.direction, 0), c.rough) << c.origin.x << " " << c.origin.y;
    }
    // The search goes on into the children.
    cGroupNode root;
    root.add_child(node);
    root.update_transforms(nullptr);
    Vector3 o(10.2f, 0.2f, 5), d(0, 0, -1);
    EXPECT_TRUE(root.ray_hit(&o, &d, 1));
}

TEST_F(MeshNodeTest, PickingTestsTheReducedLevelFromTheLevelArrays) {
    // A quad whose level arrays keep one triangle, (0, 1, 2) once vertex 3 collapses to 2, at
    // every level, level 0 included; the full quad has two. Picking takes level
    // ((L - 2) x 80) / 100 of the arrays whenever there are several levels, so a ray through the
    // dropped half of the quad misses even at level 0, while one through the kept half hits.
    struct {
        u32 levels;
        bool dropped_half_hit;
    } table[] = {{0, true}, {1, true}, {2, false}, {3, false}, {5, false}};
    for (auto& c : table) {
        MshPartData p;
        p.vertices = {vtx(0, 0, 0), vtx(1, 0, 0), vtx(0, 1, 0), vtx(1, 1, 0)};
        p.indices = {0, 1, 3, 3, 2, 0};
        if (c.levels) p.collapse = {0, 0, 0, 2};
        for (u32 k = 0; k < c.levels; ++k) p.levels.push_back({3, 1});
        save_msh("pick.msh", one_part(p));
        cMeshNode node(mesh_cache_get("pick.msh", "", 0, 0));
        node.update_transforms(nullptr);
        ASSERT_EQ(node.mesh->level_count, c.levels);
        Vector3 kept(0.2f, 0.2f, 5), dropped(0.8f, 0.8f, 5), d(0, 0, -1);
        EXPECT_TRUE(node.ray_hit(&kept, &d, 1)) << c.levels;
        EXPECT_EQ(node.ray_hit(&dropped, &d, 1), c.dropped_half_hit) << c.levels;
        EXPECT_TRUE(node.ray_hit(&dropped, &d, 0)) << c.levels; // inside the sphere
    }
}

TEST_F(MeshNodeTest, ANodeWithoutGeometryIsNeverHitAndAddsNoBounds) {
    save_msh("empty.msh", MshData{});
    cMeshNode node(mesh_cache_get("empty.msh", "", 0, 0));
    node.update_transforms(nullptr);
    Vector3 o(0, 0, 0), d(0, 0, -1);
    EXPECT_FALSE(node.ray_hit(&o, &d, 0));
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    node.extend_bounds(&lo, &hi);
    EXPECT_EQ(lo.x, 1e7f);
    EXPECT_EQ(hi.x, -1e7f);
    EXPECT_EQ(node.box_min.x, 1e7f); // the inverted box of no vertices
}

TEST_F(MeshNodeTest, BoundsUseTheTwoTransformedCorners) {
    MshPartData p = triangle_part();
    p.vertices[1].position[2] = 2;
    p.vertices[2].position[1] = 1;
    p.vertices[1].position[0] = 1;
    save_msh("b.msh", one_part(p));
    cMeshNode node(mesh_cache_get("b.msh", "", 0, 0));
    EXPECT_VEC_NEAR(node.box_min, 0, 0, 0);
    EXPECT_VEC_NEAR(node.box_max, 1, 1, 2);
    XformData turn = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 0}; // a quarter turn about Y
    Transform t = to_transform(turn);
    node.set_local_transform(&t);
    node.update_transforms(nullptr);
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    node.extend_bounds(&lo, &hi);
    EXPECT_VEC_NEAR(lo, 0, 0, -1);
    EXPECT_VEC_NEAR(hi, 2, 1, 0);
    f32 y0 = 5, y1 = -5;
    node.extend_height(&y0, &y1);
    EXPECT_FLOAT_EQ(y0, 0);
    EXPECT_FLOAT_EQ(y1, 1);
}

TEST_F(MeshNodeTest, AdvancingAnimationScrollsTheMesh) {
    MshPartData p = triangle_part();
    p.flags = SUBMESH_SCROLL_U;
    save_msh("s.msh", one_part(p));
    cMeshNode node(mesh_cache_get("s.msh", "", 0, 0));
    node.advance_animation(0.25f);
    EXPECT_FLOAT_EQ(node.mesh->submeshes[0].scroll_offset, 0.25f);
}

// ---- caches ----

using CacheTest = SceneTest;

TEST_F(CacheTest, RequestsShareOneEntryByPathWithoutRegardToCase) {
    save_msh("models/a.msh", one_part(triangle_part()));
    cMesh* a = mesh_cache_get("MODELS\\A.MSH", "models", 0, 0);
    cMesh* b = mesh_cache_get("models\\a.msh", "models", 0, 0);
    EXPECT_EQ(a, b);
    ASSERT_NE(mesh_cache_find("models\\a.msh"), nullptr);
    EXPECT_EQ(mesh_cache_find("models\\a.msh")->references, 2);
    // The keys keep their separators.
    cMesh* c = mesh_cache_get("models/a.msh", "models", 0, 0);
    EXPECT_NE(c, a);
    EXPECT_EQ(g_mesh_cache_count, 2u);
    EXPECT_EQ(mesh_cache_get("", "", 0, 0), nullptr);
    EXPECT_EQ(mesh_cache_get(nullptr, "", 0, 0), nullptr);
    mesh_cache_release(a);
    EXPECT_EQ(mesh_cache_find_mesh(a)->references, 1);
    mesh_cache_release(b);
    EXPECT_EQ(mesh_cache_find_mesh(a), nullptr);
    mesh_cache_release(c);
    EXPECT_EQ(g_mesh_cache_count, 0u);
}

TEST_F(CacheTest, MirroredAndRenderFlagVariantsAreMeshesOfTheirOwn) {
    save_msh("a.msh", one_part(triangle_part()));
    cMesh* plain = mesh_cache_get("a.msh", "", 0, 0);
    cMesh* mirrored = mesh_cache_get("a.msh", "", 1, 0);
    cMesh* unlit = mesh_cache_get("a.msh", "", 0, VB_UNLIT);
    EXPECT_NE(plain, mirrored);
    EXPECT_NE(plain, unlit);
    EXPECT_EQ(mirrored->mirrored, 1);
    // Each variant is culled the way its own mirroring needs.
    EXPECT_NE(plain->submeshes[0].vertex_buffer->get_flags() & VB_CULL_REVERSED, 0u);
    EXPECT_EQ(mirrored->submeshes[0].vertex_buffer->get_flags() & VB_CULL_REVERSED, 0u);
    EXPECT_EQ(mesh_cache_get("A.MSH", "", 1, 0), mirrored);
    EXPECT_EQ(g_mesh_cache_count, 3u);
    for (cMesh* m : {plain, mirrored, mirrored, unlit}) mesh_cache_release(m);
    EXPECT_EQ(g_mesh_cache_count, 0u);
}

TEST_F(CacheTest, SkinnedMeshesAreLoadedForEveryRequestAndFreedAtRelease) {
    save_msh("skin.msh", one_part(skinned_part({{{0, 1.0f}}})));
    cMesh* a = mesh_cache_get("skin.msh", "", 0, 0);
    cMesh* b = mesh_cache_get("skin.msh", "", 0, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(g_mesh_cache_count, 0u);
    mesh_cache_release(a);
    mesh_cache_release(b);
}

TEST_F(CacheTest, AMissingFileIsCachedAsAnEmptyMesh) {
    cMesh* a = mesh_cache_get("nothing.msh", "", 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->submesh_count, 0u);
    EXPECT_EQ(mesh_cache_get("NOTHING.msh", "", 0, 0), a);
    mesh_cache_release(a);
    mesh_cache_release(a);
}

TEST_F(CacheTest, ClonesOfUnskinnedModelsTakeOneReferencePerMeshNode) {
    save_msh("a.msh", one_part(triangle_part("t.tex")));
    save_msh("skin.msh", one_part(skinned_part({{{0, 1.0f}}})));
    cGroupNode* root = new cGroupNode;
    root->add_child(new cMeshNode(mesh_cache_get("a.msh", "", 0, 0)));
    root->add_child(new cMeshNode(mesh_cache_get("a.msh", "", 0, 0)));
    root->add_child(new cMeshNode(mesh_cache_get("skin.msh", "", 0, 0)));
    EXPECT_EQ(mesh_cache_find("a.msh")->references, 2);
    cSceneNode* copy = root->clone();
    EXPECT_EQ(mesh_cache_find("a.msh")->references, 4);
    auto* skin_copy = static_cast<cMeshNode*>(copy->first_child);
    auto* skin = static_cast<cMeshNode*>(root->first_child);
    EXPECT_NE(skin_copy->mesh, skin->mesh); // deep-copied
    EXPECT_EQ(skin_copy->pose, nullptr);
    EXPECT_EQ(skin_copy->node_type(), NODE_TYPE_MESH);
    EXPECT_VEC_NEAR(skin_copy->box_max, 1, 0, 0);
    delete copy;
    EXPECT_EQ(mesh_cache_find("a.msh")->references, 2);
    delete root;
    EXPECT_EQ(g_mesh_cache, nullptr);
}

TEST_F(CacheTest, GeneratedMeshesAreCopiedByClones) {
    SubMesh* s = new SubMesh[1];
    cMeshNode* n = new cMeshNode(new cMesh(s));
    cSceneNode* c = n->clone();
    EXPECT_NE(static_cast<cMeshNode*>(c)->mesh, n->mesh);
    delete c;
    delete n;
}

TEST_F(CacheTest, TextureCacheKeepsFailedLoadsAndFreesAtTheLastRelease) {
    display->missing_files = {"gone.tex"};
    EXPECT_EQ(texture_cache_get("gone.tex", 0), nullptr);
    EXPECT_EQ(texture_cache_get("GONE.TEX", 0), nullptr);
    EXPECT_EQ(display->count("load_texture"), 1);
    EXPECT_EQ(texture_cache_find("gone.tex")->references, 2);
    cTexture* t = texture_cache_get("tex/a.tex", 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(texture_cache_get("TEX/A.tex", 0), t);
    EXPECT_EQ(g_texture_cache_count, 2u);
    texture_cache_release(nullptr);
    texture_cache_release(nullptr);
    EXPECT_EQ(texture_cache_find("gone.tex"), nullptr);
    texture_cache_release(t);
    EXPECT_EQ(texture_cache_find_texture(t)->references, 1);
    texture_cache_release(t);
    EXPECT_EQ(g_texture_cache_count, 0u);
    // A texture the cache never held is deleted at once (the sanitizer build sees a leak else).
    texture_cache_release(new cRecordingTexture(2, 2));
    EXPECT_EQ(texture_cache_get("", 0), nullptr);
}

} // namespace
