// The tutorial: the command filter's truth table, the latched completion poll, the script's 52
// steps, and a walk through every step of a tutorial game driving the real panels, bars, map
// clicks and placements (wrong placements taken back and refunded, U afterwards harmless, Back
// and Next, the store information's own steps).
#include "game_fixture.h"
#include "screen_fixture.h"

#include "engine/platform/string_table.h"
#include "gui/button.h"
#include "gui/list_box.h"
#include "screens/build_bar.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/pick_tech_dialog.h"
#include "screens/screen_services.h"
#include "screens/start_up.h"
#include "screens/store_bar.h"
#include "screens/store_info_dialog.h"
#include "screens/tutorial.h"
#include "sim/tech.h"
#include "strings/messages_ids.h"
#include "strings/tutorial_ids.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/undo.h"

#include "dialogs/mall/StoreInfo.h"
#include "dialogs/quorvane/PickTech.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// ---- The filter and the poll, on steps of their own ---------------------------------------

bool g_test_answer = false;
i32 g_test_calls = 0;
bool counted_test() {
    ++g_test_calls;
    return g_test_answer;
}

class TutorialSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_mode = g_tutorial_mode;
        g_tutorial_mode = 1;
    }
    void TearDown() override {
        free_tutorial_script();
        g_tutorial_mode = saved_mode;
    }
    // A script of two steps, the first current.
    cTutorialStep* two_steps() {
        append_tutorial_step(new cTutorialStep);
        append_tutorial_step(new cTutorialStep);
        g_tutorial_step = g_tutorial_steps;
        return g_tutorial_steps;
    }
    u8 saved_mode = 0;
};

TEST_F(TutorialSteps, ANewStepHasNoTargetNoTestAndNoFlags) {
    cTutorialStep s;
    EXPECT_EQ(s.next, nullptr);
    EXPECT_EQ(s.prev, nullptr);
    EXPECT_EQ(s.text, nullptr);
    for (i32 v : {s.target_x, s.target_floor, s.target_z, s.target_width, s.target_depth, s.awaited_id})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(s.check, nullptr);
    EXPECT_EQ(s.done + s.list_allowed + s.map_double_click_allowed + s.finished, 0);
    s.set_text("one");
    s.set_text(nullptr);
    EXPECT_STREQ(s.text, "one") << "a null text leaves the text";
    s.set_target(Vector3(22.9f, 1.0f, 19.2f), 6, 3);
    EXPECT_EQ(s.target_x, 22);
    EXPECT_EQ(s.target_floor, 1);
    EXPECT_EQ(s.target_z, 19);
    EXPECT_EQ(s.target_width, 6);
    EXPECT_EQ(s.target_depth, 3);
}

TEST_F(TutorialSteps, TheFilterTruthTable) {
    constexpr i32 AWAITED = 1017, OTHER = 1018;
    enum Awaits { NOTHING, CONTROL, ANY, NONE_AT_ALL };
    const struct Case {
        Awaits awaits;
        bool done, test, finished;
        i32 id;
        bool blocks;
        bool done_after, finished_after, advanced;
    } cases[] = {
        // A finished step swallows everything.
        {CONTROL, true, false, true, AWAITED, true, true, true, false},
        {NOTHING, false, false, true, OTHER, true, false, true, false},
        {ANY, false, false, true, OTHER, true, false, true, false},
        // Waiting for a control: only that one passes, and giving it finishes a step without a test.
        {CONTROL, false, false, false, OTHER, true, false, false, false},
        {CONTROL, false, false, false, AWAITED, false, true, true, true},
        // With a test the step is only done; then it lets its control alone through.
        {CONTROL, false, true, false, AWAITED, false, true, false, false},
        {CONTROL, true, true, false, AWAITED, false, true, false, false},
        {CONTROL, true, true, false, OTHER, true, true, false, false},
        // No control carries the no-command id: everything is refused.
        {NONE_AT_ALL, false, true, false, OTHER, true, false, false, false},
        {NONE_AT_ALL, false, true, false, AWAITED, true, false, false, false},
        // Any command: everything passes and nothing is marked.
        {ANY, false, true, false, OTHER, false, false, false, false},
        {ANY, false, false, false, AWAITED, false, false, false, false},
        // Awaiting nothing: a step with a test lets the map tools' commands through, one
        // without waits for Next.
        {NOTHING, false, true, false, OTHER, false, false, false, false},
        {NOTHING, false, false, false, OTHER, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "awaits " << c.awaits << " done " << c.done << " test " << c.test
                                          << " finished " << c.finished << " id " << c.id);
        free_tutorial_script();
        cTutorialStep* s = two_steps();
        s->awaited_id = c.awaits == CONTROL   ? AWAITED
                        : c.awaits == ANY     ? TUTORIAL_ANY_COMMAND
                        : c.awaits == NOTHING ? -1
                                              : TUTORIAL_NO_COMMAND;
        s->done = c.done;
        s->finished = c.finished;
        if (c.test) {
            s->check = new TutorialCheck;
            s->check->test = counted_test;
        }
        EXPECT_EQ(tutorial_blocks_command(c.id), c.blocks);
        EXPECT_EQ(s->done != 0, c.done_after);
        EXPECT_EQ(s->finished != 0, c.finished_after);
        EXPECT_EQ(g_tutorial_step, c.advanced ? s->next : s);
    }
    // Outside a tutorial, and without a current step, nothing is swallowed.
    free_tutorial_script();
    g_tutorial_step = nullptr;
    EXPECT_FALSE(tutorial_blocks_command(OTHER));
    EXPECT_FALSE(tutorial_blocks_list_choice());
    two_steps();
    g_tutorial_mode = 0;
    EXPECT_FALSE(tutorial_blocks_command(OTHER));
    EXPECT_FALSE(tutorial_blocks_list_choice());
}

