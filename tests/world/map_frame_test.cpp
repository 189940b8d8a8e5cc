// The map's frame: the game speed's scaling of the update, the order in which the world advances,
// the visible-span walk against a table of quadrilaterals, and the drawn marks of map objects.
#include "support/world_fixture.h"
#include "engine/render/camera.h"
#include "world/atrium.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Step {
    std::string what;
    f32 dt;
};
std::vector<Step> g_steps;
i32 g_speed = 2;

template <typename T> struct cLogged : T {
    explicit cLogged(const char* what_) : what(what_) {}
    void update(f32 dt) override { g_steps.push_back({what, dt}); }
    const char* what;
};

class MapFrame : public cWorldTest {
  protected:
    MapFrame() {
        g_steps.clear();
        g_speed = 2;
        g_world_services.game_speed = [] { return g_speed; };
        g_world_services.update_sims = [](f32 dt) { g_steps.push_back({"sims", dt}); };
        g_world_services.add_arrivals = [](u32 ms) { g_steps.push_back({"arrivals", static_cast<f32>(ms)}); };
    }
    template <typename T> void add(cListNode** list, const char* what) {
        auto* o = new cLogged<T>(what);
        o->append_to(list);
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const Step& s : g_steps) out.push_back(s.what);
        return out;
    }
};

TEST_F(MapFrame, TheGameSpeedScalesTheTime) {
    struct Case {
        i32 speed;
        u32 elapsed;
        u32 scaled;
        f32 dt;
    };
    const Case cases[] = {
        {0, 40, 0, 0.0f},    {1, 40, 20, 0.02f}, {2, 40, 40, 0.04f},  {3, 40, 60, 0.06f},
        {3, 400, 600, 0.1f}, {1, 41, 20, 0.02f}, {2, 250, 250, 0.1f}, {3, 1, 1, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.elapsed << " ms");
        EXPECT_EQ(map_scaled_ms(c.speed, c.elapsed), c.scaled);
        EXPECT_FLOAT_EQ(map_frame_seconds(c.scaled), c.dt);
    }
}

TEST_F(MapFrame, TheWorldAdvancesInItsOrder) {
    add<cMapObject>(&mall->map_objects, "map object");
    add<cEventObject>(&mall->event_objects, "event object");
    add<cEntrance>(&mall->entrances, "entrance");
    add<cSpecial>(&mall->specials, "special");
    add<cAtrium>(&mall->atriums, "atrium");
    add<cLift>(&mall->lifts, "lift");
    map->camera_distance = 60;
    g_speed = 3;
    EXPECT_EQ(map->update(400), 600u);
    const std::vector<std::string> expected = {"lift",         "atrium",     "special", "entrance",
                                               "event object", "map object", "sims",    "arrivals"};
    EXPECT_EQ(order(), expected);
    for (size_t i = 0; i + 1 < g_steps.size(); ++i) EXPECT_FLOAT_EQ(g_steps[i].dt, 0.1f) << g_steps[i].what;
    EXPECT_FLOAT_EQ(g_steps.back().dt, 600.0f);
}

TEST_F(MapFrame, FarAwaySpecialsAndMapObjectsRestButTheirMarksClear) {
    add<cSpecial>(&mall->specials, "special");
    add<cLift>(&mall->lifts, "lift");
    auto* o = new cLogged<cMapObject>("map object");
    o->append_to(&mall->map_objects);
    // Between 100 and 125 the tiles still draw their objects: the marks must clear every frame.
    map->camera_distance = 110;
    o->drawn = 1;
    map->update(40);
    EXPECT_EQ(o->drawn, 0);
    const std::vector<std::string> expected = {"lift", "sims", "arrivals"};
    EXPECT_EQ(order(), expected);
}

