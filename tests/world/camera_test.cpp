// The world view's camera: distance bounds, glide, tilt, placement and bookmarks.
#include "engine/render/camera.h"
#include "support/world_fixture.h"

#include <cmath>

namespace {

using Camera = cWorldTest;

} // namespace

// Each floor up narrows the allowed range by 4 at both ends: 40 to 350 on floor 1, 44 to 346 on
// floor 2, 48 to 342 on floor 3. Distances beyond an end are pulled back to it, and those on a
// bound, such as 48 and 342 on floor 3, come back unchanged.
TEST_F(Camera, DistanceBoundsByFloor) {
    map->add_floor();
    map->add_floor();
    struct Case {
        u8 floor;
        f32 in, out;
    };
    const Case cases[] = {{1, 30, 40}, {1, 400, 350}, {1, 100, 100}, {2, 30, 44},  {2, 400, 346},
                          {3, 30, 48}, {3, 400, 342}, {3, 48, 48},   {3, 342, 342}};
    for (const Case& c : cases) {
        map->current_floor = c.floor;
        map->set_camera_distance(c.in);
        EXPECT_FLOAT_EQ(map->camera_distance, c.out) << int(c.floor) << " " << c.in;
    }
}

TEST_F(Camera, GlideHalvesTheWayAndSnaps) {
    map->camera_focus = Vector3(100, 0, 100);
    // Only x differs from the focus, so the glide can be followed on one axis: 10 units to go,
    // then 5, 2.5, 1.25 and 0.625 after the four updates below.
    map->set_camera_target(110, 0, 100);
    const f32 expected[] = {105, 107.5f, 108.75f, 109.375f};
    for (f32 e : expected) {
        map->update(0);
        EXPECT_FLOAT_EQ(map->camera_focus.x, e);
    }
    int frames = 0;
    // A target x of -1 means there is no target, and the end of a glide puts it back to that. The
    // limit of 20 frames stops a glide that never ends from hanging the test.
    while (map->camera_target.x != -1.0f && frames < 20) {
        map->update(0);
        ++frames;
    }
    EXPECT_FLOAT_EQ(map->camera_focus.x, 110);
    EXPECT_EQ(map->camera_target.y, -1);
    // (110 - focus)^2 first falls below 0.3 at 0.3125 left: after two more halvings.
    EXPECT_EQ(frames, 2);
}

TEST_F(Camera, NoTargetNeverMoves) {
    map->camera_focus = Vector3(30, 0, 40);
    // The x of -1 alone must stop the glide; the 500s in y and z would drag the focus away if they
    // were read as a place to go.
    map->camera_target = Vector3(-1, 500, 500);
    for (int i = 0; i < 5; ++i) map->glide_camera();
    EXPECT_EQ(map->camera_focus.x, 30);
    EXPECT_EQ(map->camera_focus.z, 40);
}

TEST_F(Camera, CentreIsTheMiddleAtTheSameHeight) {
    map->camera_focus = Vector3(10, 4, 10);
    // Centring is checked on the target, which the glide then follows. Its y comes from the focus,
    // so the height of 4 is kept.
    map->center_camera();
    EXPECT_EQ(map->camera_target.x, 100);
    EXPECT_EQ(map->camera_target.y, 4);
    EXPECT_EQ(map->camera_target.z, 100);
}

TEST_F(Camera, TiltFollowsTheDistanceUnlessSet) {
    struct Case {
        f32 distance, tilt_degrees;
    };
    // Between 40 and 250 the tilt grows evenly from 30 to 89 degrees, so 145, halfway, gives 59.5.
    // Past 250 it stays at 89.
    const Case cases[] = {{40, 30}, {145, 59.5f}, {250, 89}, {300, 89}};
    for (const Case& c : cases) {
        map->camera_distance = c.distance;
        EXPECT_NEAR(map->view_tilt() * 57.29578f, c.tilt_degrees, 0.01f) << c.distance;
    }
    // A tilt other than zero wins over the distance, which is still 300 here and would give 89
    // degrees.
    map->camera_tilt = 0.25f;
    EXPECT_FLOAT_EQ(map->view_tilt(), 0.25f);
}

