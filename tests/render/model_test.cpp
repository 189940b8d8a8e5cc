// Models: a skinned, animated model built from its files and drawn through a camera, the base
// pose found from the upper-cased animation name on a case-sensitive file system, and the
// camera blend mixer.
#include "scene_fixture.h"

#include "engine/render/anim_mixer.h"
#include "engine/render/anim_player.h"
#include "engine/render/bone_pose.h"
#include "engine/render/camera.h"
#include "engine/render/group_node.h"
#include "engine/render/hierarchy.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"

#include <cmath>
#include <memory>

namespace {

using ModelTest = SceneTest;

HrcRecordData rec(const std::string& name, bool dummy, std::vector<HrcRecordData> children = {}) {
    HrcRecordData r;
    r.name = name;
    r.dummy = dummy;
    r.children = std::move(children);
    return r;
}

AnmTrackData still_track() {
    AnmTrackData t;
    AnmKeyData k;
    k.duration = 1;
    t.keys = {k, k};
    t.sequences = {{2, 0, 2, 2.0f}};
    return t;
}

// Records: root 0 (group), bone 1 (group), skin 2 (mesh, every vertex on bone 1). The bone's
// track moves it from x = 0 to x = 4 over sequence 2.
void write_skinned_model(SceneTest* t, const std::string& anm_name) {
    MshPartData skin = triangle_part("skin.tex");
    skin.skinned = true;
    skin.weights = {{{1, 1.0f}}, {{1, 1.0f}}, {{1, 1.0f}}};
    t->save_msh("people/skin.msh", one_part(skin));
    t->save_hrc("people/man.hrc", 4, {rec("root", true, {rec("bone", true), rec("skin", false)})});
    AnmData a;
    AnmTrackData bone;
    AnmKeyData k0, k1;
    k0.duration = 1;
    k1.duration = 1;
    k1.position[0] = 4;
    bone.keys = {k0, k1};
    bone.sequences = {{2, 0, 2, 2.0f}};
    AnmTrackData root = still_track();
    root.sequences.clear(); // the root is not animated
    root.children = {bone, still_track()};
    root.children[1].sequences.clear();
    a.nodes = {root};
    t->save_anm(anm_name, a);
}

TEST_F(ModelTest, ASkinnedModelFollowsItsAnimatedBone) {
    write_skinned_model(this, "people/man.anm");
    cHierarchy h("people/man.hrc");
    std::unique_ptr<cModel> m(h.create_model(0));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->pose, nullptr);
    m->load_animation("people/man.anm");
    ASSERT_NE(m->player, nullptr);
    cMeshNode* skin = static_cast<cMeshNode*>(m->root->first_child->next_sibling);
    ASSERT_EQ(skin->node_type(), NODE_TYPE_MESH);
    EXPECT_EQ(skin->channel->owner, m.get());
    m->player->play(2, 0, nullptr);
    m->player->update(0.5f);
    cCamera cam;
    Vector3 eye(0, 0, 10);
    cam.set_position(&eye);
    m->render(&cam, 0);
    // The bone stands at x = 2 halfway through its first key: every vertex moved by 2.
    auto* vb = static_cast<cRecordingVertexBuffer*>(skin->mesh->submeshes[0].vertex_buffer);
    EXPECT_NEAR(vb->positions[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(vb->positions[1][0], 3.0f, 1e-5f);
    EXPECT_NEAR(vb->positions[2][1], 1.0f, 1e-5f);
    ASSERT_EQ(display->draws.size(), 1u);
    EXPECT_MAT_NEAR(display->draws[0].view, mat_of_xf(xf_translate(0, 0, -10)));
    // Picking tests the skinned positions.
    Vector3 o(2.2f, 0.2f, 5), d(0, 0, -1), old(0.2f, 0.2f, 5);
    EXPECT_TRUE(m->root->ray_hit(&o, &d, 1));
    EXPECT_FALSE(m->root->ray_hit(&old, &d, 1));
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    m->root->extend_bounds(&lo, &hi);
    EXPECT_NEAR(lo.x, 2.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 3.0f, 1e-5f);
}

TEST_F(ModelTest, APlacedSkinnedModelIsMovedByItsPlacementOnce) {
    write_skinned_model(this, "people/man.anm");
    cHierarchy h("people/man.hrc");
    std::unique_ptr<cModel> m(h.create_model(0));
    m->load_animation("people/man.anm");
    m->player->play(2, 0, nullptr);
    m->player->update(0.5f);
    cCamera cam;
    Transform placed = to_transform(xf_translate(10, 0, 0));
    m->render_with_transform(&cam, &placed, 0);
    // The bone moved the skin by 2 in model space; the placement moves the drawing by 10.
    auto* skin = static_cast<cMeshNode*>(m->root->first_child->next_sibling);
    EXPECT_NEAR(skin->mesh->submeshes[0].skinned_positions[0].x, 2.0f, 1e-4f);
    ASSERT_EQ(display->draws.size(), 1u);
    EXPECT_NEAR(display->draws[0].world[9], 10.0f, 1e-4f);
    // Picking a placed, posed mesh: the ray meets it at model x 2.2 plus the placement.
    Vector3 o(12.2f, 0.2f, 5), d(0, 0, -1);
    EXPECT_TRUE(m->root->ray_hit(&o, &d, 1));
}

TEST_F(ModelTest, TheBasePoseIsFoundFromTheUpperCasedNameOnACaseSensitiveFileSystem) {
    char name[64];
    bsc_name_of("people\\man.anm", name, sizeof name);
    EXPECT_STREQ(name, "PEOPLE\\MAN.BSC");
    bsc_name_of("a.anm.anm", name, sizeof name);
    EXPECT_STREQ(name, "A.BSC.ANM");
    bsc_name_of("noext", name, sizeof name);
    EXPECT_STREQ(name, "NOEXT");

    write_skinned_model(this, "people/man.anm");
    cByteWriter w;
    write_bsc(w, 4, {xf_translate(0, 0, 0), xf_translate(-1, 0, 0)}); // two of three bones
    save("people/man.bsc", w);                                        // on disk in lower case
    cHierarchy h("people/man.hrc");
    std::unique_ptr<cModel> m(h.create_model(0));
    m->load_animation("people\\man.anm");
    ASSERT_NE(m->player, nullptr);
    EXPECT_MAT_NEAR(mat_of(&m->pose->binds[1]), mat_of_xf(xf_translate(-1, 0, 0)));
    // A transform the file lacks repeats the last one read.
    EXPECT_MAT_NEAR(mat_of(&m->pose->binds[2]), mat_of_xf(xf_translate(-1, 0, 0)));
    m->root->update_transforms(nullptr);
    m->root->render(0);
    // Bind at x = -1 and the bone at 0: the skin moves by +1.
    auto* skin = static_cast<cMeshNode*>(m->root->first_child->next_sibling);
    EXPECT_NEAR(skin->mesh->submeshes[0].skinned_positions[0].x, 1.0f, 1e-5f);
}

TEST_F(ModelTest, BadBasePosesLeaveTheBindTransforms) {
    write_skinned_model(this, "people/man.anm");
    struct {
        const char* what;
        std::string bytes;
    } table[] = {{"wrong magic", std::string("_MSH\x04\0\0\0", 8) + std::string(48, '\0')},
                 {"version 5", std::string("_HRC\x05\0\0\0", 8) + std::string(48, '\0')}};
    for (auto& c : table) {
        write("people/MAN.BSC", c.bytes);
        cHierarchy h("people/man.hrc");
        std::unique_ptr<cModel> m(h.create_model(0));
        m->load_animation("people/man.anm");
        SCOPED_TRACE(c.what);
        for (u32 i = 0; i < m->pose->bone_count; ++i)
            EXPECT_MAT_NEAR(mat_of(&m->pose->binds[i]), mat_identity());
    }
}

TEST_F(ModelTest, AModelWithoutSkinnedMeshesReadsNoBasePose) {
    save_msh("props/box.msh", one_part(triangle_part()));
    save_hrc("props/box.hrc", 4, {rec("box", false)});
    AnmData a;
    a.nodes = {still_track()};
    save_anm("props/box.anm", a);
    cByteWriter w;
    write_bsc(w, 4, {xf_translate(5, 5, 5)});
    save("props/BOX.BSC", w);
    cHierarchy h("props/box.hrc");
    std::unique_ptr<cModel> m(h.create_model(0));
    EXPECT_EQ(m->pose, nullptr);
    m->load_animation("props/box.anm");
    EXPECT_NE(m->player, nullptr);
    // Loading again replaces the player; the new one's channels are the tree's.
    m->load_animation("props/box.anm");
    ASSERT_NE(m->player, nullptr);
    ASSERT_NE(m->root->channel, nullptr);
    m->player->play(2, 0, nullptr);
    m->player->update(0.5f);
    EXPECT_TRUE(m->player->is_playing());
    m->load_animation("props/none.anm"); // a missing animation leaves no player
    EXPECT_EQ(m->player, nullptr);
    EXPECT_EQ(m->root->channel, nullptr);
    cModel empty;
    empty.load_animation("props/none.anm");
    EXPECT_EQ(empty.player, nullptr);
}

TEST_F(ModelTest, ClearForgetsWithoutFreeing) {
    cModel m;
    cSceneNode* root = new cGroupNode;
    m.root = root;
    m.clear();
    EXPECT_EQ(m.root, nullptr);
    delete root;
}

// ---- the camera mixer ----

// A root track at position (x, 0, 0), turned `angle` about Y, as sequence 2 of `length`.
AnmData root_anim(f32 x, f32 angle, f32 length) {
    AnmData a;
    a.nodes = {still_track()};
    a.has_root = true;
    AnmTrackData r;
    AnmKeyData k;
    k.duration = length;
    k.position[0] = x;
    k.rotation[1] = std::sin(angle / 2);
    k.rotation[3] = std::cos(angle / 2);
    r.keys = {k, k};
    r.sequences = {{2, 0, 2, length}};
    a.root = {r};
    return a;
}

TEST_F(ModelTest, AMixerWithOneLayerMakesTheTargetFollowThatRootTrackTurnedHalfAboutY) {
    save_anm("cam.anm", root_anim(3, 0, 2));
    cGroupNode world;
    cAnimPlayer player("cam.anm", &world);
    cCamera cam;
    cAnimMixer mixer(&cam);
    mixer.update(0.1f); // no layers: nothing
    EXPECT_MAT_NEAR(mat_of(&cam.local), mat_identity());
    mixer.add(&player, 2, 0, nullptr);
    mixer.add(&player, 2, 0, nullptr); // already on top: no new layer
    EXPECT_EQ(mixer.layer_count, 1u);
    mixer.update(0.5f);
    const XformF f = xf_get(cam.local);
    EXPECT_VEC_NEAR(xf_translation(f), 3, 0, 0);
    EXPECT_VEC_NEAR(xf_row(f, 0), -1, 0, 0);
    EXPECT_VEC_NEAR(xf_row(f, 1), 0, 1, 0);
    EXPECT_VEC_NEAR(xf_row(f, 2), 0, 0, -1);
}

TEST_F(ModelTest, AMixerHoldsAtMostFourLayersAndDropsEndedOlderOnes) {
    cGroupNode world;
    std::vector<std::unique_ptr<cAnimPlayer>> players;
    for (int i = 0; i < 5; ++i) {
        std::string name = "cam" + std::to_string(i) + ".anm";
        save_anm(name, root_anim(static_cast<f32>(i), 0, 1.0f + i));
        players.emplace_back(new cAnimPlayer(name.c_str(), &world));
    }
    cCamera cam;
    cAnimMixer mixer(&cam);
    for (int i = 0; i < 5; ++i) mixer.add(players[i].get(), 2, ANIM_PLAY_ONCE, nullptr);
    EXPECT_EQ(mixer.layer_count, 4u);
    EXPECT_EQ(mixer.players[0], players[4].get());
    EXPECT_EQ(mixer.players[3], players[1].get());
    mixer.update(0.5f);
    EXPECT_EQ(mixer.layer_count, 4u);
    // After 2.2 s the layers of length 2 and 3 have ended; layer 0 stays whatever happens.
    mixer.update(1.7f);
    EXPECT_EQ(mixer.layer_count, 3u);
    mixer.update(10.0f);
    mixer.update(0.1f);
    EXPECT_EQ(mixer.layer_count, 1u);
    EXPECT_EQ(mixer.players[0], players[4].get());
}

TEST_F(ModelTest, AMixerBlendsTwoPlayingLayers) {
    save_anm("a.anm", root_anim(0, 0, 10));
    save_anm("b.anm", root_anim(4, 0, 10));
    cGroupNode world;
    cAnimPlayer a("a.anm", &world), b("b.anm", &world);
    cCamera cam;
    cAnimMixer mixer(&cam);
    mixer.add(&a, 2, 0, nullptr);
    mixer.update(0.1f);
    mixer.add(&b, 2, 0, nullptr);
    mixer.update(0.1f);
    const f32 x = xf_translation(xf_get(cam.local)).x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 4.0f);
}

TEST_F(ModelTest, AMixerWhoseLayerHasNoRootTrackLeavesItsTargetAlone) {
    AnmData a;
    a.nodes = {still_track()};
    save_anm("plain.anm", a);
    cGroupNode world;
    cAnimPlayer p("plain.anm", &world);
    cCamera cam;
    Vector3 at(1, 2, 3);
    cam.set_position(&at);
    cAnimMixer mixer(&cam);
    mixer.add(&p, 2, 0, nullptr);
    mixer.update(0.5f);
    EXPECT_VEC_NEAR(xf_translation(xf_get(cam.local)), 1, 2, 3);
}

} // namespace
