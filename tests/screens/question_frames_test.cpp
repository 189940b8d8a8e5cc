// A placement's question asked in the middle of the operation. The message box is a modal dialog,
// and its nested frame loop updates and draws the whole window tree, the map with it: the world
// moves under the box, the sims walk (and may go) and the game's clock runs on. The operation
// keeps what it works on out of the map for the time of the question and the box takes the
// pointer capture from the map, so that the question is answered and the placement completes
// consistently whatever happened meanwhile.
#include "game_fixture.h"
#include "gui/dialog.h"
#include "gui/text_button.h"
#include "strings/messages_ids.h"
#include "world/floor_tools.h"
#include "world/map_input.h"

#include <functional>

namespace {

// What the box saw, and what a frame inside it does.
struct BoxLog {
    std::vector<i32> texts, kinds;
    i32 frames = 0; // presented while a box was open
    i32 frames_seen_by_during = 0;
    bool yes = true;                       // the player's click, once ANSWER_FRAME frames have run
    std::function<void(i32 frame)> during; // at every frame inside the box
};
BoxLog g_box;
constexpr i32 ANSWER_FRAME = 40;
constexpr i32 GIVE_UP_FRAME = 400;

bool box_proc(cDialog* d, u32 msg, intptr_t p1, intptr_t) {
    if (msg == GWM_SELECT) d->end_dialog(p1 == 13 ? 1 : 0);
    return false;
}

// A box as the game's: a run-time dialog with yes (13) and no (14) buttons, run modally, answered
// by the player's click after some frames. A box nobody can answer gives up with -1.
i32 frame_box(i32 kind, i32 text_id, const char*) {
    g_box.kinds.push_back(kind);
    g_box.texts.push_back(text_id);
    cDialog d(nullptr, 1, 300, 250, 200, 100, 0, Vector3(1, 1, 1), Vector3(0, 0, 0));
    d.add_control(new cTextButton(&d, 13, 20, 60, 60, 28, 0, Vector3(1, 1, 1), Vector3(0, 0, 0), "~Yes"));
    d.add_control(new cTextButton(&d, 14, 120, 60, 60, 28, 0, Vector3(1, 1, 1), Vector3(0, 0, 0), "~No"));
    i32 shown = 0;
    static_cast<cRecordingDisplay*>(g_display)->on_present = [&shown] {
        ++g_box.frames;
        ++shown;
        if (g_box.during) g_box.during(shown);
        if (shown == GIVE_UP_FRAME) g_app->post_event(0, GWM_END_LOOP, static_cast<intptr_t>(-1), 0);
    };
    // The pointer crosses the map on its way to the button.
    auto* app = static_cast<cFakeApplication*>(g_app);
    app->script_input(GWM_MOUSEMOVE, 200, 200, [&shown] { return shown >= ANSWER_FRAME / 2; });
    app->script_click(g_box.yes ? 350 : 450, 324, [&shown] { return shown >= ANSWER_FRAME; });
    const i32 answer = d.run_modal(box_proc);
    static_cast<cRecordingDisplay*>(g_display)->on_present = nullptr;
    static_cast<cFakeApplication*>(g_app)->script.clear();
    return answer;
}

class QuestionFrames : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        g_box = BoxLog{};
        g_tool_mode = TOOL_NONE;
        g_world_services.message_box = frame_box;
        // Two floors: stairs on the top one ask to add the third. The top floor's removal takes
        // everything standing on it.
        ASSERT_TRUE(map->remove_top_floor());
        ASSERT_EQ(map->floor_count, 2);
        while (map->current_floor < 2) map->floor_up();
        set_cash(mall->cash);
    }
    void TearDown() override {
        map->set_tool(TOOL_NONE);
        g_tool_mode = TOOL_NONE;
        cGameTest::TearDown();
    }
    // Stairs held on the first good site of floor 2.
    cLift* hold_stairs() {
        for (i32 x = 2; x < MAP_SIZE - 4; ++x)
            for (i32 z = 2; z < MAP_SIZE - 4; ++z) {
                cLift* l = lift(1, x, z);
                if (lift_site_ok(scan_lift_site(l))) {
                    map->set_tool(TOOL_NONE, l);
                    return l;
                }
                delete l;
            }
        ADD_FAILURE() << "no site for stairs on floor 2";
        return nullptr;
    }
    bool listed(const cLift* l) const {
        for (cListNode* n = mall->lifts; n; n = n->next)
            if (n == l) return true;
        return false;
    }
    // The elevators on the top floor, which a new floor extends.
    u32 top_elevators() const {
        u32 n = 0;
        for (cListNode* p = mall->lifts; p; p = p->next) {
            const cLift* l = static_cast<const cLift*>(p);
            n += l->floor == map->floor_count && l->lift_kind == LIFT_ELEVATOR;
        }
        return n;
    }
    // The player's click on the map: the press takes the capture, the release places.
    void click_map() {
        map_window->handle_message(GWM_LBUTTONDOWN, 300, 300);
        ASSERT_EQ(g_capture_window, map_window);
        map_window->handle_message(GWM_LBUTTONUP, 300, 300);
    }
};