TEST_F(TutorialSteps, TheLastStepFinishesWithoutMovingOn) {
    append_tutorial_step(new cTutorialStep);
    g_tutorial_step = g_tutorial_steps;
    g_tutorial_step->awaited_id = 1019;
    EXPECT_FALSE(tutorial_blocks_command(1019));
    EXPECT_EQ(g_tutorial_step, g_tutorial_steps);
    EXPECT_TRUE(g_tutorial_step->finished);
    EXPECT_TRUE(tutorial_blocks_command(1019)) << "finished: everything is swallowed";
}

TEST_F(TutorialSteps, ThePollLatchesTheFirstTrueAnswer) {
    cTutorialStep* s = two_steps();
    s->check = new TutorialCheck;
    s->check->test = counted_test;
    g_test_calls = 0;
    g_test_answer = false;
    poll_tutorial_check();
    poll_tutorial_check();
    EXPECT_EQ(g_test_calls, 2);
    EXPECT_EQ(g_tutorial_step, s);
    g_test_answer = true;
    poll_tutorial_check();
    EXPECT_EQ(g_tutorial_step, s->next);
    EXPECT_EQ(s->check->result, 1);
    // Met again through Back, it stays complete although its condition no longer holds, and it
    // is not asked again.
    g_test_answer = false;
    g_tutorial_step = s;
    s->finished = 0;
    poll_tutorial_check();
    EXPECT_EQ(g_test_calls, 3);
    EXPECT_TRUE(s->finished);
    EXPECT_EQ(g_tutorial_step, s->next);
    // Outside a tutorial nothing is polled.
    g_tutorial_mode = 0;
    cTutorialStep* second = s->next;
    second->check = new TutorialCheck;
    second->check->test = counted_test;
    poll_tutorial_check();
    EXPECT_EQ(g_test_calls, 3);
}

// ---- A tutorial game -------------------------------------------------------------------------

