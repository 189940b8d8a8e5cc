// Picking and tile queries: screen points through the display's pick ray, the objects covering a
// tile, and the random searches under the program's seeded generator.
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/render/view_math.h"
#include "support/world_fixture.h"
#include "world/list_node.h"
#include "world/tile.h"

#include <cmath>
#include <set>

namespace {

// Puts the camera over the middle of the grid, 100 units being half of 50 tiles of 4 units. The
// camera fields are only inputs: a test that changes them has to call place_camera again before it
// picks.
class Picking : public cWorldTest {
  protected:
    Picking() {
        map->camera_focus = Vector3(100, 0, 100);
        map->camera_yaw = 0.3f;
        map->camera_distance = 80;
        map->place_camera();
    }
    i32 cx() const { return (map->screen_rect.left + map->screen_rect.right) / 2; }
    i32 cy() const { return (map->screen_rect.top + map->screen_rect.bottom) / 2; }
};

// A list node that carries its own footprint, so that the footprint callback can answer without a
// real atrium, store or special. The arguments are id, x, z, floor and the two sizes.
struct Placed : cListNode {
    Footprint fp;
    Placed(i32 i, i32 x, i32 z, i32 floor, u8 sx, u8 sz) {
        id = i;
        fp.grid_x = x;
        fp.grid_z = z;
        fp.floor = floor;
        fp.size_x = sx;
        fp.size_z = sz;
    }
};

} // namespace

TEST_F(Picking, TheCentreOfTheViewIsTheFocus) {
    // The -9 is no valid tile, so an output that was never written would show.
    i32 tx = -9, tz = -9;
    f32 wx = 0, wz = 0;
    ASSERT_TRUE(map->screen_to_tile(cx(), cy(), &tx, &tz, &wx, &wz));
    EXPECT_NEAR(wx, 100, 0.5f);
    EXPECT_NEAR(wz, 100, 0.5f);
    // A tile is 4 units wide, so a quarter of the world position, truncated, is its index.
    EXPECT_EQ(tx, static_cast<i32>(wx * 0.25f));
    EXPECT_EQ(tz, static_cast<i32>(wz * 0.25f));
    EXPECT_FLOAT_EQ(display().fov, 1.2217305f); // put back
    // The world position is optional: callers that want only the tile pass null.
    EXPECT_TRUE(map->screen_to_tile(cx(), cy(), &tx, &tz, nullptr, nullptr));
}

TEST_F(Picking, PointsFartherUpTheScreenLieFartherAway) {
    f32 wx0, wz0, wx1, wz1;
    i32 tx, tz;
    ASSERT_TRUE(map->screen_to_tile(cx(), cy(), &tx, &tz, &wx0, &wz0));
    ASSERT_TRUE(map->screen_to_tile(cx(), cy() - 100, &tx, &tz, &wx1, &wz1));
    const Vector3& eye = map->camera->local.t;
    // Squared distances over the ground order the points just as real ones would, so no root is
    // needed.
    auto dist2 = [&](f32 x, f32 z) { return (x - eye.x) * (x - eye.x) + (z - eye.z) * (z - eye.z); };
    EXPECT_GT(dist2(wx1, wz1), dist2(wx0, wz0));
}

TEST_F(Picking, TheCurrentFloorsPlaneIsHit) {
    map->add_floor();
    map->current_floor = 2;
    // The focus is raised to floor 2's height of 4. A ray that ran on to the ground at height 0
    // would land beyond (60, 140) and miss the tolerance.
    map->camera_focus = Vector3(60, 4, 140);
    map->place_camera();
    i32 tx, tz;
    f32 wx, wz;
    ASSERT_TRUE(map->screen_to_tile(cx(), cy(), &tx, &tz, &wx, &wz));
    EXPECT_NEAR(wx, 60, 0.5f);
    EXPECT_NEAR(wz, 140, 0.5f);
}

TEST_F(Picking, APointJustOffTheGridTruncatesToRowZeroAndIsRefused) {
    // World x of -1 is -0.25 tiles, which truncates to row 0 and looks valid. The refusal
    // therefore has to come from the position before truncation. For z, 50 * 0.25 = 12.5 gives 12.
    map->camera_focus = Vector3(-1, 0, 50);
    map->camera_yaw = 0;
    map->place_camera();
    i32 tx = -9, tz = -9;
    f32 wx;
    EXPECT_FALSE(map->screen_to_tile(cx(), cy(), &tx, &tz, &wx, nullptr));
    EXPECT_NEAR(wx, -1, 0.5f);
    // The outputs are filled in even when the answer is false, so callers must check the result
    // before using them.
    EXPECT_EQ(tx, 0);
    EXPECT_EQ(tz, 12);
}