TEST_F(MapFrame, PausedTheObjectsStandButTheCameraGlides) {
    add<cLift>(&mall->lifts, "lift");
    g_speed = 0;
    map->camera_focus = Vector3(100, 0, 100);
    map->set_camera_target(120, 0, 100);
    EXPECT_EQ(map->update(40), 0u);
    ASSERT_FALSE(g_steps.empty());
    EXPECT_FLOAT_EQ(g_steps[0].dt, 0.0f);
    EXPECT_FLOAT_EQ(map->camera_focus.x, 110.0f);
}

// The low and high column of every row an edge writes.
std::vector<i32> walk(i32 x0, i32 z0, i32 x1, i32 z1, bool low, bool skip_first) {
    std::vector<TileSpan> spans(static_cast<size_t>(x1 - x0 + 2));
    TileSpan* cursor = spans.data();
    walk_polygon_edge(x0, z0, x1, z1, low, skip_first, &cursor);
    std::vector<i32> out;
    for (TileSpan* s = spans.data(); s != cursor; ++s) out.push_back(low ? s->low : s->high);
    return out;
}

TEST(WalkPolygonEdge, OneColumnPerRow) {
    struct Case {
        i32 x0, z0, x1, z1;
        bool low, skip_first;
        std::vector<i32> columns;
    };
    const Case cases[] = {
        {0, 5, 3, 5, true, false, {5, 5, 5, 5}},     // straight along the row
        {0, 0, 3, 3, true, false, {0, 1, 2, 3}},     // a = dx: one column a row
        {0, 3, 3, 0, false, false, {3, 2, 1, 0}},    // the same, falling
        {0, 0, 2, 6, true, false, {0, 3, 6}},        // steep: q = 3, r = 0
        {0, 0, 2, 7, true, false, {0, 4, 7}},        // steep with a remainder
        {0, 0, 2, 7, false, false, {0, 3, 6}},       // the high side rounds the other way
        {0, 0, 4, 2, true, false, {0, 1, 1, 2, 2}},  // shallow on the low side
        {0, 0, 4, 2, false, false, {0, 1, 1, 2, 2}}, // shallow on the high side
        {0, 4, 4, 2, true, false, {4, 3, 3, 2, 2}},  // shallow and falling, low side
        {0, 0, 3, 3, true, true, {1, 2, 3}},         // the first row left to the last edge
        {2, 1, 2, 6, true, false, {1}},              // one row: the lower column
        {2, 1, 2, 6, false, false, {6}},             // one row: the higher column
        {2, 1, 2, 6, true, true, {}},                // one row, skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << "," << c.z0 << ")-(" << c.x1 << "," << c.z1 << ")"
                                        << (c.low ? " low" : " high") << (c.skip_first ? " skip" : ""));
        EXPECT_EQ(walk(c.x0, c.z0, c.x1, c.z1, c.low, c.skip_first), c.columns);
    }
}

