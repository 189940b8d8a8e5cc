// Hierarchies: reading .hrc files of every version, record indices, group and mesh nodes, the
// pose block, mirroring, and files that end early or nest too deep.
#include "scene_fixture.h"

#include "engine/render/bone_pose.h"
#include "engine/render/camera.h"
#include "engine/render/hierarchy.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"

#include <algorithm>
#include <memory>

namespace {

using HierarchyTest = SceneTest;

// Transforms not set here keep the defaults of HrcRecordData. Children are held by value, so a
// test that changes one afterwards must do so through the parent's children list.
HrcRecordData rec(const std::string& name, bool dummy = false, std::vector<HrcRecordData> children = {}) {
    HrcRecordData r;
    r.name = name;
    r.dummy = dummy;
    r.children = std::move(children);
    return r;
}

// The hierarchy is gone when this returns, so the tests use a model that has outlived the records
// it was built from. The caller owns the model; it is null when the file gave no records.
std::unique_ptr<cModel> model_of(const char* path, u32 flags = 0) {
    cHierarchy h(path);
    return std::unique_ptr<cModel>(h.create_model(flags));
}

TEST_F(HierarchyTest, AVersion1FileHasOneRootAndIdentityBinds) {
    HrcRecordData a = rec("a");
    a.bind = xf_translate(1, 2, 3); // not written before version 4
    a.local = xf_translate(0, 1, 0);
    // Two records are passed, but a version 1 file yields only the first. Its bind is set to
    // something other than identity so that the check below can tell a default from a value read.
    save_hrc("m/one.hrc", 1, {a, rec("b")});
    cHierarchy h("m/one.hrc");
    ASSERT_NE(h.root, nullptr);
    EXPECT_EQ(h.root->next_sibling, nullptr);
    EXPECT_EQ(h.record_count, 1u);
    EXPECT_STREQ(h.root->name, "a");
    EXPECT_STREQ(h.directory, "m");
    EXPECT_EQ(h.root->dummy, 0);
    EXPECT_MAT_NEAR(mat_of(&h.root->bind), mat_identity());
    EXPECT_MAT_NEAR(mat_of(&h.root->local), mat_of_xf(xf_translate(0, 1, 0)));
}

TEST_F(HierarchyTest, AVersion2FileWithThreeRootsBuildsARootWithTwoSiblings) {
    save_hrc("m/three.hrc", 2, {rec("a"), rec("b"), rec("c")});
    auto model = model_of("m/three.hrc");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->root, nullptr);
    ASSERT_NE(model->root->next_sibling, nullptr);
    ASSERT_NE(model->root->next_sibling->next_sibling, nullptr);
    EXPECT_EQ(model->root->next_sibling->next_sibling->next_sibling, nullptr);
    EXPECT_EQ(model->pose, nullptr); // nothing skinned
    // Each record asked for its mesh beside the hierarchy.
    EXPECT_NE(mesh_cache_find("m\\b.msh"), nullptr);
}

TEST_F(HierarchyTest, RecordsAreNumberedDepthFirstAndDummiesBecomeGroups) {
    // Depth first means A 0, B 1, C 2, D 3: C, the child of B, is numbered before B's sibling D.
    HrcRecordData a = rec("A", true, {rec("B", false, {rec("C")}), rec("D")});
    a.bind = xf_translate(9, 0, 0);
    save_msh("m/B.msh", one_part(triangle_part()));
    save_hrc("m/tree.hrc", 4, {a});
    cHierarchy h("m/tree.hrc");
    ASSERT_NE(h.root, nullptr);
    EXPECT_EQ(h.record_count, 4u);
    EXPECT_EQ(h.root->index, 0u);
    EXPECT_EQ(h.root->first_child->index, 1u);
    EXPECT_EQ(h.root->first_child->first_child->index, 2u);
    EXPECT_EQ(h.root->first_child->next_sibling->index, 3u);
    EXPECT_STREQ(h.root->first_child->next_sibling->name, "D");
    EXPECT_MAT_NEAR(mat_of(&h.root->bind), mat_of_xf(xf_translate(9, 0, 0)));

    std::unique_ptr<cModel> m(h.create_model(0));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->root->node_type(), NODE_TYPE_GROUP);
    // cSceneNode's add_child puts the newest node first, as the clone test of the mesh nodes
    // shows, so finding B here means that building the model did not reverse the file's order.
    cSceneNode* b = m->root->first_child;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->node_type(), NODE_TYPE_MESH);
    EXPECT_EQ(static_cast<cMeshNode*>(b)->mesh->submesh_count, 1u);
    // File order is kept: B, then D.
    ASSERT_NE(b->next_sibling, nullptr);
    EXPECT_EQ(static_cast<cMeshNode*>(b->next_sibling)->mesh->submesh_count, 0u); // D.msh missing
    EXPECT_NE(b->first_child, nullptr);
}