TEST_F(Picking, PointsAboveTheScreenComeDownUntilTheyMeetTheGround) {
    map->camera_distance = 40; // looking down at 30 degrees: rays above the view point up
    map->place_camera();
    i32 tx = -9, tz = -9;
    f32 wx = 0, wz = 0;
    const bool hit = map->screen_to_tile(cx(), -2000, &tx, &tz, &wx, &wz);
    // The ray that answered is the first of the 5-pixel steps that points down.
    Vector3 view, d;
    i32 sy = -2000;
    // The loop has to use the same field of view as the picking, or its rays would differ from the
    // one that answered.
    display().fov = WORLD_FOV;
    for (;;) {
        display().pick_ray(&view, static_cast<f32>(cx()), static_cast<f32>(sy));
        // The pick ray comes in the camera's space; the camera's rotation turns it into a world
        // direction.
        mat3_mul_vec3(&d, map->camera->local.rotation(), &view);
        // A ray that is level or nearly so counts as not pointing down, since dividing by a tiny
        // d.y would throw the hit out to extreme distances. The sy test only ends the loop.
        if (d.y < -0.0001f || sy >= 0) break;
        sy += 5;
    }
    // The search must really have moved: the first ray, at -2000, did not point down.
    EXPECT_GT(sy, -2000);
    EXPECT_LT(d.y, 0);
    const Vector3& c = map->camera->local.t;
    // The ray reaches height 0 after -c.y / d.y of its length, which gives x = c.x - d.x / d.y *
    // c.y, and z likewise.
    EXPECT_NEAR(wx, c.x - d.x / d.y * c.y, 1e-2);
    EXPECT_NEAR(wz, c.z - d.z / d.y * c.y, 1e-2);
    EXPECT_FALSE(hit); // far beyond the grid
}

TEST_F(Picking, ObjectsCoveringATileOnTheCurrentFloor) {
    g_world_object_ops.footprint_of = [](const cListNode* n, Footprint* out) {
        *out = static_cast<const Placed*>(n)->fp;
        return true;
    };
    // A footprint covers grid_x up to but not including grid_x + size_x, and the same in z. The
    // atrium at 10 with size 3 covers 10 to 12, so 12 hits and 13 misses.
    Placed low(5, 10, 10, 1, 3, 3), other_floor(6, 20, 20, 2, 2, 2), catalogue(150, 30, 30, 1, 1, 1);
    Placed store(100, 12, 20, 1, 6, 3), special(100000, 40, 40, 1, 2, 1);
    low.append_to(&mall->atriums);
    other_floor.append_to(&mall->atriums);
    catalogue.append_to(&mall->atriums);
    store.append_to(&mall->stores);
    special.append_to(&mall->specials);
    EXPECT_EQ(map->atrium_at(12, 12), &low);
    EXPECT_EQ(map->atrium_at(13, 12), nullptr);
    EXPECT_EQ(map->atrium_at(20, 20), nullptr); // on floor 2
    EXPECT_EQ(map->atrium_at(30, 30), nullptr); // an id of 100 or more is no atrium
    // From (12, 20) with size 6 by 3 the store covers x 12 to 17 and z 20 to 22, so (17, 22) is
    // its last corner.
    EXPECT_EQ(map->store_at(17, 22), &store);
    EXPECT_EQ(map->store_at(18, 22), nullptr);
    // The special is 2 by 1, so unequal sizes show that x and z are not swapped: (41, 40) is
    // covered and (40, 41) is not.
    EXPECT_EQ(map->special_at(41, 40), &special);
    EXPECT_EQ(map->special_at(40, 41), nullptr);
    map->add_floor();
    map->current_floor = 2;
    EXPECT_EQ(map->atrium_at(21, 21), &other_floor);
    // The objects are locals of this test. The lists must let go of them before they are
    // destroyed, or the mall would keep dangling pointers.
    mall->atriums = mall->stores = mall->specials = nullptr;
}

