// The model compiler: source errors, the generated shapes (outward normals that agree with the
// triangle order, UVs, skin weights), and the built test model loaded from the data folder,
// animated and drawn through a camera on the recording display.
#include "render/scene_fixture.h"

#include "engine/platform/bin_file.h"
#include "engine/render/anim_player.h"
#include "engine/render/bone_pose.h"
#include "engine/render/camera.h"
#include "engine/render/hierarchy.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"
#include "tools/modelc/model_build.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using ModelcTest = SceneTest;

// Each text holds one mistake, placed on its last line so that a wrong line count shows. The
// outline case gives a depth and then two pairs, one short of a polygon; the cylinder asks for 2
// segments, under the least of 3. The output cases want a folder and a stem, and refuse a path
// that climbs out with "..".
TEST(ModelSource, ErrorsNameTheLine) {
    struct {
        const char* text;
        const char* error;
    } table[] = {
        {"", "the model has no node"},
        {"node a\nnode a", "line 2: node 'a' given twice"},
        {"node a parent b", "line 1: no node 'b' before"},
        {"node a\nbox a m 1 1 1", "line 2: no material 'm'"},
        {"material m\nnode a dummy\nbox a m 1 1 1", "line 3: node 'a' is a dummy"},
        {"material m\nnode a\ncylinder a m 1 1 2", "line 3: a cylinder has 3 to 256 segments"},
        {"material m\nnode a\nextrude a m 1 0 0 1 1", "line 3: an outline needs 3 or more x y pairs"},
        {"material m\nnode a\nbox a m 1 x 1", "line 3: 'x' is not a number"},
        {"node a at 1 2", "line 1: a number is missing"},
        {"node a\nspin a", "line 2: unknown statement 'spin'"},
        {"node a colour 1 1 1", "line 1: unknown option 'colour'"},
        {"node a\nlightkey 0 2 1", "line 2: no such light"},
        {"node a\noutput inside", "line 2: an output is a relative DIR/STEM"},
        {"node a\noutput ../x/inside", "line 2: an output is a relative DIR/STEM"},
    };
    for (auto& c : table) {
        ModelSource m;
        std::string error;
        EXPECT_FALSE(parse_model_source(c.text, &m, &error)) << c.text;
        // Messages are compared whole, so a change of wording in the parser has to be made here as
        // well.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Matches the path exactly, so callers give the lower-case, forward-slash form in which the
// builder names its files. The result points into the vector and holds until that changes; null
// means no such file was built.
const BuiltFile* file_named(const std::vector<BuiltFile>& files, const std::string& path) {
    for (const BuiltFile& f : files)
        if (f.path == path) return &f;
    return nullptr;
}

TEST(ModelSource, AnOutputStatementPlacesTheHierarchyAndItsMeshes) {
    ModelSource src;
    // The output statement has to win over this name: the last part of its path names the
    // hierarchy, and the folders before it also receive the meshes, all in lower case.
    src.name = "Anything";
    std::string error;
    ASSERT_TRUE(parse_model_source("material m\nnode root dummy\nnode Wall parent root\nbox Wall m 1 1 1\n"
                                   "output Meshes/3x3/Inside\ndescriptor d.mod\n",
                                   &src, &error))
        << error;
    std::vector<BuiltFile> files;
    ASSERT_TRUE(build_model_files(src, &files, &error)) << error;
    ASSERT_NE(file_named(files, "meshes/3x3/inside.hrc"), nullptr);
    EXPECT_NE(file_named(files, "meshes/3x3/wall.msh"), nullptr);
    const BuiltFile* d = file_named(files, "d.mod");
    ASSERT_NE(d, nullptr);
    // The descriptor is binary. Building the string from a range keeps any zero bytes, so the
    // search covers the whole file; the path stored inside uses backslashes.
    const std::string bytes(d->bytes.begin(), d->bytes.end());
    EXPECT_NE(bytes.find("meshes\\3x3\\inside.hrc"), std::string::npos);
}

TEST_F(ModelcTest, ShapesFaceOutwardsAndSkinsBlendBetweenTheirBones) {
    const char* text = "material m texture Wall.TEX colour 1 0.5 0.25\n"
                       "material g colour 1 1 1 alpha 0.5 unlit\n"
                       "node root dummy\n"
                       "node a parent root at 0 1 0\n"
                       "node b parent a at 0 1 0 dummy\n"
                       "node s parent root\n"
                       "box a m 2 1 1\n"
                       "cylinder a g 0.5 2 12 at 3 0 0\n"
                       "extrude a m 0.2  0 0  1 0  1 1  0 1\n"
                       "cylinder s m 0.25 2 8\n"
                       "skin s a b 0.5 1.5\n"
                       "key b 2 1 turn 0 0 30\n"
                       "key b 2 1\n"
                       "descriptor Atriums/x.mod at 1 2 3 turn 0 90 0\n";
    ModelSource src;
    src.name = "Shapes";
    std::string error;
    ASSERT_TRUE(parse_model_source(text, &src, &error)) << error;
    std::vector<BuiltFile> files;
    ASSERT_TRUE(build_model_files(src, &files, &error)) << error;
    // The built files go to disk because the checks below read them back with the engine's own
    // loaders.
    for (const BuiltFile& f : files)
        write(f.path, std::string(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()));
    ASSERT_NE(file_named(files, "models/shapes/shapes.hrc"), nullptr);
    ASSERT_NE(file_named(files, "models/shapes/a.msh"), nullptr);
    ASSERT_NE(file_named(files, "models/shapes/shapes.anm"), nullptr);
    ASSERT_NE(file_named(files, "models/shapes/shapes.bsc"), nullptr);
    ASSERT_NE(file_named(files, "atriums/x.mod"), nullptr);
    EXPECT_EQ(file_named(files, "models/shapes/b.msh"), nullptr); // dummies have no mesh

    cMesh a("models/shapes/a.msh", "models\\shapes", 0, 0);
    ASSERT_EQ(a.submesh_count, 2u); // one per material
    // The texture was given as "Wall.TEX"; the loaded path is in lower case and lies in the
    // model's folder.
    EXPECT_STREQ(a.submeshes[0].texture_path, "models\\shapes\\wall.tex");
    // The second part is material g, used by the cylinder alone: unlit gives the flag, and the
    // alpha of 0.5 goes with the changed source blend.
    EXPECT_EQ(a.submeshes[1].flags, SUBMESH_UNLIT);
    EXPECT_EQ(a.submeshes[1].source_blend, 4u);
    // Flat faces share no corners, since each needs its own normal: 6 * 4 = 24 for the box, 4 * 4
    // for the sides of the extrusion and 2 * 4 for its caps, 48 together.
    EXPECT_EQ(a.submeshes[0].vertex_count, 24u + 4 * 4 + 2 * 4); // box, extrusion sides and caps
    for (u32 i = 0; i < a.submesh_count; ++i) {
        const SubMesh& s = a.submeshes[i];
        // Every triangle's (b - a) x (c - a) points along its corners' normals: outwards.
        for (u32 t = 0; t < s.triangle_count; ++t) {
            // Triangles are stored as three vertex indexes each, so triangle t starts at 3 * t.
            const MshVertex& p = s.vertices[s.triangles[3 * t]];
            const MshVertex& q = s.vertices[s.triangles[3 * t + 1]];
            const MshVertex& r = s.vertices[s.triangles[3 * t + 2]];
            Vector3 n = v3_cross(v3_sub(q.position, p.position), v3_sub(r.position, p.position));
            // A triangle without area has a zero cross product and fails here too, so this also
            // catches collapsed shapes.
            EXPECT_GT(v3_dot(n, p.normal), 0.0f) << "part " << i << " triangle " << t;
        }
        EXPECT_EQ(s.winding_flipped, 0);
    }
    // The box stands on y = 0, x from -1 to 1.
    cMeshNode node(mesh_cache_get("models/shapes/a.msh", "models\\shapes", 0, 0));
    // The lower corner comes from the box, while the upper x and y come from the cylinder: centre
    // 3 plus radius 0.5, and height 2. Node a sits at y = 1 yet the bounds start at 0, so they are
    // in the mesh's own space.
    EXPECT_VEC_NEAR(node.box_min, -1, 0, -0.5f);
    EXPECT_VEC_NEAR(node.box_max, 3.5f, 2, 0.5f);

    cMesh s("models/shapes/s.msh", "models\\shapes", 0, 0);
    ASSERT_EQ(s.skinned, 1);
    const SubMesh& sk = s.submeshes[0];
    // Bones and weights are packed without gaps, with weight_counts[i] entries for vertex i. This
    // index therefore has to move on by that count after every vertex, whichever branch was taken.
    u32 w = 0;
    for (u32 i = 0; i < sk.vertex_count; ++i) {
        const f32 y = sk.vertices[i].position.y;
        // The skin statement blends from 0.5 to 1.5: up to the lower height a vertex hangs on a
        // alone, from the upper one on b alone, and between them on both, with weights that add up
        // to 1. Bone numbers follow the order of the nodes, root being 0.
        if (y <= 0.5f) {
            ASSERT_EQ(sk.weight_counts[i], 1);
            EXPECT_EQ(sk.bones[w], 1); // a
        } else if (y >= 1.5f) {
            ASSERT_EQ(sk.weight_counts[i], 1);
            EXPECT_EQ(sk.bones[w], 2); // b
        } else {
            ASSERT_EQ(sk.weight_counts[i], 2);
            EXPECT_NEAR(sk.weights[w] + sk.weights[w + 1], 1.0f, 1e-5f);
        }
        w += sk.weight_counts[i];
    }

    // The name differs in case from the file written above, so this also checks that the lookup
    // ignores case.
    cBinFile d("atriums/X.MOD", 0);
    char* path = d.read_string();
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "models\\shapes\\shapes.hrc");
    // read_string hands over an array that the caller has to free.
    delete[] path;
    f32 t[12];
    // Three floats of position and nine of rotation, 12 * 4 = 48 bytes; the return value counts
    // bytes, not floats.
    EXPECT_EQ(d.read_floats(t, 12), 48u);
    EXPECT_FLOAT_EQ(t[0], 1);
    EXPECT_FLOAT_EQ(t[2], 3);
    EXPECT_NEAR(t[3], 0, 1e-6f); // rotation row 0: (cos 90, 0, -sin 90)
    EXPECT_NEAR(t[5], -1, 1e-6f);
}

// The test model as the build wrote it, loaded through its descriptor the way the world does.
class BuiltModelTest : public SceneTest {
  protected:
    // The base SetUp runs first, for the recording display the tests draw on. The variable is
    // checked before use because a path cannot be made from null, and a fatal failure here keeps
    // the test body from running. The change of folder comes before init_base_dirs, and the tests'
    // relative paths count from the data folder.
    void SetUp() override {
        SceneTest::SetUp();
        const char* data = std::getenv("QV_DATA_DIR");
        ASSERT_NE(data, nullptr);
        std::filesystem::current_path(data);
        init_base_dirs(nullptr);
    }
};

TEST_F(BuiltModelTest, TheTestModelLoadsAnimatesAndDraws) {
    cBinFile d("mapObjects\\testman.mod", 0);
    ASSERT_TRUE(d.is_open());
    char* hrc = d.read_string();
    ASSERT_NE(hrc, nullptr);
    cHierarchy h(hrc);
    // The name can go once the hierarchy is constructed. The hierarchy itself is declared before
    // the model, so it is destroyed after it.
    delete[] hrc;
    std::unique_ptr<cModel> m(h.create_model(0));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->pose, nullptr);
    EXPECT_EQ(m->pose->bone_count, 9u);
    m->load_animation("models\\testman\\testman.anm");
    ASSERT_NE(m->player, nullptr);
    ASSERT_EQ(m->player->light_count, 1u);
    ASSERT_NE(m->player->lights[0], nullptr);

    cCamera cam;
    Vector3 eye(0, 1.2f, 6);
    cam.set_position(&eye);
    cam.look_at(0, 1.2f, 0);
    // Nothing has been played yet, so this draw shows the rest pose that the first comparisons
    // below depend on.
    m->render(&cam, 0);
    // The box starts inside out, so the first bounds added replace both corners.
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    m->root->extend_bounds(&lo, &hi);
    EXPECT_NEAR(lo.y, 0.0f, 0.01f); // stands on the floor
    EXPECT_GT(hi.y, 2.0f);
    // Counted before the second render, which would add its own draws to the list.
    EXPECT_EQ(display->draws.size(), 6u); // body, legs, head, two arms, badge

    cMeshNode* body = nullptr;
    // The body is the child mesh that has a pose, the mark of a skinned mesh here. The node type
    // is tested before the cast, and only direct children of the root are searched.
    for (cSceneNode* n = m->root->first_child; n; n = n->next_sibling)
        if (n->node_type() == NODE_TYPE_MESH && static_cast<cMeshNode*>(n)->pose)
            body = static_cast<cMeshNode*>(n);
    ASSERT_NE(body, nullptr);
    // A reference, not a copy: after the second render the same loop variables read the new
    // skinned positions.
    const SubMesh& s = body->mesh->submeshes[0];
    // At rest the skin is where it was modelled: the base pose is the rest pose.
    f32 top_x = 0;
    for (u32 i = 0; i < s.vertex_count; ++i) {
        EXPECT_NEAR(s.skinned_positions[i].x, s.vertices[i].position.x, 1e-4f);
        EXPECT_NEAR(s.skinned_positions[i].y, s.vertices[i].position.y, 1e-4f);
    }
    // The sway starts with the chest leaning: the top of the body follows it.
    m->player->play(2, 0, nullptr);
    m->player->update(0.25f);
    // The model is drawn again after the update so that the positions compared below belong to the
    // moved pose.
    m->render(&cam, 0);
    // Shifts are summed over all vertices above 1.75, and the sum would be about zero at rest. Its
    // absolute value is tested, so the lean may go to either side.
    for (u32 i = 0; i < s.vertex_count; ++i)
        if (s.vertices[i].position.y > 1.75f) top_x += s.skinned_positions[i].x - s.vertices[i].position.x;
    EXPECT_GT(std::fabs(top_x), 0.01f);
    // The hips stay: the bottom ring does not move.
    for (u32 i = 0; i < s.vertex_count; ++i)
        if (s.vertices[i].position.y < 0.7f) {
            EXPECT_NEAR(s.skinned_positions[i].x, s.vertices[i].position.x, 1e-4f);
        }
    // The cast holds because the recording display makes the lights in this fixture.
    auto* light = static_cast<cRecordingLight*>(m->player->lights[0]);
    EXPECT_NEAR(light->colour[0], 1.0f, 1e-4f);
    // A y component below -0.5 means the light shines mostly downwards.
    EXPECT_LT(light->direction[1], -0.5f);
}

} // namespace