TEST_F(HierarchyTest, WithoutAFolderMeshesAndTexturesComeFromTheWorkingDirectory) {
    save_msh("solo.msh", one_part(triangle_part("wall.tex")));
    save_hrc("top.hrc", 4, {rec("solo")});
    auto m = model_of("top.hrc");
    ASSERT_NE(m, nullptr);
    cMesh* mesh = static_cast<cMeshNode*>(m->root)->mesh;
    // An empty folder adds no separator in front of the name, neither for the texture nor for the
    // mesh key below.
    EXPECT_STREQ(mesh->submeshes[0].texture_path, "wall.tex");
    EXPECT_NE(mesh_cache_find("solo.msh"), nullptr);
}

TEST_F(HierarchyTest, MirroredRecordsGetAMirroredMeshAndSameNamesShareOne) {
    HrcRecordData left = rec("door"), right = rec("door"), again = rec("door");
    // Negating the x axis alone gives the rotation part a determinant of -1, which makes this
    // record mirrored.
    right.local = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    save_msh("m/door.msh", one_part(triangle_part()));
    save_hrc("m/doors.hrc", 4, {left, right, again});
    auto m = model_of("m/doors.hrc");
    ASSERT_NE(m, nullptr);
    cMesh* a = static_cast<cMeshNode*>(m->root)->mesh;
    cMesh* b = static_cast<cMeshNode*>(m->root->next_sibling)->mesh;
    cMesh* c = static_cast<cMeshNode*>(m->root->next_sibling->next_sibling)->mesh;
    EXPECT_EQ(a->mirrored, 0);
    EXPECT_EQ(b->mirrored, 1);
    EXPECT_EQ(a, c);
    // The first and third door hold one reference each; the mirrored one has a cache entry of its
    // own.
    EXPECT_EQ(mesh_cache_find_mesh(a)->references, 2);
    Transform t = to_transform({1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0});
    EXPECT_TRUE(is_mirrored_transform(&t));
    // Scaling by 2, 3 and 4 gives a determinant of 24, which is positive, and the translation
    // plays no part.
    t = to_transform({2, 0, 0, 0, 3, 0, 0, 0, 4, 5, 5, 5});
    EXPECT_FALSE(is_mirrored_transform(&t));
}

TEST_F(HierarchyTest, SkinnedMeshesShareThePoseBlockOfTheModel) {
    MshPartData skin = triangle_part();
    skin.skinned = true;
    // Bone numbers in the weights are record indices, so 1 means the record "bone".
    skin.weights = {{{1, 1.0f}}, {{1, 1.0f}}, {{1, 1.0f}}};
    save_msh("m/skin.msh", one_part(skin));
    HrcRecordData root = rec("root", true, {rec("bone", true), rec("skin"), rec("skin")});
    root.children[1].offset = xf_translate(0, 0, 1);
    root.children[1].local = xf_translate(0, 2, 0);
    root.children[0].bind = xf_translate(5, 0, 0);
    save_hrc("m/skinned.hrc", 4, {root});
    auto m = model_of("m/skinned.hrc");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->pose, nullptr);
    // Every record takes a slot, dummies and meshes included: root 0, bone 1 and the two skins 2
    // and 3.
    EXPECT_EQ(m->pose->bone_count, 4u);
    EXPECT_EQ(m->pose->nodes[0], m->root);
    EXPECT_EQ(m->pose->nodes[1], m->root->first_child);
    EXPECT_MAT_NEAR(mat_of(&m->pose->binds[1]), mat_of_xf(xf_translate(5, 0, 0)));
    auto* s1 = static_cast<cMeshNode*>(m->root->first_child->next_sibling);
    auto* s2 = static_cast<cMeshNode*>(s1->next_sibling);
    EXPECT_EQ(s1->pose, m->pose);
    EXPECT_EQ(s2->pose, m->pose);
    EXPECT_NE(s1->mesh, s2->mesh); // never shared
    // The offset (0, 0, 1) and the local move (0, 2, 0) are combined into (0, 2, 1).
    EXPECT_MAT_NEAR(mat_of(&s1->mesh->bind_offset), mat_of_xf(xf_translate(0, 2, 1)));
}

TEST_F(HierarchyTest, BadFilesGiveNoModel) {
    write("bad.hrc", "_HRX\x01\0\0\0");
    cByteWriter w;
    w.bytes("_HRC", 4);
    // One above version 4, the newest the tests here write.
    w.u32v(5);
    save("future.hrc", w);
    for (const char* f : {"none.hrc", "bad.hrc", "future.hrc"}) {
        cHierarchy h(f);
        EXPECT_EQ(h.root, nullptr) << f;
        // The failed build must leave the caller's model fit to be destroyed at the end of the
        // loop body.
        cModel model;
        EXPECT_FALSE(h.build_model(&model, 0)) << f;
        EXPECT_EQ(h.create_model(0), nullptr) << f;
    }
}

