// The test doubles themselves: scripted input reaches the ring only when the loop polls, the
// recording display keeps the state tests read back, and the headless game starts clean.
#include "support/fake_app.h"
#include "support/headless.h"
#include "support/recording_display.h"
#include "support/services_guard.h"

#include "engine/platform/platform_services.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/random.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/timer.h"
#include "engine/render/view_math.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
struct Vec3 {
    f32 x, y, z;
};
} // namespace

TEST(FakeApplication, ScriptedInputWaitsForThePollAndItsCondition) {
    TempDir dir;
    FakeClock clock(1000);
    cFakeApplication app(dir.file("log.txt").c_str());
    bool open = false;
    app.script_input(GWM_KEYDOWN, 30, 'a');
    app.script_input(GWM_LBUTTONDOWN, 10, 20, [&] { return open; });
    app.script_input(GWM_KEYDOWN, 31, 's');
    EXPECT_TRUE(app.ring_empty()); // nothing is queued ahead
    uintptr_t t;
    u32 m;
    intptr_t p1, p2;
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(m, GWM_KEYDOWN);
    EXPECT_EQ(p1, 30);
    app.flush_input();
    ASSERT_FALSE(app.get_event(&t, &m, &p1, &p2)); // the click waits, holding back the key
    open = true;
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(m, GWM_LBUTTONDOWN);
    EXPECT_EQ(app.mouse_x, 10);
    EXPECT_EQ(app.mouse_y, 20);
    ASSERT_TRUE(app.get_event(&t, &m, &p1, &p2));
    EXPECT_EQ(p2, 's');
}

TEST(FakeClock, SleepAdvancesWhenAsked) {
    FakeClock clock(50, true);
    host_sleep_ms(15);
    EXPECT_EQ(host_time_ms(), 65u);
    ASSERT_EQ(FakeClock::sleeps.size(), 1u);
    EXPECT_EQ(FakeClock::sleeps[0], 15u);
}

TEST(RecordingDisplay, ScalesLogicalRectanglesAndKeepsTheClip) {
    i32 old_w = g_screen_width, old_h = g_screen_height;
    g_screen_width = 800;
    g_screen_height = 600;
    cRecordingDisplay d(1600, 1200);
    Rect r{10, 20, 30, 40};
    d.set_clip_rect(&r);
    Rect got;
    d.get_clip_rect(&got);
    EXPECT_EQ(got, (Rect{20, 40, 60, 80}));
    d.scale_to_mode = 0;
    d.set_clip_rect(&got);
    d.get_clip_rect(&got);
    EXPECT_EQ(got, (Rect{20, 40, 60, 80}));
    d.scale_to_mode = 1;
    Vec3 red{1, 0, 0};
    d.fill_rect(&r, reinterpret_cast<const Vector3*>(&red));
    ASSERT_EQ(d.fills.size(), 1u);
    EXPECT_EQ(d.fills[0].screen, (Rect{20, 40, 60, 80}));
    EXPECT_EQ(d.calls.back().text(), "fill_rect 10 20 30 40 1 0 0");
    g_screen_width = old_w;
    g_screen_height = old_h;
}

// The display scales only a mode larger than the logical screen, and picks at logical positions
// scaled to the mode; the recording display once scaled a smaller mode down and picked unscaled.
TEST(RecordingDisplay, ScalesAndPicksByTheDisplaysRule) {
    i32 old_w = g_screen_width, old_h = g_screen_height;
    g_screen_width = 800;
    g_screen_height = 600;
    cRecordingDisplay small(640, 480);
    Rect whole{0, 0, 800, 600}, got;
    small.set_clip_rect(&whole);
    small.get_clip_rect(&got);
    EXPECT_EQ(got, whole);
    small.set_viewport(&whole);
    small.get_viewport(&got);
    EXPECT_EQ(got, (Rect{0, 0, 640, 480})); // kept on the mode's image
    cRecordingDisplay big(1600, 1200);
    big.fov = 0.6108652f;
    big.set_viewport(&whole);
    Vector3 ray;
    big.pick_ray(&ray, 400, 300); // the centre of the logical screen
    EXPECT_NEAR(ray.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ray.y, 0.0f, 1e-6f);
    EXPECT_NEAR(ray.z, 1.0f, 1e-6f);
    g_screen_width = old_w;
    g_screen_height = old_h;
}