TEST(WalkPolygonEdge, QuadrilateralsGiveTheirRowsSpans) {
    struct Case {
        const char* name;
        i32 cx[4], cz[4];
        i32 xmin;
        std::vector<std::pair<i32, i32>> spans; // (low, high) per row from xmin
    };
    const Case cases[] = {
        // The view's trapezium: corners 0 and 1 the near edge, 2 and 3 the far one.
        {"trapezium",
         {10, 2, 2, 10},
         {0, 2, 6, 8},
         2,
         {{2, 6}, {1, 7}, {1, 7}, {1, 7}, {1, 7}, {0, 8}, {0, 8}, {0, 8}, {0, 8}}},
        {"square", {4, 0, 0, 4}, {0, 0, 3, 3}, 0, {{0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}}},
        {"diamond", {2, 0, 2, 4}, {0, 2, 4, 2}, 0, {{2, 2}, {1, 3}, {0, 4}, {1, 3}, {2, 2}}},
        {"one row", {3, 3, 3, 3}, {1, 5, 4, 2}, 3, {{1, 5}}},
        {"turned",
         {5, 0, 2, 7},
         {-1, 2, 9, 6},
         0,
         {{2, 2}, {1, 5}, {1, 8}, {0, 8}, {0, 7}, {-1, 7}, {3, 6}, {6, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TileSpan> spans;
        i32 xmin = 0, xmax = 0, zmin = 0, zmax = 0;
        ASSERT_TRUE(spans_of_quad(c.cx, c.cz, &spans, &xmin, &xmax, &zmin, &zmax));
        EXPECT_EQ(xmin, c.xmin);
        std::vector<std::pair<i32, i32>> got;
        for (const TileSpan& s : spans) got.push_back({s.low, s.high});
        EXPECT_EQ(got, c.spans);
    }
}

TEST_F(MapFrame, OnlyTheTilesInViewAreDrawn) {
    map->camera_focus = Vector3(100, 0, 100);
    map->camera_distance = 60;
    map->place_camera();
    map->draw_self();
    i32 drawn = 0;
    for (i32 x = 0; x < map->rows; ++x)
        for (i32 z = 0; z < map->cols; ++z) drawn += map->tile(x, z, 1)->drawn;
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, 50 * 50 / 2);
    EXPECT_TRUE(map->tile(25, 25, 1)->drawn);
    EXPECT_FALSE(map->tile(0, 0, 1)->drawn);
    EXPECT_FALSE(map->tile(49, 49, 1)->drawn);
}

} // namespace

namespace {

// The map beside a panel: every world draw lands in the map's rectangle, whatever the projection's
// set-up did to the device, and the viewport is the window tree's again afterwards.
TEST_F(MapFrame, TheWorldIsDrawnInsideTheMapsRectangleOnly) {
    map->grid_lines_on = 1;
    map->build_grid_lines();
    map->screen_rect = Rect{0, 0, 656, 600};
    const Rect panel{0, 0, 800, 600};
    display().set_viewport(&panel);
    map->camera_focus = Vector3(100, 0, 100);
    map->camera_distance = 150;
    map->place_camera();
    display().draws.clear();
    map->draw_self();
    ASSERT_FALSE(display().draws.empty());
    for (const auto& d : display().draws) {
        EXPECT_EQ(d.device_viewport.left, 0);
        EXPECT_EQ(d.device_viewport.top, 0);
        EXPECT_EQ(d.device_viewport.right, 656);
        EXPECT_EQ(d.device_viewport.bottom, 600);
    }
    EXPECT_EQ(display().device_viewport.right, 800);
    EXPECT_EQ(display().viewport.right, 800);
}

} // namespace

namespace {

// Looking low over the floor, the far corners of the view meet the ground near the horizon,
// thousands of tiles away: the tiles in view are drawn all the same.
TEST_F(MapFrame, LookingTowardsTheHorizonTheTilesInViewAreDrawn) {
    const struct {
        f32 distance, tilt;
    } views[] = {{44, 0.2617994f}, {40, 0.33f}, {150, 0.2617994f}, {300, 0.2617994f}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "distance " << v.distance << ", tilt " << v.tilt);
        map->camera_focus = Vector3(100, 0, 100);
        map->camera_distance = v.distance;
        map->camera_tilt = v.tilt; // 0.26: the lowest the camera goes
        map->place_camera();
        map->draw_self();
        EXPECT_TRUE(map->tile(25, 25, 1)->drawn);
        i32 drawn = 0;
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z) drawn += map->tile(x, z, 1)->drawn;
        EXPECT_GT(drawn, 50);
    }
}

} // namespace