TEST_F(HierarchyTest, ATruncatedFileYieldsTheRecordsReadAndNoDefaultOnes) {
    HrcRecordData root = rec("root", true, {rec("a", true), rec("b", true), rec("c", true)});
    cByteWriter w;
    write_hrc(w, 4, {root});
    // The length is passed because the data holds zero bytes, which would end a plain C string.
    const std::string full(reinterpret_cast<const char*>(w.data().data()), w.size());
    for (size_t n = 0; n <= full.size(); ++n) {
        write("cut.hrc", full.substr(0, n));
        cHierarchy h("cut.hrc");
        // A record is made only while at least its smallest size is left: never the three
        // announced children of a file that stops after the root (12 + 153 bytes).
        const u32 most = n < 165 ? 1u : 1u + static_cast<u32>(n - 165) / 100;
        EXPECT_LE(h.record_count, std::min(most, 4u)) << n;
        // Built and freed for every cut, so that a partial tree has to survive both; the pointer
        // may be null.
        std::unique_ptr<cModel> m(h.create_model(0));
    }
    // The root alone, with its child count claiming 65535 children.
    cByteWriter one;
    one.bytes("_HRC", 4);
    one.u32v(4);
    one.u32v(1);
    one.u8v(1);
    one.u16v(1);
    one.bytes("r", 1);
    // Three transforms of 12 floats each. Within each, places 0, 4 and 8 are the diagonal, so all
    // three are identities.
    for (int i = 0; i < 36; ++i) one.f32v(i % 4 == 0 ? 1.0f : 0.0f);
    // No bytes follow, so the announced count alone must not create any child.
    one.u16v(0xffff);
    save("claims.hrc", one);
    cHierarchy h("claims.hrc");
    EXPECT_EQ(h.record_count, 1u);
    ASSERT_NE(h.root, nullptr);
    EXPECT_EQ(h.root->first_child, nullptr);
}

TEST_F(HierarchyTest, NestingDeeperThanTheLimitIsNotRead) {
    HrcRecordData deep = rec("leaf", true);
    // Each turn wraps the record in one more parent, 201 levels in the end. With one record per
    // level, the record count below equals the depth that was read.
    for (int i = 0; i < 200; ++i) deep = rec("n", true, {deep});
    save_hrc("deep.hrc", 4, {deep});
    cHierarchy h("deep.hrc");
    EXPECT_EQ(h.record_count, HRC_MAX_DEPTH);
    std::unique_ptr<cModel> m(h.create_model(0));
    EXPECT_NE(m, nullptr);
}

TEST_F(HierarchyTest, LongSiblingChainsAreBuiltAndFreedWithoutDeepRecursion) {
    // The 5000 children and their root still fit under HRC_MAX_RECORDS, so nothing is cut off
    // here.
    std::vector<HrcRecordData> kids(5000, rec("k", true));
    save_hrc("wide.hrc", 4, {rec("root", true, kids)});
    cHierarchy h("wide.hrc");
    EXPECT_EQ(h.record_count, 5001u);
    std::unique_ptr<cModel> m(h.create_model(0));
    ASSERT_NE(m, nullptr);
    u32 n = 0;
    for (cSceneNode* c = m->root->first_child; c; c = c->next_sibling) ++n;
    EXPECT_EQ(n, 5000u);
}

TEST_F(HierarchyTest, RecordsPastTheLimitAreNotReadSoEveryTraversalStaysShallow) {
    // Traversals recurse along sibling chains, so a file of very many records would build a
    // model that overflows the stack when drawn: reading stops at the limit.
    std::vector<HrcRecordData> roots(HRC_MAX_RECORDS + 100, rec("r", true));
    // The two children are read right after their parent and use up two places of the limit, so
    // the chain of roots ends two short of it.
    roots[1].children = {rec("k", true), rec("k", true)};
    save_hrc("many.hrc", 4, roots);
    cHierarchy h("many.hrc");
    EXPECT_EQ(h.record_count, HRC_MAX_RECORDS);
    std::unique_ptr<cModel> m(h.create_model(0));
    ASSERT_NE(m, nullptr);
    u32 n = 0;
    for (cSceneNode* c = m->root; c; c = c->next_sibling) ++n;
    EXPECT_EQ(n, HRC_MAX_RECORDS - 2);
    cCamera cam;
    // Drawing and cloning are run only to show that the stack holds for the longest chain a file
    // can give. The clone belongs to the caller and is deleted at once.
    m->render(&cam, 0);
    delete m->root->clone();
}

} // namespace