TEST_F(Picking, RandomTileWithFlags) {
    picture("@floor 1 7 9\nx\n");
    g_random_state = 42;
    cTile* t = map->random_tile_with_flags(TILE_DIRT);
    EXPECT_EQ(t, map->tile(7, 9, 1));
    // The same seed, the same draws.
    const i32 after = g_random_state;
    g_random_state = 42;
    EXPECT_EQ(map->random_tile_with_flags(TILE_DIRT), t);
    // Equal states after both runs mean that the same number of draws was used, not just that the
    // same tile came out.
    EXPECT_EQ(g_random_state, after);
    // None: null after 10,002 draws of three numbers.
    map->tile(7, 9, 1)->flags &= ~TILE_DIRT;
    g_random_state = 42;
    EXPECT_EQ(map->random_tile_with_flags(TILE_DIRT), nullptr);
    const i32 none = g_random_state;
    g_random_state = 42;
    // A failed search still moves the generator on, here by 30,006 calls. Changing the number of
    // tries or the draws per try would shift every later random result under the same seed.
    for (int i = 0; i < 3 * 10002; ++i) random_int();
    EXPECT_EQ(g_random_state, none);
}

TEST_F(Picking, RandomTileSearchesTheUpperFloors) {
    // The only dirt lies on floor 2, so the search has to choose among floors as well as cells.
    picture("@floor 2 7 9\nx\n");
    g_random_state = 7;
    EXPECT_EQ(map->random_tile_with_flags(TILE_DIRT), map->tile(7, 9, 2));
}

TEST_F(Picking, FindTileOfKindFindsTheOnlyOneFromAnyStart) {
    map->add_floor();
    map->add_floor();
    picture("@floor 3 44 3\nA\n");
    // The 59 seeds give varied starting points, while the only atrium tile sits on the top floor
    // near the end of the rows. The search must wrap round to reach it from a start beyond it.
    for (i32 seed = 1; seed < 60; ++seed) {
        g_random_state = seed * 7919;
        EXPECT_EQ(map->find_tile_of_kind(TILE_KIND_ATRIUM), map->tile(44, 3, 3)) << seed;
    }
    g_random_state = 42;
    // A kind that no tile has must end in null rather than search for ever.
    EXPECT_EQ(map->find_tile_of_kind(TILE_KIND_SPECIAL), nullptr);
}

TEST_F(Picking, FindTileOfKindIsDeterministicUnderASeed) {
    // Lays ten walkway tiles, enough for different starts to come upon different ones.
    picture("@floor 1 5 5\n#####\n#####\n");
    g_random_state = 1234;
    cTile* a = map->find_tile_of_kind(TILE_KIND_WALKWAY);
    g_random_state = 1234;
    EXPECT_EQ(map->find_tile_of_kind(TILE_KIND_WALKWAY), a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, TILE_KIND_WALKWAY);
    // Different seeds find different tiles of a kind that is common.
    std::set<cTile*> found;
    for (i32 seed = 1; seed < 40; ++seed) {
        g_random_state = seed * 104729;
        found.insert(map->find_tile_of_kind(TILE_KIND_WALKWAY));
    }
    // A search that ignored the random start would return one and the same tile for each seed.
    EXPECT_GT(found.size(), 2u);
}

namespace {

struct FakeSim : cListNode {
    Vector3 pos;
    explicit FakeSim(Vector3 p) : pos(p) {}
};
// Kept outside the test so that the callback can read the list head without a capture.
cListNode* g_fake_sims = nullptr;

} // namespace

