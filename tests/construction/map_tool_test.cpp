// Choosing a build tool through cMap::set_tool: each object goes to the field of its class, the
// map owns it, and the next tool, a cancel or the map's end deletes it, while a placed object is
// the mall's and outlives them. Objects made for the tools are counted; the dev preset's leak
// check covers the catalogue clones.
#include "construction_fixture.h"
#include "engine/platform/app_messages.h"
#include "world/commod.h"
#include "world/map_input.h"

#include <functional>

namespace {

// A special that counts the live ones, so that a lost or doubly freed one shows in any build.
class cCountedSpecial : public cSpecial {
  public:
    cCountedSpecial() { ++live; }
    ~cCountedSpecial() override { --live; }
    static inline i32 live = 0;
};

class MapTool : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        g_tool_mode = TOOL_NONE;
        cCountedSpecial::live = 0;
    }
    void TearDown() override {
        map->set_tool(TOOL_NONE);
        EXPECT_EQ(cCountedSpecial::live, 0);
        g_tool_mode = TOOL_NONE;
    }
    // The held fields that are set.
    i32 held_count() const {
        return (map->held_atrium != nullptr) + (map->held_entrance != nullptr) +
               (map->held_commod != nullptr) + (map->held_map_object != nullptr) +
               (map->held_lift != nullptr) + (map->held_store != nullptr) +
               (map->held_event_object != nullptr) + (map->held_special != nullptr);
    }
    cMapObject* bench() { return map_object(11, 11, 11); }
};

TEST_F(MapTool, EachObjectGoesToItsFieldAndTheNextToolDeletesIt) {
    struct Case {
        const char* what;
        std::function<cListNode*()> make;
        std::function<const void*(const cMap*)> field;
    } cases[] = {
        {"store", [this] { return store(0, 10, 10); },
         [](const cMap* m) -> const void* { return m->held_store; }},
        {"lift", [this] { return lift(1, 10, 10); },
         [](const cMap* m) -> const void* { return m->held_lift; }},
        {"atrium", [this] { return atrium(2, 10, 10); },
         [](const cMap* m) -> const void* { return m->held_atrium; }},
        {"entrance", [this] { return entrance(1, 10, 10, 0); },
         [](const cMap* m) -> const void* { return m->held_entrance; }},
        {"map object", [this] { return bench(); },
         [](const cMap* m) -> const void* { return m->held_map_object; }},
        {"special", [] { return new cCountedSpecial; },
         [](const cMap* m) -> const void* { return m->held_special; }},
        {"commodity", [] { return new cCommod; },
         [](const cMap* m) -> const void* { return m->held_commod; }},
    };
    for (const Case& c : cases) {
        cListNode* o = c.make();
        ASSERT_NE(o, nullptr) << c.what;
        EXPECT_TRUE(map->set_tool(TOOL_NONE, o)) << c.what;
        EXPECT_EQ(c.field(map), o) << c.what;
        EXPECT_EQ(held_count(), 1) << c.what << ": the one held before went";
    }
    EXPECT_EQ(cCountedSpecial::live, 0) << "the special was deleted when the commodity replaced it";
    map->set_tool(TOOL_FLOOR);
    EXPECT_EQ(g_tool_mode, TOOL_FLOOR);
    EXPECT_EQ(held_count(), 0);
}

TEST_F(MapTool, ARightClickCancelDeletesWhatIsHeld) {
    map->set_tool(TOOL_NONE, new cCountedSpecial);
    EXPECT_EQ(cCountedSpecial::live, 1);
    bool passed = false;
    map->handle_message(GWM_RBUTTONDOWN, 100, 100, &passed);
    map->handle_message(GWM_RBUTTONUP, 100, 100, &passed);
    EXPECT_EQ(map->held_special, nullptr);
    EXPECT_EQ(cCountedSpecial::live, 0);
    // A map object is no catalogue template any more: the map deletes it like the rest.
    map->set_tool(TOOL_NONE, bench());
    EXPECT_TRUE(map->cancel_action());
    EXPECT_EQ(map->held_map_object, nullptr);
}

TEST_F(MapTool, APlacedObjectIsTheMallsAndOutlivesTheTool) {
    walkway(1, 10, 10, 14, 14);
    cMapObject* o = bench();
    map->set_tool(TOOL_NONE, o);
    ASSERT_TRUE(place_map_object(o));
    map->held_map_object = nullptr; // what the map's click does once it placed it
    map->set_tool(TOOL_WALL);
    EXPECT_EQ(mall->map_objects, o);
    expect_consistent();
    ASSERT_TRUE(undo_last_action()); // the undo deletes it
    EXPECT_EQ(mall->map_objects, nullptr);
}

TEST_F(MapTool, AnObjectOfNoHeldClassIsRefusedAndDeleted) {
    map->set_tool(TOOL_NONE, new cCountedSpecial);
    EXPECT_FALSE(map->set_tool(TOOL_NONE, new cListNode));
    EXPECT_EQ(held_count(), 0);
    EXPECT_EQ(cCountedSpecial::live, 0);
}

TEST_F(MapTool, LeavingTheDemolishToolResetsTheCursorOnce) {
    static i32 resets = 0;
    resets = 0;
    g_world_services.reset_cursor = [] { ++resets; };
    map->set_tool(TOOL_DEMOLISH);
    EXPECT_EQ(resets, 0);
    map->set_tool(TOOL_DEMOLISH);
    EXPECT_EQ(resets, 0);
    map->set_tool(TOOL_FLOOR);
    EXPECT_EQ(resets, 1);
}

} // namespace