TEST_F(Camera, PlacementLooksAtTheFocus) {
    map->camera_focus = Vector3(100, 0, 100);
    map->camera_yaw = 0.5f;
    map->camera_distance = 40;
    map->place_camera();
    const Vector3& p = map->camera->local.t;
    // This is 30 degrees in radians, the tilt that goes with a distance of 40. The camera thus
    // stands 20 units up and about 34.6 units away across the ground, turned by the yaw.
    const f32 t = 0.5235988f;
    EXPECT_NEAR(p.x, 100 + 40 * std::sin(0.5f) * std::cos(t), 1e-3);
    EXPECT_NEAR(p.y, 40 * std::sin(t), 1e-3);
    EXPECT_NEAR(p.z, 100 + 40 * std::cos(0.5f) * std::cos(t), 1e-3);
    // The view takes the focus onto the view axis, 40 units ahead.
    Transform view;
    display().get_view_matrix(&view);
    Vector3 v;
    transform_point(&v, &view, &map->camera_focus);
    EXPECT_NEAR(v.x, 0, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);
    // Either sign of z is accepted, so the test does not depend on which way the view axis points.
    EXPECT_NEAR(std::fabs(v.z), 40, 1e-3);
}

TEST_F(Camera, BookmarksStoreAndRecall) {
    map->camera_focus = Vector3(20, 0, 30);
    map->camera_yaw = 1.25f;
    map->camera_extra_angle = 0.5f;
    map->camera_distance = 80;
    map->place_camera();
    // A copy is needed, since the camera's own rotation is overwritten before the recall. It is
    // taken after place_camera so that it holds the rotation for this yaw and distance.
    const Matrix3 rotation = *map->camera->local.rotation();
    map->store_bookmark(3);
    Vector3 t;
    map->get_bookmark_target(&t, 3);
    EXPECT_EQ(t.x, 20);
    EXPECT_EQ(t.z, 30);
    // Elsewhere, then back.
    map->camera_focus = Vector3(150, 0, 150);
    map->camera_yaw = 0;
    map->camera_extra_angle = 0;
    map->camera_distance = 300;
    const Matrix3 identity;
    // The rotation is spoilt on purpose: the recall has to bring back the stored matrix, not find
    // it still in place.
    map->camera->set_rotation(&identity);
    map->recall_bookmark(3);
    EXPECT_EQ(map->camera_target.x, 20); // the focus glides there
    EXPECT_EQ(map->camera_focus.x, 150);
    EXPECT_FLOAT_EQ(map->camera_yaw, 1.25f);
    EXPECT_FLOAT_EQ(map->camera_extra_angle, 0.5f);
    EXPECT_FLOAT_EQ(map->camera_distance, 80);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(map->camera->local.m[r][c], rotation.m[r][c]);
    // Slots outside 0..7 change nothing.
    map->set_bookmark_target(8, 1, 2, 3);
    map->store_bookmark(-1);
    // t still holds slot 3's target, so an x of 20 afterwards shows that a read from a bad slot
    // leaves the caller's vector alone.
    map->get_bookmark_target(&t, 9);
    EXPECT_EQ(t.x, 20);
}

TEST_F(Camera, ABookmarkNeverStoredRecallsNothing) {
    map->camera_focus = Vector3(120, 0, 90);
    map->camera_yaw = 0.75f;
    map->camera_distance = 120;
    // Every slot is tried on a new map. A recall that took an empty slot at face value would
    // change the yaw and distance set above, or start a glide.
    for (i32 slot = 0; slot < BOOKMARK_COUNT; ++slot) {
        map->recall_bookmark(slot);
        EXPECT_EQ(map->camera_target.x, -1) << slot; // no glide to the map's corner
        EXPECT_FLOAT_EQ(map->camera_yaw, 0.75f) << slot;
        EXPECT_FLOAT_EQ(map->camera_distance, 120) << slot;
    }
    // A target set by code counts as stored.
    map->set_bookmark_target(6, 30, 0, 40);
    map->recall_bookmark(6);
    EXPECT_EQ(map->camera_target.x, 30);
}

TEST_F(Camera, ANewMapStartsInTheMiddle) {
    EXPECT_EQ(map->camera_focus.x, 100);
    EXPECT_EQ(map->camera_focus.z, 100);
    EXPECT_EQ(map->camera_target.x, -1);
    EXPECT_FLOAT_EQ(map->camera_distance, 50);
    // This is minus 45 degrees in radians. The tilt of zero below leaves the tilt to follow the
    // distance.
    EXPECT_FLOAT_EQ(map->camera_extra_angle, -0.7853982f);
    EXPECT_EQ(map->camera_tilt, 0);
    // The middle of the diagonal is 1 in an identity matrix and 0 in a cleared one, so this tells
    // the two apart.
    for (int i = 0; i < BOOKMARK_COUNT; ++i) EXPECT_EQ(map->bookmark_rotations[i].m[1][1], 1);
}
