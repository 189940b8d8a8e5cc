// The logo intro: the tubes' mesh, the phases and their lengths on a fake clock with their
// sounds, the turn apart without a jump, the 100 ms cap of a slow frame, the logo fading in, and
// any key or button ending the real intro with its sounds stopped.
#include "engine/render/mesh.h"
#include "screen_fixture.h"
#include "screens/logo_intro.h"

#include <cmath>

namespace {
constexpr f32 PI = 3.14159265f;

class IntroTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        write_sound("s/logo.wav");
        write_sound("s/monkey.wav");
    }
};

// The tube's turn about z, from its rotation's first row (cos, sin, 0).
f32 turn_of(cIntroLogoPart* t) {
    return std::atan2(t->local.m[0][1], t->local.m[0][0]);
}
f32 wrapped(f32 a) {
    return std::remainder(a, 2 * PI);
}
} // namespace

TEST_F(IntroTest, TheTubeMesh) {
    cIntroLogoPart tube(0.25f, 30, 12, 60);
    ASSERT_NE(tube.mesh, nullptr);
    ASSERT_EQ(tube.mesh->submesh_count, 1u);
    const SubMesh& s = tube.mesh->submeshes[0];
    EXPECT_EQ(s.vertex_count, 721u);
    EXPECT_EQ(s.triangle_count, 1428u);
    EXPECT_EQ(s.colour.y, 0.8f);
    EXPECT_EQ(s.colour.z, 0.4f);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.source_blend, 1u);
    EXPECT_EQ(s.dest_blend, 0u);
    EXPECT_EQ(s.winding_flipped, 1);
    for (u32 i = 0; i < 3 * s.triangle_count; ++i) ASSERT_LT(s.triangles[i], 721u);
    // Ring 1 is turned half a segment; the tip closes the tube at its full length.
    EXPECT_NEAR(s.vertices[12].position.x, 0.25f * std::cos(PI / 12), 1e-6);
    EXPECT_NEAR(s.vertices[12].position.y, 0.5f, 1e-6);
    EXPECT_EQ(s.vertices[720].position.y, 30);
    auto* vb = dynamic_cast<cRecordingVertexBuffer*>(s.vertex_buffer);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->get_index_count(), 3 * 1428u);
    // Bent fully, the last ring and the tip have curled away from the straight line.
    build_intro_paths(&tube, 0, 1, 0.5f);
    EXPECT_GT(std::fabs(vb->positions[720][0]), 1.0f);
}

// Frames of 25 ms: each phase lasts its length and one frame more, then the next begins; the
// wriggle starts with s/logo.wav and the hold with s/monkey.wav, which stops its own class.
TEST_F(IntroTest, PhasesAndTheirLengths) {
    cIntroScene scene(nullptr);
    std::vector<u32> changes;
    u32 last_phase = 0;
    std::vector<std::vector<std::pair<std::string, u32>>> sounds_at_change;
    while (scene.clock < 16000) {
        scene.update(25);
        if (scene.phase != last_phase) {
            changes.push_back(scene.clock);
            sounds_at_change.push_back(sound.listed());
            last_phase = scene.phase;
        }
    }
    EXPECT_EQ(changes, (std::vector<u32>{1025, 2550, 4075, 4600, 5625}));
    ASSERT_EQ(sounds_at_change.size(), 5u);
    ASSERT_EQ(sounds_at_change[0].size(), 1u);
    EXPECT_NE(sounds_at_change[0][0].first.find("logo.wav"), std::string::npos);
    EXPECT_EQ(sounds_at_change[0][0].second & (SOUND_STOP_SAME | SOUND_STOP_ALL | SOUND_LOOP), 0u);
    EXPECT_EQ(sounds_at_change[3].size(), 1u); // nothing new until the hold
    ASSERT_EQ(sounds_at_change[4].size(), 2u);
    EXPECT_NE(sounds_at_change[4][0].first.find("monkey.wav"), std::string::npos);
    EXPECT_TRUE(sounds_at_change[4][0].second & SOUND_STOP_SAME);
    EXPECT_EQ(scene.phase, 5u);
    EXPECT_NEAR(scene.logo_level, 1.0f, 0.11f);
}

