// Shared set-up of the scene tests: a fresh working folder as the base directory, a recording
// display as g_display, writers for fixture files and small mesh and track builders.
#pragma once

#include "platform/temp_dir.h"
#include "support/recording_display.h"
#include "tools/formats/model_writers.h"

#include "engine/render/anim_file.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/scene_math.h"
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include <string>

// Gives a scene test a fresh folder and a recording display installed as g_display, and turns
// small in-memory descriptions into model files the engine can load. The save methods serialise a
// description into a cByteWriter and pass its bytes to the folder's write, while the free builders
// supply the triangles and 12-number transforms that go in. SetUp and TearDown mirror each other:
// the folder comes first and goes last, and the display is deleted only after the caches have been
// checked. A test must therefore have released its meshes and textures by the time its body
// returns.
class SceneTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        display = new cRecordingDisplay;
        g_display = display;
    }
    void TearDown() override {
        while (g_anim_cache) delete g_anim_cache;
        EXPECT_EQ(g_mesh_cache, nullptr) << "a test left meshes in the cache";
        EXPECT_EQ(g_texture_cache, nullptr) << "a test left textures in the cache";
        // Cleared before the delete so that g_display does not point at a dead display between
        // tests.
        g_display = nullptr;
        delete display;
        TempDirTest::TearDown();
    }

  public:
    void save(const std::string& rel, const cByteWriter& w) {
        // The size is passed explicitly, so zero bytes inside the binary data do not cut the
        // string short.
        write(rel, std::string(reinterpret_cast<const char*>(w.data().data()), w.size()));
    }
    void save_msh(const std::string& rel, const MshData& m) {
        cByteWriter w;
        write_msh(w, m);
        save(rel, w);
    }
    void save_hrc(const std::string& rel, u32 version, const std::vector<HrcRecordData>& roots) {
        cByteWriter w;
        write_hrc(w, version, roots);
        save(rel, w);
    }
    void save_anm(const std::string& rel, const AnmData& a) {
        cByteWriter w;
        write_anm(w, a);
        save(rel, w);
    }
    cRecordingDisplay* display = nullptr;
};

// The normal is (0, 0, nz), so the default suits flat geometry that faces +z.
inline MshVertexData vtx(f32 x, f32 y, f32 z, f32 u = 0, f32 v = 0, f32 nz = 1) {
    MshVertexData d;
    d.position[0] = x;
    d.position[1] = y;
    d.position[2] = z;
    d.normal[0] = 0;
    d.normal[1] = 0;
    d.normal[2] = nz;
    d.u = u;
    d.v = v;
    return d;
}

// One triangle in the z = 0 plane facing +z: (0,0,0), (1,0,0), (0,1,0).
inline MshPartData triangle_part(const std::string& texture = "") {
    MshPartData p;
    p.texture = texture;
    p.vertices = {vtx(0, 0, 0, 0, 0), vtx(1, 0, 0, 1, 0), vtx(0, 1, 0, 0, 1)};
    p.indices = {0, 1, 2};
    return p;
}

inline MshData one_part(const MshPartData& p, u32 version = 7) {
    MshData m;
    m.version = version;
    m.parts.push_back(p);
    return m;
}

// Elements 9 to 11 hold the translation; the nine before them keep the identity's rotation.
inline XformData xf_translate(f32 x, f32 y, f32 z) {
    XformData t = XFORM_IDENTITY;
    t[9] = x;
    t[10] = y;
    t[11] = z;
    return t;
}

inline Transform to_transform(const XformData& x) {
    return xf_from(x.data());
}

inline Mat mat_of_xf(const XformData& x) {
    Mat m;
    for (int i = 0; i < 12; ++i) m[i] = x[i];
    return m;
}

// Both arguments are evaluated once, into copies. A failure names the element, and 9 to 11 are the
// translation.
#define EXPECT_MAT_NEAR(a, b)                                                                                \
    do {                                                                                                     \
        Mat a_ = (a), b_ = (b);                                                                              \
        for (int i_ = 0; i_ < 12; ++i_) EXPECT_NEAR(a_[i_], b_[i_], 1e-4f) << "element " << i_;              \
    } while (0)

// Unlike the matrix check, v is evaluated three times here, so it must have no side effects.
#define EXPECT_VEC_NEAR(v, X, Y, Z)                                                                          \
    do {                                                                                                     \
        EXPECT_NEAR((v).x, (X), 1e-4f);                                                                      \
        EXPECT_NEAR((v).y, (Y), 1e-4f);                                                                      \
        EXPECT_NEAR((v).z, (Z), 1e-4f);                                                                      \
    } while (0)
