// Mesh data: .msh round trips and validation, building the vertex buffers, levels of detail,
// texture scrolling, the winding and cull rule, deep copies and the texture search.
#include "scene_fixture.h"

#include "engine/render/group_node.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"

#include <cmath>

namespace {

using MeshTest = SceneTest;

// The cast is unchecked, so it holds only while the display in use makes recording buffers. Tests
// call this again after set_lod, because choosing another level can replace the buffer and leave
// an earlier pointer stale.
cRecordingVertexBuffer* vb_of(const cMesh& m, u32 i) {
    return static_cast<cRecordingVertexBuffer*>(m.submeshes[i].vertex_buffer);
}

// A quad of four vertices and two triangles with level data: levels 0..4 keep 4, 4, 3, 3, 3
// vertices and 2, 2, 1, 1, 1 triangles; vertex 3 collapses to 2.
MshPartData lod_quad(u32 levels = 5) {
    MshPartData p;
    // The last two arguments of vtx are u and v. The v values 0.25 and 0.5 are nonzero so that a
    // change of sign on loading shows up.
    p.vertices = {vtx(0, 0, 0, 0, 0.25f), vtx(1, 0, 0, 1, 0.5f), vtx(0, 1, 0), vtx(1, 1, 0)};
    // Order matters here: a level keeps the leading vertices and triangles, so at one triangle it
    // is (0, 1, 3) that stays, and it still names the dropped vertex 3.
    p.indices = {0, 1, 3, 3, 2, 0};
    p.collapse = {0, 0, 0, 2};
    const u32 vc[] = {4, 4, 3, 3, 3}, tc[] = {2, 2, 1, 1, 1};
    // With levels = 2 both entries keep 4 vertices and 2 triangles, so that quad never drops a
    // vertex and no collapse entry is needed.
    for (u32 k = 0; k < levels; ++k) p.levels.push_back({vc[k], tc[k]});
    return p;
}

TEST_F(MeshTest, RoundTripKeepsEveryFieldAndBuildsTheBuffers) {
    MshPartData a = triangle_part("brick.tex");
    a.colour[0] = 0.5f;
    a.alpha = 0.25f;
    a.flags = SUBMESH_SCROLL_U;
    a.source_blend = 4;
    a.dest_blend = 5;
    a.scroll_speed = 2.0f;
    a.vertices[1].colour[1] = 0.5f;
    MshData m = one_part(a);
    // This second part has no texture. It also shows that the reader consumed the first part
    // exactly, since a wrong length there would garble this one.
    m.parts.push_back(triangle_part());
    save_msh("models/thing.msh", m);

    cMesh mesh("models/thing.msh", "models", 0, 0);
    ASSERT_EQ(mesh.submesh_count, 2u);
    const SubMesh& s = mesh.submeshes[0];
    // The folder comes from the second constructor argument, not from the path of the file, and is
    // joined to the stored name with a backslash. An empty name stays empty and gets no folder.
    EXPECT_STREQ(s.texture_path, "models\\brick.tex");
    EXPECT_STREQ(mesh.submeshes[1].texture_path, "");
    EXPECT_EQ(s.flags, SUBMESH_SCROLL_U);
    EXPECT_EQ(s.vertex_count, 3u);
    EXPECT_EQ(s.triangle_count, 1u);
    EXPECT_FLOAT_EQ(s.scroll_speed, 2.0f);
    EXPECT_EQ(s.skinned, 0);
    EXPECT_EQ(mesh.level_count, 0u);

    cRecordingVertexBuffer* vb = vb_of(mesh, 0);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->primitive, PRIM_TRIANGLES);
    EXPECT_EQ(vb->format, VB_NORMAL | VB_DIFFUSE | 1u);
    EXPECT_EQ(vb->indices, (std::vector<u16>{0, 1, 2}));
    EXPECT_EQ(vb->positions[1], (Rgb{1, 0, 0}));
    EXPECT_EQ(vb->normals[1], (Rgb{0, 0, 1}));
    EXPECT_EQ(vb->colours[1], (std::array<f32, 4>{1, 0.5f, 1, 1}));
    EXPECT_EQ(vb->uvs[2], (std::array<f32, 2>{0, 1}));
    auto* mat = static_cast<cRecordingMaterial*>(vb->get_material());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->colour, (Rgb{0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(mat->alpha, 0.25f);
    ASSERT_EQ(mat->blends.size(), 1u);
    EXPECT_EQ(mat->blends[0], (std::array<u32, 3>{0, 4, 5}));
    ASSERT_NE(mat->textures[0], nullptr);
    EXPECT_EQ(static_cast<cRecordingTexture*>(mat->textures[0])->file, "models\\brick.tex");
    // No texture path: no texture asked for.
    EXPECT_EQ(static_cast<cRecordingMaterial*>(vb_of(mesh, 1)->get_material())->textures[0], nullptr);
    EXPECT_EQ(display->count("load_texture"), 1);
}

TEST_F(MeshTest, AVersion2FileHasTheDefaults) {
    MshPartData p = triangle_part();
    p.flags = SUBMESH_UNLIT; // not written before version 6
    save_msh("old.msh", one_part(p, 2));
    cMesh mesh("old.msh", "", 0, 0);
    ASSERT_EQ(mesh.submesh_count, 1u);
    // The flag set above is lost in a version 2 file, so the loader has to supply 0 here, and 1.0
    // for the scroll speed.
    EXPECT_EQ(mesh.submeshes[0].flags, 0);
    EXPECT_EQ(mesh.submeshes[0].skinned, 0);
    EXPECT_EQ(mesh.submeshes[0].level_count, 0u);
    EXPECT_FLOAT_EQ(mesh.submeshes[0].scroll_speed, 1.0f);
    EXPECT_EQ(mesh.submeshes[0].vertex_count, 3u);
}

TEST_F(MeshTest, MissingOrForeignFilesGiveAnEmptyMesh) {
    write("bad.msh", "_MSX\x07\0\0\0");
    MshData future = one_part(triangle_part());
    // Everything else in this file is valid, so the version number alone makes the loader turn it
    // down.
    future.version = 8;
    save_msh("future.msh", future);
    for (const char* f : {"none.msh", "bad.msh", "future.msh"}) {
        cMesh mesh(f, "", 0, 0);
        EXPECT_EQ(mesh.submesh_count, 0u) << f;
    }
}

// One way to spoil a good part. The member is a plain function pointer, so the lambdas must not
// capture anything. Each one runs on a fresh lod_quad, which keeps a case down to the single
// defect it names.
struct BadPart {
    const char* what;
    void (*spoil)(MshPartData&);
};

TEST_F(MeshTest, SubMeshesThatWouldIndexOutsideThemselvesAreEmptied) {
    const BadPart cases[] = {
        {"corner past the vertices", [](MshPartData& p) { p.indices[2] = 4; }},
        {"level with more vertices", [](MshPartData& p) { p.levels[2].first = 5; }},
        {"level with more triangles", [](MshPartData& p) { p.levels[2].second = 3; }},
        {"triangles without vertices",
         [](MshPartData& p) {
             p.levels[3] = {0, 1};
         }},
        {"collapse target past the vertices", [](MshPartData& p) { p.collapse[3] = 9; }},
        {"more vertices than 16-bit indices reach", [](MshPartData& p) { p.vertices.resize(65537); }},
        {"collapse cycle among dropped vertices",
         [](MshPartData& p) {
             // Level 4 now keeps only vertices 0 and 1, so 2 and 3 are both dropped. Following 2
             // to 3 and back to 2 never reaches a kept vertex, and a loop that walks the chain
             // until it finds one would not end.
             p.levels[4] = {2, 1};
             p.collapse[2] = 3;
             p.collapse[3] = 2;
         }},
    };
    for (const BadPart& c : cases) {
        MshPartData bad = lod_quad();
        c.spoil(bad);
        MshData m = one_part(bad);
        m.parts.push_back(triangle_part()); // read on after the bad one
        save_msh("bad.msh", m);
        cMesh mesh("bad.msh", "", 0, 0);
        ASSERT_EQ(mesh.submesh_count, 2u) << c.what;
        EXPECT_EQ(mesh.submeshes[0].vertex_count, 0u) << c.what;
        EXPECT_EQ(mesh.submeshes[0].triangle_count, 0u) << c.what;
        EXPECT_EQ(mesh.submeshes[1].vertex_count, 3u) << c.what;
        // Nothing is compared after these calls: the check is that switching to the coarsest level
        // and back gets through a mesh whose first sub-mesh has been emptied.
        mesh.set_lod(100);
        mesh.set_lod(0);
    }
}

TEST_F(MeshTest, CollapseEntriesNoLevelFollowsAreNotChecked) {
    MshPartData p = lod_quad();
    p.collapse[0] = 0xffffffffu; // kept at every level
    // Vertex 1 collapses to itself, which would be an endless chain if followed. The smallest
    // level keeps three vertices, so only the entry of vertex 3 is ever used, and its target 2 is
    // kept.
    p.collapse[1] = 1;
    save_msh("ok.msh", one_part(p));
    cMesh mesh("ok.msh", "", 0, 0);
    EXPECT_EQ(mesh.submeshes[0].vertex_count, 4u);
    EXPECT_EQ(mesh.level_count, 5u);
}

TEST_F(MeshTest, CountsBeyondTheFileAreRefusedBeforeAllocating) {
    cByteWriter w;
    w.bytes("_MSH", 4);
    w.u32v(7);
    // The file ends right after this count, so no sub-mesh data backs it. Magic, version and count
    // together are the 12 header bytes that the offset below starts from.
    w.u32v(0x40000000u); // sub-meshes
    save("huge.msh", w);
    cMesh a("huge.msh", "", 0, 0);
    EXPECT_EQ(a.submesh_count, 0u);

    MshData m = one_part(triangle_part());
    cByteWriter w2;
    write_msh(w2, m);
    std::vector<u8> bytes = w2.data();
    // The vertex count sits after the name (2), colour and alpha (16), flags (2), blends (8)
    // and the skinned byte (1).
    const size_t at = 12 + 2 + 16 + 2 + 8 + 1;
    // The offset is 41, and the count is stored low byte first. Bytes ff ff 01, with the fourth
    // still 0 from the old count of 3, read as 0x1ffff.
    bytes[at] = 0xff;
    bytes[at + 1] = 0xff;
    bytes[at + 2] = 0x01; // 131071 vertices: more than 16-bit indices reach
    write("many.msh", std::string(bytes.begin(), bytes.end()));
    cMesh b("many.msh", "", 0, 0);
    ASSERT_EQ(b.submesh_count, 1u);
    EXPECT_EQ(b.submeshes[0].vertex_count, 0u);
}

TEST_F(MeshTest, EveryTruncationOfAFileLoadsWithoutHarm) {
    MshPartData p = lod_quad();
    p.skinned = true;
    // The lists have one, two, no and one pair, so the cuts below also fall inside and between
    // weight lists of different lengths, including an empty one.
    p.weights = {{{0, 1.0f}}, {{1, 0.5f}, {2, 0.5f}}, {}, {{0, 1.0f}}};
    p.flags = SUBMESH_SCROLL_V;
    cByteWriter w;
    write_msh(w, one_part(p));
    // The length is passed explicitly because the data contains zero bytes, and a string built
    // from the pointer alone would stop at the first of them.
    const std::string full(reinterpret_cast<const char*>(w.data().data()), w.size());
    // The bound is inclusive: the last pass writes the whole file and proves that the intact data
    // loads, so a loader that refused everything would fail.
    for (size_t n = 0; n <= full.size(); ++n) {
        write("cut.msh", full.substr(0, n));
        cMesh mesh("cut.msh", "", 0, 0);
        mesh.set_lod(100);
        mesh.scroll_textures(0.3f);
        Vector3 o(0.2f, 0.2f, 5), d(0, 0, -1);
        // The result is ignored, since a cut file may have no triangle to hit. The call is there
        // to walk whatever vertices and indices were loaded.
        mesh.ray_hit(&o, &d);
        if (n == full.size()) {
            EXPECT_EQ(mesh.submeshes[0].vertex_count, 4u);
        }
    }
}

TEST_F(MeshTest, LevelDataNegatesV) {
    save_msh("lod.msh", one_part(lod_quad()));
    save_msh("plain.msh", one_part(triangle_part()));
    cMesh lod("lod.msh", "", 0, 0), plain("plain.msh", "", 0, 0);
    // Only the part with level data has its v negated, 0.25 becoming -0.25. The plain triangle
    // keeps its v of 1.
    EXPECT_FLOAT_EQ(lod.submeshes[0].vertices[0].v, -0.25f);
    EXPECT_FLOAT_EQ(lod.submeshes[0].vertices[1].v, -0.5f);
    EXPECT_FLOAT_EQ(plain.submeshes[0].vertices[2].v, 1.0f);
}

TEST_F(MeshTest, LevelOfDetailSelectsAndBuildsTheLevel) {
    save_msh("lod.msh", one_part(lod_quad()));
    cMesh mesh("lod.msh", "", 0, 0);
    ASSERT_EQ(mesh.level_count, 5u);
    // The expected levels equal percent * 4 / 100 rounded down, 4 being the last level, and are
    // held at 4. So 49 gives 1.96 and level 1, 50 gives exactly 2, and 150 gives 6 and is cut to
    // 4.
    struct {
        u32 percent, level;
    } table[] = {{50, 2}, {100, 4}, {150, 4}, {0, 0}, {49, 1}};
    for (auto& c : table) {
        mesh.set_lod(c.percent);
        EXPECT_EQ(mesh.current_level, c.level) << c.percent;
    }
    mesh.set_lod(50);
    cRecordingVertexBuffer* vb = vb_of(mesh, 0);
    EXPECT_EQ(vb->get_vertex_count(), 3u);
    // Triangle (0, 1, 3): vertex 3 is dropped at this level and collapses to 2.
    EXPECT_EQ(vb->indices, (std::vector<u16>{0, 1, 2}));

    save_msh("plain.msh", one_part(triangle_part()));
    cMesh plain("plain.msh", "", 0, 0);
    cVertexBuffer* before = plain.submeshes[0].vertex_buffer;
    plain.set_lod(80);
    EXPECT_EQ(plain.current_level, 0u);
    EXPECT_EQ(plain.submeshes[0].vertex_buffer, before); // not rebuilt
}

TEST_F(MeshTest, EachSubMeshStaysWithinItsOwnLevels) {
    MshData m;
    m.parts.push_back(lod_quad(2));
    m.parts.push_back(triangle_part()); // no level data
    m.parts.push_back(lod_quad(5));
    save_msh("mixed.msh", m);
    cMesh mesh("mixed.msh", "", 0, 0);
    EXPECT_EQ(mesh.level_count, 5u); // the last sub-mesh with level data
    // The mesh goes to level 4, but the first part has only levels 0 and 1 and must stop at 1.
    // Using the mesh's level directly would index past its level list.
    mesh.set_lod(100);
    EXPECT_EQ(mesh.current_level, 4u);
    EXPECT_EQ(vb_of(mesh, 0)->get_vertex_count(), 4u); // its level 1
    EXPECT_EQ(vb_of(mesh, 1)->get_vertex_count(), 3u); // the full set
    EXPECT_EQ(vb_of(mesh, 2)->get_vertex_count(), 3u); // its level 4
    mesh.scroll_textures(0.1f);
    Vector3 o(0.2f, 0.2f, 5), d(0, 0, -1);
    EXPECT_TRUE(mesh.ray_hit(&o, &d));
}

TEST_F(MeshTest, ScrollingWrapsIntoZeroToOneAndKeepsOne) {
    MshPartData p = triangle_part();
    p.flags = SUBMESH_SCROLL_U;
    save_msh("s.msh", one_part(p));
    cMesh mesh("s.msh", "", 0, 0);
    SubMesh& s = mesh.submeshes[0];
    // At speed 1 the offset becomes 2.5 and wraps to 0.5, which is added to the stored u of 1 to
    // give 1.5 in the buffer. The coordinate itself is not wrapped.
    mesh.scroll_textures(2.5f);
    EXPECT_FLOAT_EQ(s.scroll_offset, 0.5f);
    EXPECT_EQ(vb_of(mesh, 0)->uvs[1], (std::array<f32, 2>{1.5f, 0}));
    // 0.5 + 0.5 lands on exactly 1.0, which stays as it is and does not wrap to 0.
    mesh.scroll_textures(0.5f);
    EXPECT_EQ(s.scroll_offset, 1.0f);
    // 1.0 - 1.25 is -0.25, and one whole step up brings it back into range as 0.75.
    mesh.scroll_textures(-1.25f);
    EXPECT_FLOAT_EQ(s.scroll_offset, 0.75f);
    // A speed so large that steps of 1.0 would never change the offset.
    s.scroll_speed = 1e30f;
    mesh.scroll_textures(1.0f);
    EXPECT_GE(s.scroll_offset, 0.0f);
    EXPECT_LE(s.scroll_offset, 1.0f);
    // An infinite offset has no fractional part to keep, so the result is reset to exactly 0.
    s.scroll_speed = INFINITY;
    mesh.scroll_textures(1.0f);
    EXPECT_EQ(s.scroll_offset, 0.0f);
}

TEST_F(MeshTest, ScrollingMovesOnlyTheFlaggedCoordinate) {
    MshPartData p = triangle_part();
    p.flags = SUBMESH_SCROLL_V;
    MshData m = one_part(p);
    m.parts.push_back(triangle_part());
    save_msh("s.msh", m);
    cMesh mesh("s.msh", "", 0, 0);
    mesh.scroll_textures(0.25f);
    EXPECT_EQ(vb_of(mesh, 0)->uvs[1], (std::array<f32, 2>{1, 0.25f}));
    EXPECT_EQ(vb_of(mesh, 1)->uvs[1], (std::array<f32, 2>{1, 0}));
    EXPECT_EQ(mesh.submeshes[1].scroll_offset, 0.0f);
}

TEST_F(MeshTest, CullingFollowsTheWindingFlagAndTheMirroring) {
    MshPartData flipped = triangle_part();
    // The index order stays the same and only the normals turn round, so the winding now disagrees
    // with them. That disagreement is what sets winding_flipped.
    for (auto& v : flipped.vertices) v.normal[2] = -1;
    MshPartData none = triangle_part();
    // Without a triangle there is no winding to compare with the normals, and the flag stays 0.
    none.indices.clear();
    MshData m;
    m.parts = {triangle_part(), flipped, none};
    save_msh("w.msh", m);
    // VB_CULL_REVERSED is expected exactly when winding_flipped equals mirrored: 0 and 0 or 1 and
    // 1 set it, while a mismatch leaves it off.
    struct {
        u8 mirrored;
        bool cull[2];
    } table[] = {{0, {true, false}}, {1, {false, true}}};
    for (auto& c : table) {
        cMesh mesh("w.msh", "", c.mirrored, 0);
        EXPECT_EQ(mesh.submeshes[0].winding_flipped, 0);
        EXPECT_EQ(mesh.submeshes[1].winding_flipped, 1);
        EXPECT_EQ(mesh.submeshes[2].winding_flipped, 0);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((vb_of(mesh, i)->flags & VB_CULL_REVERSED) != 0, c.cull[i]) << int(c.mirrored) << i;
    }
}

TEST_F(MeshTest, RenderFlagsChooseTheVertexFormat) {
    MshPartData unlit = triangle_part();
    unlit.flags = SUBMESH_UNLIT;
    MshData m;
    m.parts = {triangle_part(), unlit};
    save_msh("f.msh", m);
    // Being unlit removes the normals from the format, and MESH_NO_COLOURS removes the diffuse
    // colours. A sub-mesh's own unlit flag affects that sub-mesh alone, while the mesh's render
    // flags reach both.
    struct {
        u32 render_flags;
        u32 format[2];
        u32 create[2];
    } table[] = {
        {0, {VB_NORMAL | VB_DIFFUSE | 1, VB_DIFFUSE | 1}, {0, VB_UNLIT}},
        {VB_UNLIT | MESH_NO_COLOURS, {1, 1}, {VB_UNLIT | MESH_NO_COLOURS, VB_UNLIT | MESH_NO_COLOURS}},
    };
    for (auto& c : table) {
        cMesh mesh("f.msh", "", 1, c.render_flags); // mirrored: no cull flag added
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(vb_of(mesh, i)->format, c.format[i]);
            EXPECT_EQ(vb_of(mesh, i)->flags, c.create[i]);
        }
    }
}

TEST_F(MeshTest, AMeshFromOneSubMeshIsBuilt) {
    // The arrays are handed to the mesh and not freed here. A single sub-mesh is still allocated
    // with new[], so that it matches an array delete.
    SubMesh* s = new SubMesh[1];
    s->vertex_count = 3;
    s->triangle_count = 1;
    s->vertices = new MshVertex[3];
    s->vertices[1].position = Vector3(2, 0, 0);
    s->triangles = new u32[3]{0, 1, 2};
    cMesh mesh(s);
    ASSERT_EQ(mesh.submesh_count, 1u);
    ASSERT_NE(vb_of(mesh, 0), nullptr);
    EXPECT_EQ(vb_of(mesh, 0)->positions[1], (Rgb{2, 0, 0}));
    cMesh none(static_cast<SubMesh*>(nullptr));
    EXPECT_EQ(none.submesh_count, 0u);
}

TEST_F(MeshTest, DeepCopiesShareNothingButTheTexture) {
    MshPartData p = lod_quad();
    p.texture = "wood.tex";
    p.skinned = true;
    p.weights = {{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}};
    save_msh("m.msh", one_part(p));
    {
        // Mirroring and the render flag are set to nonzero values so that a copy which left them
        // at zero would be noticed.
        cMesh a("m.msh", "", 1, VB_NO_SORT);
        cMesh b;
        b.copy(&a);
        EXPECT_EQ(b.submesh_count, 1u);
        EXPECT_EQ(b.skinned, 1);
        EXPECT_EQ(b.mirrored, 1);
        EXPECT_EQ(b.render_flags, VB_NO_SORT);
        EXPECT_EQ(b.level_count, 5u);
        EXPECT_NE(b.submeshes[0].vertices, a.submeshes[0].vertices);
        EXPECT_NE(b.submeshes[0].vertex_buffer, a.submeshes[0].vertex_buffer);
        EXPECT_EQ(b.submeshes[0].weight_total, 4u);
        ASSERT_NE(b.submeshes[0].skinned_positions, nullptr);
        EXPECT_EQ(b.submeshes[0].texture, a.submeshes[0].texture);
        TextureCacheEntry* e = texture_cache_find("wood.tex");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->references, 2);
    }
    // Both meshes are gone at the closing brace. Each gave back one of the two references, and the
    // last one removed the cache entry.
    EXPECT_EQ(g_texture_cache, nullptr);
}