TEST_F(QuestionFrames, TheWorldMovesUnderTheAddFloorQuestionAndTheStairsArePlaced) {
    cLift* stairs = hold_stairs();
    ASSERT_NE(stairs, nullptr);
    const u32 lifts = cListNode::count_list(mall->lifts);
    const u32 shafts_to_grow = top_elevators();
    const u32 sims = cListNode::count_list(g_sims);
    std::vector<Vector3> at_open;
    bool moved_meanwhile = false;
    g_box.during = [&](i32 frame) {
        if (frame == 1) at_open = sim_positions();
        // A sim goes while the box is open, as one leaving the mall would.
        if (frame == 10) delete static_cast<cSim*>(g_sims);
        if (frame == 30) {
            std::vector<Vector3> now = sim_positions();
            at_open.erase(at_open.begin()); // the one that went was the head
            moved_meanwhile = moved(at_open, now);
        }
    };
    g_map_mouse_x = g_map_mouse_y = -1;
    click_map();
    ASSERT_EQ(g_box.texts, std::vector<i32>{MSG_ADD_FLOOR_QUESTION});
    // The box had the pointer: the map saw none of its moves and clicks.
    EXPECT_EQ(g_map_mouse_x, -1);
    EXPECT_FALSE(map->captured);
    EXPECT_EQ(g_box.kinds, std::vector<i32>{MSGBOX_NO_YES});
    EXPECT_GE(g_box.frames, ANSWER_FRAME);
    EXPECT_LT(g_box.frames, GIVE_UP_FRAME) << "the click never reached the box";
    EXPECT_TRUE(moved_meanwhile) << "the sims stood still under the box";
    EXPECT_EQ(cListNode::count_list(g_sims), sims - 1);
    // The question answered yes: the floor is added and the stairs stand, the mall's now.
    EXPECT_EQ(map->floor_count, 3);
    EXPECT_EQ(map->held_lift, nullptr);
    // The stairs, and the elevator shafts that reached floor 2 grew into the new floor.
    EXPECT_EQ(cListNode::count_list(mall->lifts), lifts + 1 + shafts_to_grow);
    EXPECT_TRUE(listed(stairs));
    EXPECT_NE(g_capture_window, map_window);
    expect_consistent();
    frames(20); // the world goes on with the new floor
    expect_consistent();
}

TEST_F(QuestionFrames, WhatHappensMeanwhileDecidesWhatBecomesOfTheHeldStairs) {
    struct Case {
        const char* what;
        bool yes;
        bool new_tool_meanwhile;
        bool placed;
        bool held_after;
    } cases[] = {
        {"no: the stairs stay held", false, false, false, true},
        {"yes after a new tool: the operation keeps its stairs", true, true, true, false},
        {"no after a new tool: the refused stairs go", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_box = BoxLog{};
        g_box.yes = c.yes;
        if (c.new_tool_meanwhile) {
            g_box.during = [this](i32 frame) {
                if (frame == 5) map->set_tool(TOOL_WALL);
            };
        }
        if (map->floor_count == 3) {
            ASSERT_TRUE(map->remove_top_floor());
        }
        cLift* stairs = hold_stairs();
        ASSERT_NE(stairs, nullptr);
        const u32 lifts = cListNode::count_list(mall->lifts);
        const u32 shafts_to_grow = top_elevators();
        click_map();
        EXPECT_EQ(g_box.texts.size(), 1u);
        EXPECT_EQ(cListNode::count_list(mall->lifts), lifts + (c.placed ? 1 + shafts_to_grow : 0));
        EXPECT_EQ(listed(stairs), c.placed);
        EXPECT_EQ(map->floor_count, c.placed ? 3 : 2);
        EXPECT_EQ(map->held_lift, c.held_after ? stairs : nullptr);
        EXPECT_EQ(g_tool_mode, c.new_tool_meanwhile ? TOOL_WALL : TOOL_NONE);
        expect_consistent();
        map->set_tool(TOOL_NONE);
    }
}

} // namespace