TEST_F(Picking, PickSimHitsSpritesOnVisibleTilesOfTheCurrentFloor) {
    // The head is read at each call, so the list may be filled after the callback is set.
    g_world_services.first_sim = [] { return g_fake_sims; };
    // A 1 x 2 sprite standing upright at the sim, facing -z (a strip 0 1 2 3).
    g_world_services.sim_sprite = [](const cListNode* n, Vector3* pos, Vector3 c[4]) {
        const Vector3 p = static_cast<const FakeSim*>(n)->pos;
        *pos = p;
        c[0] = Vector3(p.x - 0.5f, p.y, p.z);
        c[1] = Vector3(p.x - 0.5f, p.y + 2, p.z);
        c[2] = Vector3(p.x + 0.5f, p.y, p.z);
        c[3] = Vector3(p.x + 0.5f, p.y + 2, p.z);
    };
    map->add_floor();
    picture("@floor 2 10 10\n#\n");
    // At 4 units a tile, 42 falls in tile 10, 22 in tile 5 and 30 in tile 7. The sims hidden and
    // upstairs share x and z and differ only in height, 0 for floor 1 and 4 for floor 2.
    FakeSim hidden(Vector3(42, 0, 42)), upstairs(Vector3(42, 4, 42)), shown(Vector3(22, 0, 22)),
        behind(Vector3(22, 0, 30));
    g_fake_sims = nullptr;
    // The order of appending decides the answer. From z = 100 the ray passes behind at z = 30
    // before shown at z = 22, yet shown is picked because it comes first in the list.
    for (FakeSim* s : {&hidden, &upstairs, &shown, &behind}) s->append_to(&g_fake_sims);
    // No frame is drawn in this test, so the marks that drawing would leave are set by hand. Tile
    // (10, 10) of floor 1 is left unmarked for now.
    map->tile(5, 5, 1)->drawn = 1;
    map->tile(5, 7, 1)->drawn = 1;
    map->tile(10, 10, 2)->drawn = 1;
    const Vector3 along_z(0, 0, -1); // the sprites' faces look towards +z
    // Looking along -z through (22, 1): the first sim of the list the ray meets.
    EXPECT_EQ(map->pick_sim(Vector3(22, 1, 100), along_z), &shown);
    // Hidden: its tile was not in view.
    EXPECT_EQ(map->pick_sim(Vector3(42, 1, 100), along_z), nullptr);
    // Marking the tile is the only change since the miss above, so the mark alone decides.
    map->tile(10, 10, 1)->drawn = 1;
    EXPECT_EQ(map->pick_sim(Vector3(42, 1, 100), along_z), &hidden);
    // Another floor.
    map->current_floor = 2;
    // The upstairs sprite reaches from height 4 to 6, so the ray is raised to 5 to meet it.
    EXPECT_EQ(map->pick_sim(Vector3(42, 5, 100), along_z), &upstairs);
    EXPECT_EQ(map->pick_sim(Vector3(22, 1, 100), along_z), nullptr);
    map->current_floor = 1;
    // From behind, the sprites are not there.
    EXPECT_EQ(map->pick_sim(Vector3(22, 1, 0), Vector3(0, 0, 1)), nullptr);
    // Missing the sprite.
    EXPECT_EQ(map->pick_sim(Vector3(25, 1, 100), along_z), nullptr);
    // The sims die with this test, so the global head must not go on pointing at them.
    g_fake_sims = nullptr;
}

TEST_F(Picking, APointProjectedByTheDisplaysMathsPicksBackToItsTile) {
    // The display's own projection of floor points to the screen, then back through the pick ray.
    struct Case {
        f32 yaw, distance;
        u8 floor;
        f32 x, z;
    };
    const Case cases[] = {{0.3f, 80, 1, 90, 110},
                          {0.3f, 80, 1, 101.5f, 97.25f},
                          {2.0f, 150, 1, 60, 140},
                          {-1.2f, 40, 2, 102, 99},
                          {3.1f, 300, 3, 150, 20}};
    // Two more floors, because the cases pick on floors 1 to 3.
    map->add_floor();
    map->add_floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        map->current_floor = c.floor;
        // Floors are 4 units apart, so floors 1, 2 and 3 lie at 0, 4 and 8. The focus and the
        // projected point must share this height, since picking meets the current floor's plane.
        const f32 y = (c.floor - 1) * 4.0f;
        map->camera_focus = Vector3(100, y, 100);
        map->camera_yaw = c.yaw;
        map->camera_distance = c.distance;
        map->place_camera();
        // The points are already in world coordinates, so the world matrix is the identity.
        Transform view, identity;
        display().get_view_matrix(&view);
        f32 w[16], v[16], p[16];
        transform_to_matrix4(&identity, w);
        transform_to_matrix4(&view, v);
        projection_matrix(WORLD_FOV, 1.0f, 65500.0f, p);
        const Rect& r = map->screen_rect;
        // The map's rectangle serves as the viewport, so the result is in the same screen
        // coordinates that screen_to_tile takes.
        const Vector3 s =
            project_through(Vector3(c.x, y, c.z), w, v, p, static_cast<f32>(r.left), static_cast<f32>(r.top),
                            static_cast<f32>(r.right - r.left), static_cast<f32>(r.bottom - r.top), 0, 1);
        i32 tx, tz;
        f32 wx, wz;
        // Picking takes whole pixels, so the projected point is rounded to the nearest one.
        ASSERT_TRUE(map->screen_to_tile(static_cast<i32>(std::lround(s.x)),
                                        static_cast<i32>(std::lround(s.y)), &tx, &tz, &wx, &wz));
        // Within the half pixel the screen point was rounded by.
        const f32 slack = 0.01f * c.distance;
        // A pixel covers more floor the farther the camera is, so the tolerance grows with the
        // distance: 0.8 units at 80 and 3 at 300.
        EXPECT_NEAR(wx, c.x, slack);
        EXPECT_NEAR(wz, c.z, slack);
    }
}