namespace {

// A second floor over most of the grid, with a hole and a blocked placeholder in it, and walls on
// the first floor under its walkway, under the hole and out beyond it.
class HiddenUnderFloor : public MapFrame {
  protected:
    HiddenUnderFloor() {
        std::string p = "@floor 2 5 5\n";
        for (i32 x = 5; x < 45; ++x) {
            std::string row(40, '#');
            if (x == 25) row[20] = '-'; // the hole over (25, 25)
            if (x == 15) row[10] = 'B'; // a placeholder over (15, 15): no floor drawn
            p += row + "\n";
        }
        p += "@floor 1\n@wall 12 12 0\n@wall 25 25 0\n@wall 15 15 0\n@wall 2 2 0\n";
        picture(p);
        map->current_floor = 2;
        // The floors below keep their marks of what is in view, as the game's default draws them.
        g_multi_floor_render = 1;
        map->camera_focus = Vector3(100, 4, 100);
        map->camera_yaw = 0.6f;
        map->camera_distance = 150;
        map->place_camera();
    }
    // Whether the frame drew the wall of side 0 of tile (x, z) of floor 1.
    bool wall_drawn(i32 x, i32 z) {
        const cVertexBuffer* wall = map->tile(x, z, 1)->wall_meshes[0];
        for (const auto& d : display().draws)
            if (d.buffer == wall) return true;
        return false;
    }
};

TEST_F(HiddenUnderFloor, ATileBelowIsHiddenOnlyWhereTheFloorAboveCoversItsWholeShadow) {
    const struct {
        i32 x, z;
        bool hidden;
    } cases[] = {
        {12, 12, true},  // under the walkway
        {25, 25, false}, // under the hole
        {24, 25, false}, // beside it: its walls reach up to the hole's edge
        {15, 15, false}, // under the placeholder
        {2, 2, false},   // beyond the second floor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.x << ", " << c.z);
        EXPECT_EQ(map->hidden_under_floor(c.x, c.z, 1, 2), c.hidden);
    }
    // Not from a floor onto itself, nor with the eye below the floor above.
    EXPECT_FALSE(map->hidden_under_floor(12, 12, 2, 2));
    map->camera->local.t.y = 3.0f;
    EXPECT_FALSE(map->hidden_under_floor(12, 12, 1, 2));
}

TEST_F(HiddenUnderFloor, TheWallsOfHiddenTilesAreLeftOutOfTheFrame) {
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "tile by tile");
        map->grouped_tile_draws = grouped;
        display().draws.clear();
        map->draw_self();
        EXPECT_EQ(wall_drawn(12, 12), !grouped);
        EXPECT_TRUE(wall_drawn(25, 25));
        EXPECT_TRUE(wall_drawn(15, 15));
        EXPECT_TRUE(map->tile(12, 12, 1)->drawn) << "still in view for what stands on it";
    }
}

// Grouped, the current floor goes first and the ground last, so that what a nearer surface hides
// is never shaded; tile by tile, the floors go upwards from the ground.
TEST_F(HiddenUnderFloor, GroupedTheFloorsAreDrawnNearestFirst) {
    if (!map->ground_strips[0]) map->build_ground();
    // A floor quad of the second floor's: the head of a strip of merged tiles, which draws it.
    const cVertexBuffer* upper = nullptr;
    for (i32 z = 5; z < 45 && !upper; ++z) {
        const cTile* t = map->tile(10, z, 2);
        if (!(t->flags & TILE_MERGED)) upper = t->floor_mesh;
    }
    const cVertexBuffer* lower = map->tile(25, 25, 1)->wall_meshes[0];
    ASSERT_TRUE(upper && lower);
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "tile by tile");
        map->grouped_tile_draws = grouped;
        display().draws.clear();
        map->draw_self();
        // The place of each in the frame's draws.
        i32 at_upper = -1, at_lower = -1, first_ground = -1;
        const auto& draws = display().draws;
        for (i32 i = 0; i < static_cast<i32>(draws.size()); ++i) {
            const cVertexBuffer* b = draws[static_cast<size_t>(i)].buffer;
            if (b == upper) at_upper = i;
            if (b == lower) at_lower = i;
            bool ground = false;
            for (const cVertexBuffer* g : map->ground_strips) ground |= g && b == g;
            if (ground && first_ground < 0) first_ground = i;
        }
        ASSERT_GE(at_upper, 0);
        ASSERT_GE(at_lower, 0);
        ASSERT_GE(first_ground, 0);
        EXPECT_EQ(at_upper < at_lower, grouped);
        EXPECT_EQ(first_ground > std::max(at_upper, at_lower), grouped);
        EXPECT_EQ(first_ground < std::min(at_upper, at_lower), !grouped);
    }
}

} // namespace
