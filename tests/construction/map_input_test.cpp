// The map's mouse on the build tools: previews, placing on press or release, drags and cancel.
#include "construction_fixture.h"
#include "engine/platform/app_messages.h"
#include "engine/platform/colour.h"
#include "engine/render/camera.h"
#include "world/commod.h"
#include "world/map_input.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/undo.h"

namespace {

// Drives the map through handle_message as the mouse would while it holds an object, and checks
// what ends up in the mall. send() turns a tile into a screen point with point_of(), so the tests
// name tiles and depend on the camera that SetUp places. Each test ends on expect_consistent(),
// which compares the grid with the lists and the cash with the ledger.
class MapInput : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        // At 4 units a tile this looks at tile (25, 25), around which the tests click.
        map->camera_focus = Vector3(100, 0, 100);
        map->camera_distance = 100;
        map->place_camera();
        g_tool_mode = TOOL_NONE;
    }
    // The tool mode is global and would carry over into the next test.
    void TearDown() override { g_tool_mode = TOOL_NONE; }
    // The screen point over the tile's centre on the current floor.
    void point_of(i32 x, i32 z, i32* sx, i32* sy) {
        const Vector3 world(4.0f * x + 2, (map->current_floor - 1) * 4.0f, 4.0f * z + 2);
        // Tries pixels row by row from the top left and stops at the first that maps to the tile,
        // leaving it in sx and sy.
        for (*sy = 0; *sy < 600; ++*sy)
            for (*sx = 0; *sx < 656; ++*sx) {
                i32 tx, tz;
                if (map->screen_to_tile(*sx, *sy, &tx, &tz, nullptr, nullptr) && tx == x && tz == z) return;
            }
        (void)world;
        FAIL() << "tile not on screen";
    }
    i32 send(u32 msg, i32 x, i32 z, bool* passed = nullptr) {
        i32 sx = 0, sy = 0;
        point_of(x, z, &sx, &sy);
        bool p = false;
        const i32 answer = map->handle_message(msg, sx, sy, &p);
        if (passed) *passed = p;
        return answer;
    }
};

TEST_F(MapInput, ACallerMayLeaveOutThePassOnAnswer) {
    // Every message the map handles, with no pass-on answer asked for: the stairs are placed on
    // the release as usual.
    walkway(1, 20, 20, 30, 30);
    walkway(2, 20, 20, 30, 30);
    map->held_lift = lift(1, 25, 25);
    i32 sx = 0, sy = 0;
    point_of(25, 25, &sx, &sy);
    for (u32 msg : {GWM_MOUSEMOVE, GWM_LBUTTONDOWN, GWM_MOUSEMOVE, GWM_LBUTTONUP, GWM_LBUTTONDBLCLK,
                    GWM_RBUTTONDOWN, GWM_RBUTTONUP}) {
        SCOPED_TRACE(msg);
        map->handle_message(msg, sx, sy, nullptr);
    }
    // The double click and right click after the release must neither place a second lift nor take
    // the first away.
    EXPECT_EQ(map->held_lift, nullptr);
    EXPECT_EQ(cListNode::count_list(mall->lifts), 1u);
    expect_consistent();
}

TEST_F(MapInput, StairsPlacedOnReleaseAndUndone) {
    walkway(1, 20, 20, 30, 30);
    walkway(2, 20, 20, 30, 30);
    map->held_lift = lift(1, 25, 25);
    send(GWM_MOUSEMOVE, 25, 25);
    bool passed = false;
    send(GWM_LBUTTONDOWN, 25, 25, &passed);
    EXPECT_TRUE(passed);
    // The press captures the mouse; the release places the lift and ends the capture.
    EXPECT_TRUE(map->captured);
    EXPECT_EQ(send(GWM_LBUTTONUP, 25, 25), 1);
    EXPECT_FALSE(map->captured);
    EXPECT_EQ(map->held_lift, nullptr);
    EXPECT_EQ(cListNode::count_list(mall->lifts), 1u);
    expect_consistent();
    ASSERT_TRUE(undo_last_action());
    EXPECT_EQ(cListNode::count_list(mall->lifts), 0u);
    expect_consistent();
}

TEST_F(MapInput, HeldGoodsGoToTheStorePressedAndStayHeldElsewhere) {
    walkway(1, 10, 10, 30, 30);
    cStore* s = store(STORE_BOUTIQUE, 24, 24);
    ASSERT_TRUE(place_store(s, true));
    const cCommod* t = cCommod::find_template(101);
    ASSERT_NE(t, nullptr);
    map->set_tool(TOOL_NONE, new cCommod(t));
    ASSERT_NE(map->held_commod, nullptr);
    // Taken after the store was placed, so that only the price of the goods shows in the
    // difference.
    const i32 cash = mall->cash;
    bool passed = false;
    // (22, 26) is walkway beside the store at (24, 24): the press answers 0 and the goods stay
    // held.
    EXPECT_EQ(send(GWM_LBUTTONDOWN, 22, 26, &passed), 0) << "no store there";
    EXPECT_NE(map->held_commod, nullptr);
    EXPECT_EQ(s->commod_count(), 0);
    send(GWM_LBUTTONUP, 22, 26);
    EXPECT_EQ(send(GWM_LBUTTONDOWN, 25, 25), 1);
    send(GWM_LBUTTONUP, 25, 25);
    EXPECT_EQ(map->held_commod, nullptr);
    ASSERT_EQ(s->commod_count(), 1);
    EXPECT_EQ(s->goods->id, 101);
    EXPECT_EQ(mall->cash, cash - t->cost) << "paid";
    expect_consistent();
}

} // namespace