// Picking through the recording display finds the rays the real display finds: the offsets
// from the viewport's centre divided by its half width and its half height.
TEST(RecordingDisplay, PickRayMatchesTheDisplay) {
    i32 old_w = g_screen_width, old_h = g_screen_height;
    g_screen_width = 800;
    g_screen_height = 600;
    cRecordingDisplay d(800, 600);
    d.fov = 0.6108652f;
    struct Case {
        Rect viewport;
        f32 x, y;
    } cases[] = {
        {{0, 0, 800, 600}, 400, 300},
        {{0, 0, 800, 600}, 650, 120},
        {{0, 0, 656, 600}, 100, 550}, // the map window
        {{200, 100, 600, 300}, 520, 130},
    };
    for (const Case& c : cases) {
        d.set_viewport(&c.viewport);
        Vector3 got;
        d.pick_ray(&got, c.x, c.y);
        Vector3 expect = pick_ray_direction(c.viewport, d.fov, c.x, c.y);
        EXPECT_NEAR(got.x, expect.x, 1e-5f) << c.x << "," << c.y << " in " << c.viewport.right;
        EXPECT_NEAR(got.y, expect.y, 1e-5f) << c.x << "," << c.y << " in " << c.viewport.right;
        EXPECT_NEAR(got.z, expect.z, 1e-5f) << c.x << "," << c.y << " in " << c.viewport.right;
    }
    g_screen_width = old_w;
    g_screen_height = old_h;
}

TEST(RecordingDisplay, MatrixStacksFollowTheDeviceOrder) {
    cRecordingDisplay d;
    Mat rot_z90{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}; // x -> y
    Mat move_x{1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
    d.set_matrix(reinterpret_cast<const Transform*>(rot_z90.data()), 0);
    EXPECT_EQ(d.push_matrix(0), 1u);
    d.multiply_matrix(reinterpret_cast<const Transform*>(move_x.data()), 0);
    // A point goes through the translation first, then the rotation: the origin lands at (0, 5, 0).
    Mat top = d.stacks[0][d.depth[0]];
    EXPECT_FLOAT_EQ(top[9], 0);
    EXPECT_FLOAT_EQ(top[10], 5);
    cVertexBuffer* vb = d.create_vertex_buffer(PRIM_TRIANGLES, 3, 0, 3, 0);
    d.draw_vertex_buffer(vb);
    d.pop_matrix(0);
    ASSERT_EQ(d.draws.size(), 1u);
    EXPECT_EQ(d.draws[0].world, top);
    EXPECT_EQ(d.stacks[0][d.depth[0]], rot_z90);
    delete vb;
}

namespace {
int g_reset_runs = 0;
void count_reset() {
    ++g_reset_runs;
}
void dirty_reset() {
    g_random_state = 7; // a higher library's reset runs before the platform's own
}
} // namespace

TEST(HeadlessGame, StartsCleanAndResetsEveryGlobalItTouched) {
    const std::filesystem::path before = std::filesystem::current_path();
    add_headless_reset(count_reset);
    add_headless_reset(count_reset); // once only
    add_headless_reset(dirty_reset);
    g_reset_runs = 0;
    std::string folder;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cHeadlessGame game;
        folder = game.dir.path.string();
        EXPECT_EQ(std::filesystem::current_path(), game.dir.path);
        EXPECT_EQ(g_app, game.app.get());
        EXPECT_EQ(g_display, game.display.get());
        ASSERT_NE(g_sound, nullptr);
        EXPECT_FALSE(g_sound->enabled);
        EXPECT_EQ(g_sound->sound_option, 0);
        EXPECT_EQ(g_sound->play("s/any.wav", 0, 0, 0), nullptr);
        EXPECT_EQ(g_screen_width, 800);
        EXPECT_EQ(g_random_state, 42);
        EXPECT_EQ(g_timers, nullptr);
        // A test that leaves things behind.
        random_int();
        new cTimer(1, 100); // the list owns it
        g_platform_services.mouse_moved = [](i32, i32) {};
        host_sleep_ms(5);
        EXPECT_EQ(FakeClock::now, 10005u);
    }
    EXPECT_EQ(g_reset_runs, 2);
    EXPECT_EQ(g_app, nullptr);
    EXPECT_EQ(g_display, nullptr);
    EXPECT_EQ(g_sound, nullptr);
    EXPECT_EQ(g_timers, nullptr);
    EXPECT_EQ(g_random_state, 42);
    EXPECT_EQ(g_platform_services.mouse_moved, nullptr);
    EXPECT_EQ(g_screen_width, 640);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(ServicesGuard, RestoresTheRecordItSaved) {
    auto fake = [](i32, i32) {};
    {
        cServicesGuard guard(g_platform_services);
        g_platform_services.mouse_moved = fake;
        g_platform_services.resume_display = [] { return false; };
    }
    EXPECT_EQ(g_platform_services.mouse_moved, nullptr);
    EXPECT_EQ(g_platform_services.resume_display, nullptr);
}