TEST_F(IntroTest, TheTurnApartHasNoJump) {
    cIntroScene scene(nullptr);
    const f32 start[3] = {-PI / 2, 0, PI / 2}, end[3] = {PI / 3, PI, -PI / 3};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(wrapped(turn_of(scene.tubes[i]) - start[i]), 0, 1e-5);
    f32 before[3];
    for (int i = 0; i < 3; ++i) before[i] = turn_of(scene.tubes[i]);
    while (scene.phase < 4) {
        scene.update(25);
        for (int i = 0; i < 3; ++i) {
            const f32 now = turn_of(scene.tubes[i]);
            // At most 7 pi / 6 x 0.002 a millisecond: 0.18 a frame.
            EXPECT_LT(std::fabs(wrapped(now - before[i])), 0.19f) << i << " at " << scene.clock;
            before[i] = now;
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(wrapped(turn_of(scene.tubes[i]) - end[i]), 0, 1e-5);
}

TEST_F(IntroTest, ASlowFrameCountsAsOneTenthOfASecond) {
    cIntroScene scene(nullptr);
    scene.update(5000);
    EXPECT_EQ(scene.clock, 100u);
    EXPECT_EQ(scene.phase, 0u);
    for (int i = 0; i < 9; ++i) scene.update(60000);
    EXPECT_EQ(scene.clock, 1000u);
    EXPECT_EQ(scene.phase, 0u); // 1000 ms is not yet more than 1000
    scene.update(1);
    EXPECT_EQ(scene.phase, 1u);
}

TEST_F(IntroTest, TheLogoFadesInOverTheLastQuarterOfTheRoll) {
    cIntroScene scene(nullptr);
    ASSERT_NE(scene.logo, nullptr);
    EXPECT_EQ(dynamic_cast<cRecordingTexture*>(scene.logo)->file, "tex/veltrane.tex");
    while (scene.phase < 4) scene.update(25);
    const u32 roll = scene.phase_start;
    while (scene.clock - roll < 725) scene.update(25);
    EXPECT_EQ(scene.logo_level, 0);
    display->reset_log();
    scene.draw_self();
    EXPECT_TRUE(display->sprites.empty());
    while (scene.clock - roll < 800) scene.update(25);
    display->reset_log();
    EXPECT_NEAR(scene.logo_level, 0.2f, 1e-4);
    scene.draw_self();
    ASSERT_EQ(display->sprites.size(), 1u);
    const auto& s = display->sprites[0];
    EXPECT_EQ(s.texture, scene.logo);
    EXPECT_EQ((std::array<i32, 8>{s.x, s.y, s.w, s.h, s.sx, s.sy, s.sw, s.sh}),
              (std::array<i32, 8>{176, 356, 448, 224, 0, 0, 256, 128}));
    EXPECT_NEAR(s.colour[0], 0.2f, 1e-4);
    EXPECT_EQ(s.flags, 1u);
    EXPECT_EQ(display->draws.size(), 3u); // the three tubes
}

TEST_F(IntroTest, WithoutTheLogoTheIntroRunsTheSame) {
    display->missing_files.push_back("tex/veltrane.tex");
    cIntroScene scene(nullptr);
    EXPECT_EQ(scene.logo, nullptr);
    while (scene.clock < 7000) scene.update(25);
    EXPECT_EQ(scene.phase, 5u);
    display->reset_log();
    scene.draw_self();
    EXPECT_TRUE(display->sprites.empty());
}

// A key, a left or a right button ends the real intro at once, in any phase; the sounds stop.
TEST_F(IntroTest, AnyKeyOrButtonEndsItAndItsSoundsStop) {
    struct Case {
        u32 message;
        intptr_t p1, p2;
        u32 after_ms;
    } cases[] = {{GWM_KEYDOWN, 0x1e, 'a', 300},
                 {GWM_KEYDOWN, 0x20, 'd', 2000},
                 {GWM_LBUTTONDOWN, 400, 300, 6000},
                 {GWM_RBUTTONDOWN, 100, 100, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after_ms);
        const u32 start = FakeClock::now;
        app->script_input(c.message, c.p1, c.p2, [&] { return FakeClock::now - start >= c.after_ms; });
        run_logo_intro();
        const u32 took = FakeClock::now - start;
        EXPECT_GE(took, c.after_ms);
        EXPECT_LE(took, c.after_ms + 100);
        EXPECT_EQ(g_intro_dialog, nullptr);
        EXPECT_TRUE(sound.listed().empty()); // stopped and deleted
        app->script.clear();
    }
}

TEST_F(IntroTest, UntouchedItEndsAfterSeventeenAndAHalfSeconds) {
    const u32 start = FakeClock::now;
    run_logo_intro();
    const u32 took = FakeClock::now - start;
    EXPECT_GE(took, 17500u);
    EXPECT_LE(took, 17700u);
    EXPECT_TRUE(sound.listed().empty());
}