TEST_F(MeshTest, TextureSwapLeavesTheReferencesAlone) {
    save_msh("m.msh", one_part(triangle_part("a.tex")));
    cMesh mesh("m.msh", "", 0, 0);
    cRecordingTexture other(4, 4);
    auto* mat = static_cast<cRecordingMaterial*>(vb_of(mesh, 0)->get_material());
    cTexture* own = mat->textures[0];
    mesh.set_texture(&other);
    EXPECT_EQ(mat->textures[0], &other);
    mesh.restore_textures();
    EXPECT_EQ(mat->textures[0], own);
    SubMesh::set_texture(&mesh.submeshes[0], &other);
    EXPECT_EQ(mat->textures[0], &other);
    SubMesh::restore_texture(&mesh.submeshes[0]);
    EXPECT_EQ(mat->textures[0], own);
    EXPECT_EQ(texture_cache_find("a.tex")->references, 1);
}

TEST_F(MeshTest, FindSubMeshByTextureComparesTheNameOrTheWholePath) {
    save_msh("models/a.msh", one_part(triangle_part("BRICK.TEX")));
    save_msh("models/b.msh", one_part(triangle_part("stone.tex")));
    cGroupNode root;
    root.add_child(new cMeshNode(mesh_cache_get("models/b.msh", "models", 0, 0)));
    // The brick mesh hangs below the stone one, so the search has to go past a mesh that doesn't
    // match and down into its children.
    root.first_child->add_child(new cMeshNode(mesh_cache_get("models/a.msh", "models", 0, 0)));
    SubMesh* brick = find_submesh_by_texture("brick.tex", 0, &root);
    ASSERT_NE(brick, nullptr);
    EXPECT_STREQ(brick->texture_path, "models\\BRICK.TEX");
    // With 1 as the second argument the whole path is compared, so the bare name no longer
    // matches. Case is ignored in both modes.
    EXPECT_EQ(find_submesh_by_texture("brick.tex", 1, &root), nullptr);
    EXPECT_EQ(find_submesh_by_texture("MODELS\\brick.tex", 1, &root), brick);
    EXPECT_EQ(find_submesh_by_texture("glass.tex", 0, &root), nullptr);
}

TEST_F(MeshTest, AMissingTextureLeavesTheSubMeshUntextured) {
    display->missing_files = {"gone.tex"};
    save_msh("m.msh", one_part(triangle_part("gone.tex")));
    {
        // The first mesh's failed load leaves a cache entry without a texture. The second mesh
        // finds that entry and adds a reference to it, so the display is asked only once.
        cMesh a("m.msh", "", 0, 0), b("m.msh", "", 0, 0);
        EXPECT_EQ(a.submeshes[0].texture, nullptr);
        EXPECT_EQ(display->count("load_texture"), 1); // not tried again
        TextureCacheEntry* e = texture_cache_find("gone.tex");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->references, 2);
    }
    EXPECT_EQ(g_texture_cache, nullptr);
}

} // namespace