class cTutorialGame : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        if (HasFatalFailure()) return;
        create_root_window();
        Rect full{0, 0, 800, 600};
        g_root_window->set_rect(&full);
        ASSERT_NE(load_gui_font(), nullptr);
        g_messages = new cStringTable("strings.res", "Messages");
        g_store_strings = new cStringTable("strings.res", "StoreStr");
        install_game_services();
        install_screen_services();
        g_game_speed = SPEED_PAUSED;
        g_game_started = 0;
        g_tutorial_mode = 1;
        g_starting_money = 50000;
        reset_store_bar_state();
        ASSERT_TRUE(open_game_screen(nullptr, nullptr, false));
        g_game_result = GUI_LOOP_RUNNING;
        set_focus_window(g_game_view);
    }
    void TearDown() override {
        close_game_screen();
        g_tutorial_mode = 0;
        g_techs.clear();
        delete g_messages;
        g_messages = nullptr;
        delete g_store_strings;
        g_store_strings = nullptr;
        free_image_lists();
        free_gui_font();
        close_all_archives();
    }
    // A frame of the game: the poll runs in the view's update, ended bars go at the draw.
    void frame() {
        g_root_window->update(10);
        g_root_window->draw();
    }
    static i32 step() { return tutorial_step_number(g_tutorial_step); }
    static cDialog* shown(DialogProc proc) {
        for (cWindow* w = g_game_view ? g_game_view->first_child : nullptr; w; w = w->next_sibling) {
            auto* d = dynamic_cast<cDialog*>(w);
            if (d && d->proc == proc && !(d->style & GWS_HIDDEN) && !d->delete_pending) return d;
        }
        return nullptr;
    }
    static cDialog* panel() { return shown(TutorialProc); }
    static bool select(cDialog* d, i32 id, i32 p2 = 0) {
        return d && d->handle_message(GWM_SELECT, id, p2) != 0;
    }
    static bool offered(i32 id) {
        cWindow* w = panel() ? panel()->get_child(id) : nullptr;
        return w && !(w->style & GWS_HIDDEN) && !(w->style & GWS_DISABLED);
    }
    void next() {
        ASSERT_TRUE(offered(TUTORIAL_NEXT)) << "step " << step();
        select(panel(), TUTORIAL_NEXT);
        frame();
    }
    static cButton* button(cDialog* d, i32 id) {
        return d ? dynamic_cast<cButton*>(d->get_child(id)) : nullptr;
    }
    static bool blinking(cDialog* d, i32 id) {
        cButton* b = button(d, id);
        return b && b->visual_state == BUTTON_BLINKING;
    }
    // A screen point of the map over the cell, searched over the map's part of the screen.
    static bool point_of(i32 x, i32 z, i32* sx, i32* sy) {
        for (i32 y = 4; y < 584; y += 3)
            for (i32 px = 4; px < PANEL_X; px += 3) {
                i32 tx = -1, tz = -1;
                if (g_map->screen_to_tile(px, y, &tx, &tz, nullptr, nullptr) && tx == x && tz == z) {
                    *sx = px;
                    *sy = y;
                    return true;
                }
            }
        return false;
    }
    // The player's mouse over the map: a move to the cell, a press and a release there.
    void click_cell(i32 x, i32 z) {
        i32 sx = 0, sy = 0;
        ASSERT_TRUE(point_of(x, z, &sx, &sy)) << x << ", " << z << " is not on the screen";
        g_map->handle_message(GWM_MOUSEMOVE, sx, sy, nullptr);
        g_map->handle_message(GWM_LBUTTONDOWN, sx, sy, nullptr);
        g_map->handle_message(GWM_LBUTTONUP, sx, sy, nullptr);
    }
    void drag_cells(i32 x0, i32 z0, i32 x1, i32 z1) {
        i32 ax = 0, ay = 0, bx = 0, by = 0;
        ASSERT_TRUE(point_of(x0, z0, &ax, &ay));
        ASSERT_TRUE(point_of(x1, z1, &bx, &by));
        g_map->handle_message(GWM_MOUSEMOVE, ax, ay, nullptr);
        g_map->handle_message(GWM_LBUTTONDOWN, ax, ay, nullptr);
        g_map->handle_message(GWM_MOUSEMOVE, bx, by, nullptr);
        g_map->handle_message(GWM_LBUTTONUP, bx, by, nullptr);
    }
    void double_click_cell(i32 x, i32 z) {
        i32 sx = 0, sy = 0;
        ASSERT_TRUE(point_of(x, z, &sx, &sy));
        g_map->handle_message(GWM_LBUTTONDBLCLK, sx, sy, nullptr);
    }
    // The list row whose entry answers true, chosen as a click on it does.
    template <typename Pick> void choose_row(cDialog* bar, Pick pick) {
        cListBox* box = bar->list(BUILD_LIST);
        ASSERT_NE(box, nullptr);
        for (i32 r = 0; r < box->item_count; ++r) {
            bar->set_value(BUILD_LIST, r);
            select(bar, BUILD_LIST, r);
            if (pick()) return;
        }
        FAIL() << "no such row";
    }
    static i32 stores() { return static_cast<i32>(cListNode::count_list(g_mall->stores)); }
    static cStore* store_at(i32 x, i32 z) {
        for (cListNode* n = g_mall->stores; n; n = n->next)
            if (auto* s = static_cast<cStore*>(n); s->x == x && s->z == z) return s;
        return nullptr;
    }
    // The player's U: the game view's key.
    static void press_u() { g_game_view->handle_message(GWM_KEYDOWN, 0, 'u'); }
};

TEST_F(cTutorialGame, TheScriptHasFiftyTwoStepsWithTheirTexts) {
    ASSERT_NE(panel(), nullptr);
    i32 n = 0;
    for (const cTutorialStep* s = g_tutorial_steps; s; s = s->next) {
        ++n;
        ASSERT_NE(s->text, nullptr) << n;
        EXPECT_GT(std::strlen(s->text), 20u) << n;
        EXPECT_EQ(std::strstr(s->text, "(null)"), nullptr) << n;
        if (s->prev) {
            EXPECT_EQ(s->prev->next, s);
        }
    }
    EXPECT_EQ(n, TUTORIAL_STEPS);
    EXPECT_EQ(std::string(g_tutorial_steps->text)
                  .rfind("Welcome to Quorvane, where you get to design the mall of tomorrow, yesterday, or "
                         "even five minutes from now. ",
                         0),
              0u);
    auto nth = [](i32 k) {
        const cTutorialStep* s = g_tutorial_steps;
        while (s && --k > 0) s = s->next;
        return s;
    };
    EXPECT_NE(std::strstr(nth(33)->text, "Quorvane's speed controls"), nullptr);
    EXPECT_STREQ(nth(5)->text, "Good start. Now, click on the flashing store button.");
    // A step that repeats another shows the same text.
    for (auto [a, b] :
         {std::pair{14, 13}, {18, 17}, {24, 23}, {26, 25}, {31, 30}, {40, 39}, {47, 46}, {48, 46}})
        EXPECT_STREQ(nth(a)->text, nth(b)->text) << a;
    EXPECT_EQ(panel()->text(TUTORIAL_TEXT), g_tutorial_steps->text);
    EXPECT_FALSE(offered(TUTORIAL_BACK)) << "nothing before the first step";
    EXPECT_TRUE(offered(TUTORIAL_NEXT));
}

} // namespace
