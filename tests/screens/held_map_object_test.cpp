// The map object a stand-in makes for the map to hold: let go by the right button's cancel it is
// deleted (the dev preset's leak check fails the test otherwise), placed it is the mall's and stays,
// and held for a new tool it is deleted with the map's hold cleared.
#include "engine/platform/app_messages.h"
#include "objects/objects_fixture.h"
#include "screens/held_map_object.h"
#include "world/construction.h"
#include "world/map_object.h"
#include "world/undo.h"

namespace {

class HeldMapObject : public cObjectsTest {
  protected:
    void SetUp() override {
        ASSERT_EQ(load_catalogues(), nullptr);
        mall->cash = 1000000;
        std::string p = "@floor 1 10 10\n";
        for (int i = 0; i < 4; ++i) p += "####\n";
        std::string why;
        ASSERT_TRUE(build_mall_from_picture(map, p, &why)) << why;
    }
    cMapObject* bench() {
        cMapObject* o = find_map_object_template(11)->clone();
        o->set_position(11, 11, 1);
        return o;
    }
    i32 right_click() {
        bool passed = false;
        map->handle_message(GWM_RBUTTONDOWN, 100, 100, &passed);
        return map->handle_message(GWM_RBUTTONUP, 100, 100, &passed);
    }
    cHeldMapObject held;
};

TEST_F(HeldMapObject, ARightClickLetsItGoAndItIsDeleted) {
    held.hold(map, bench());
    ASSERT_NE(map->held_map_object, nullptr);
    EXPECT_EQ(right_click(), 0);
    EXPECT_EQ(map->held_map_object, nullptr);
    held.settle(map);
    EXPECT_EQ(held.object(), nullptr);
    EXPECT_EQ(mall->map_objects, nullptr);
}

TEST_F(HeldMapObject, PlacedItIsTheMallsAndOutlivesTheHold) {
    cMapObject* o = bench();
    held.hold(map, o);
    ASSERT_TRUE(place_map_object(o));
    map->held_map_object = nullptr; // what the map's press does once it placed it
    held.settle(map);
    EXPECT_EQ(held.object(), nullptr);
    EXPECT_EQ(mall->map_objects, o);
    held.drop(map);
    EXPECT_EQ(mall->map_objects, o);
    ASSERT_TRUE(undo_last_action()); // the undo deletes it
    EXPECT_EQ(mall->map_objects, nullptr);
}

TEST_F(HeldMapObject, ANewToolDropsTheOneStillHeld) {
    held.hold(map, bench());
    held.settle(map); // still held: kept
    ASSERT_NE(held.object(), nullptr);
    held.hold(map, bench()); // the next one replaces it
    held.drop(map);
    EXPECT_EQ(map->held_map_object, nullptr);
    EXPECT_EQ(held.object(), nullptr);
}

} // namespace
