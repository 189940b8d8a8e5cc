// The skinned, animated test model as the build made it, drawn through a camera on the GL
// display with the light of its .ANM file: sampled pixels of its parts and a screenshot.
#include "gl_fixture.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/muk_archive.h"
#include "engine/render/anim_file.h"
#include "engine/render/anim_player.h"
#include "engine/render/camera.h"
#include "engine/render/hierarchy.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/model.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ModelGLTest : public GLDataDirTest {
  protected:
    void TearDown() override {
        while (g_anim_cache) delete g_anim_cache;
        g_display = nullptr;
        GLDataDirTest::TearDown();
    }

    // Loads the model through its descriptor, as the world does.
    static std::unique_ptr<cModel> load() {
        cBinFile f("mapObjects\\testman.mod", 0);
        char* hrc = f.read_string();
        if (!hrc) return nullptr;
        cHierarchy h(hrc);
        delete[] hrc;
        std::unique_ptr<cModel> m(h.create_model(0));
        if (m) m->load_animation("models\\testman\\testman.anm");
        return m;
    }

    // One frame: cleared to the background, the model lit (or not) by its animation's light.
    static void frame(cD3DDisplay& d, cModel& m, cCamera& cam, bool lights) {
        d.begin_2d();
        d.device()->rs.alpha_blend = false;
        d.clear();
        paint(d, 0.95f, 0.94f, 0.91f); // off-white
        d.begin_3d();
        Vector3 ambient(0.25f, 0.25f, 0.27f);
        d.set_ambient(&ambient);
        if (lights) m.player->add_lights();
        m.render(&cam, 0);
        if (lights) m.player->remove_lights();
        d.begin_2d();
    }
};

} // namespace

TEST_F(ModelGLTest, TheTestModelIsDrawnLitByItsAnimationsLight) {
    auto d = make();
    g_display = d.get();
    d->set_projection(0.7853982f, 0.5f, 100.0f);
    std::unique_ptr<cModel> m = load();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->player, nullptr);
    ASSERT_EQ(m->player->light_count, 1u);
    cCamera cam;
    Vector3 eye(1.5f, 1.6f, 5.0f);
    cam.set_position(&eye);
    cam.look_at(0, 1.1f, 0);
    m->player->play(2, 0, nullptr); // the sway, and the light's colour and direction
    m->player->update(0.5f);        // halfway between the leans: the chest upright

    frame(*d, *m, cam, true);
    const Rgba back{242, 240, 232, 255};
    EXPECT_RGB_NEAR(px(*d, 10, 10), back, 3);
    // The figure's extent down the middle column of the screen: head at the top, legs below.
    int top = -1, bottom = -1;
    for (int y = 0; y < 600; ++y) {
        Rgba c = px(*d, 400, y);
        bool model = std::abs(c[0] - back[0]) + std::abs(c[1] - back[1]) + std::abs(c[2] - back[2]) > 12;
        if (model && top < 0) top = y;
        if (model) bottom = y;
    }
    ASSERT_GT(top, 50);
    ASSERT_LT(bottom, 550);
    ASSERT_GT(bottom - top, 200); // about 2.2 units seen from 5.2 with a 45 degree view
    const int h = bottom - top;
    struct Sample {
        const char* what;
        int y;
    } samples[] = {{"face", top + h / 10}, {"shirt", top + h / 2}, {"trousers", bottom - h / 12}};
    Rgba lit[3];
    for (int i = 0; i < 3; ++i) lit[i] = px(*d, 400, samples[i].y);
    auto text = [](const Rgba& c) {
        return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
    };
    // A light stone face, a teal shirt (green and blue well above red), dark slate trousers.
    EXPECT_NEAR(lit[0][0], lit[0][1], 25) << text(lit[0]);
    EXPECT_NEAR(lit[0][1], lit[0][2], 25) << text(lit[0]);
    EXPECT_GT(lit[0][0], 110) << text(lit[0]);
    EXPECT_GT(lit[1][1], lit[1][0] + 40) << text(lit[1]);
    EXPECT_GT(lit[1][2], lit[1][0] + 40) << text(lit[1]);
    EXPECT_LT(lit[2][0] + lit[2][1] + lit[2][2], 3 * 90) << text(lit[2]);
    d->present();
    // Beside the test, not in the data folder: look at it after a run.
    EXPECT_TRUE(d->save_screenshot((m_old / "testman_gl.tga").string().c_str()));

    // Without the animation's light only the ambient is left: the lit parts are darker.
    frame(*d, *m, cam, false);
    for (int i = 0; i < 2; ++i) {
        Rgba dark = px(*d, 400, samples[i].y);
        EXPECT_LT(dark[0] + dark[1] + dark[2] + 30, lit[i][0] + lit[i][1] + lit[i][2]) << samples[i].what;
    }
    m.reset();
    EXPECT_EQ(g_mesh_cache, nullptr);
}
