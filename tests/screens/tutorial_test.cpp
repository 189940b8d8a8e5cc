// The tutorial: the command filter's truth table, the latched completion poll, the script's 52
// steps, and a walk through every step of a tutorial game driving the real panels, bars, map
// clicks and placements (wrong placements taken back and refunded, U afterwards harmless, Back
// and Next, the store information's own steps).
#include "game_screen_fixture.h"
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
#include "screens/place_object_bar.h"
#include "screens/tutorial.h"
#include "sim/tech.h"
#include "world/catalogues.h"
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
#include "world/texture_cache.h"
#include "world/undo.h"

#include "dialogs/mall/StoreInfo.h"
#include "dialogs/quorvane/PickTech.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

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

class cTutorialGame : public cGameScreenTest {
  protected:
    void before_open() override {
        g_tutorial_mode = 1;
        g_starting_money = 50000;
        // The floor and wall styles, as the start-up caches them.
        cache_tile_textures();
    }
    void after_close() override {
        g_tutorial_mode = 0;
        g_techs.clear();
    }
    void SetUp() override {
        cGameScreenTest::SetUp();
        if (HasFatalFailure()) return;
        // The grid check and the ledger look at the tutorial's game.
        mall = g_mall;
        map = g_map;
        opening = g_mall->cash;
        g_game_result = GUI_LOOP_RUNNING;
        set_focus_window(g_game_view);
        // The player zooms out over the middle of the grid, where the targets are.
        g_map->set_camera_distance(240);
        g_map->center_camera();
        for (i32 i = 0; i < 200; ++i) g_map->glide_camera();
        frame();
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
        frame(); // the panel shows the step of this frame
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
    template <typename Pick> void choose_row(cDialog* bar, i32 list, Pick pick) {
        cListBox* box = bar->list(list);
        ASSERT_NE(box, nullptr);
        for (i32 r = 0; r < box->item_count; ++r) {
            bar->set_value(list, r);
            select(bar, list, r);
            if (pick()) return;
        }
        FAIL() << "no such row of " << box->item_count << " in list " << list;
    }
    template <typename Pick> void choose_row(cDialog* bar, Pick pick) { choose_row(bar, BUILD_LIST, pick); }
    static i32 stores() { return static_cast<i32>(cListNode::count_list(g_mall->stores)); }
    static cStore* store_at(i32 x, i32 z) {
        for (cListNode* n = g_mall->stores; n; n = n->next)
            if (auto* s = static_cast<cStore*>(n); s->x == x && s->z == z) return s;
        return nullptr;
    }
    // The store information, when it is the modal screen: its OK pressed.
    static bool confirm_store_info() {
        auto* d = dynamic_cast<cDialog*>(g_focus_window);
        if (!d || d->proc != StoreInfoProc || d->result != GUI_LOOP_RUNNING) return false;
        d->handle_message(GWM_SELECT, STOREINFO_OK, 0);
        return true;
    }
    // The research picker, when it is the modal screen: a swallowed category, the employees, and
    // a double click on the janitors.
    static void research_janitors() {
        auto* d = dynamic_cast<cDialog*>(g_focus_window);
        if (!d || d->proc != PickTechProc || d->result != GUI_LOOP_RUNNING) return;
        d->handle_message(GWM_SELECT, PICKTECH_MERCHANDISE, 0);
        EXPECT_EQ(step(), 47) << "only the employees pass";
        d->handle_message(GWM_SELECT, PICKTECH_EMPLOYEES, 0);
        EXPECT_EQ(step(), 48);
        cListBox* box = d->list(PICKTECH_TECHS);
        for (i32 r = 0; box && r < box->item_count; ++r)
            if (std::strcmp(box->item_text(r), "Janitors") == 0) d->set_value(PICKTECH_TECHS, r);
        d->handle_message(GWM_SELECT, PICKTECH_TECHS, 0);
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

TEST_F(cTutorialGame, AWalkThroughEveryStep) {
    cDialog* master = g_master_dialog;
    ASSERT_NE(master, nullptr);
    ASSERT_NE(panel(), nullptr);
    // Steps 1 to 3 wait for Next; every panel command is swallowed meanwhile.
    for (i32 k = 1; k <= 3; ++k) {
        EXPECT_EQ(step(), k);
        EXPECT_TRUE(select(master, MASTER_DEMOLISH));
        EXPECT_EQ(g_tool_mode, TOOL_NONE) << "swallowed";
        next();
    }
    // Back shows the step before, Next goes on again.
    select(panel(), TUTORIAL_BACK);
    frame();
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(panel()->text(TUTORIAL_TEXT), g_tutorial_step->text);
    next();
    // Step 4: only the blinking build button does anything.
    ASSERT_EQ(step(), 4);
    EXPECT_FALSE(offered(TUTORIAL_NEXT));
    EXPECT_TRUE(offered(TUTORIAL_BACK));
    frame();
    EXPECT_TRUE(blinking(master, MASTER_BUILD_BAR));
    EXPECT_FALSE(blinking(master, MASTER_DEMOLISH));
    for (i32 id : {MASTER_DEMOLISH, MASTER_SPEED_FAST, MASTER_FLOOR_UP, MASTER_RESEARCH}) {
        EXPECT_TRUE(select(master, id)) << id;
        EXPECT_EQ(step(), 4) << id;
    }
    EXPECT_EQ(g_tool_mode, TOOL_NONE);
    EXPECT_EQ(g_game_speed, SPEED_PAUSED);
    EXPECT_TRUE(select(master, MASTER_BUILD_BAR));
    EXPECT_EQ(step(), 5) << "the build button opens the bar under the next step";
    frame();
    cDialog* build = shown(BuildBarProc);
    ASSERT_NE(build, nullptr);
    frame();
    EXPECT_TRUE(blinking(build, BUILD_STORE_BAR));
    EXPECT_TRUE(select(build, BUILD_LIFTS));
    EXPECT_EQ(g_build_category, BUILD_CAT_NONE) << "swallowed";
    EXPECT_TRUE(select(build, BUILD_STORE_BAR));
    frame();
    cDialog* bar = shown(StoreBarProc);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(step(), 6);
    next();

    // Step 7: the boutique in the green area; one elsewhere goes again with its refund.
    ASSERT_EQ(step(), 7);
    ASSERT_NE(g_map->target_highlight, nullptr);
    EXPECT_TRUE(select(bar, STOREBAR_BOUTIQUE));
    ASSERT_NE(g_map->held_store, nullptr);
    const i32 cash = g_mall->cash;
    click_cell(12, 12);
    ASSERT_EQ(stores(), 1);
    EXPECT_LT(g_mall->cash, cash);
    EXPECT_NE(g_undo_action, nullptr);
    frame();
    EXPECT_EQ(stores(), 0) << "taken back";
    EXPECT_EQ(g_mall->cash, cash) << "refunded";
    EXPECT_EQ(g_undo_action, nullptr) << "the undo slot no longer names the store";
    press_u();
    EXPECT_EQ(stores(), 0);
    EXPECT_EQ(g_mall->cash, cash) << "U afterwards does nothing";
    expect_consistent();
    EXPECT_EQ(step(), 7);
    EXPECT_TRUE(select(bar, STOREBAR_BOUTIQUE));
    click_cell(22, 22);
    frame();
    ASSERT_EQ(step(), 8);
    ASSERT_NE(store_at(22, 22), nullptr);

    // Step 8: the department store; the boutique stays.
    EXPECT_TRUE(select(bar, STOREBAR_DEPARTMENT));
    click_cell(25, 19);
    frame();
    ASSERT_EQ(step(), 9);
    ASSERT_NE(store_at(25, 19), nullptr);
    EXPECT_NE(store_at(22, 22), nullptr);
    cStore* boutique = store_at(22, 22);
    cStore* department = store_at(25, 19);
    // Back shows the step before and leaves the highlight where it is.
    const cVertexBuffer* highlight = g_map->target_highlight;
    select(panel(), TUTORIAL_BACK);
    frame();
    ASSERT_EQ(step(), 8);
    EXPECT_EQ(g_map->target_highlight, highlight);
    EXPECT_EQ(panel()->text(TUTORIAL_TEXT), g_tutorial_step->text);
    next();

    // Steps 9 and 10: Apparel, then men's apparel in the boutique. Goods given to the department
    // store go again.
    frame();
    EXPECT_TRUE(blinking(bar, STOREBAR_APPAREL));
    EXPECT_TRUE(select(bar, STOREBAR_APPAREL));
    frame();
    cDialog* goods = shown(StoreCategoryProc);
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(step(), 10);
    frame();
    EXPECT_TRUE(blinking(goods, GOODS_ID_BASE + 101));
    EXPECT_TRUE(select(goods, GOODS_ID_BASE + 102));
    EXPECT_EQ(g_map->held_commod, nullptr) << "only men's apparel passes";
    EXPECT_TRUE(select(goods, GOODS_ID_BASE + 101));
    ASSERT_NE(g_map->held_commod, nullptr);
    click_cell(27, 21);
    EXPECT_EQ(department->commod_count(), 1);
    const i32 before = g_mall->cash;
    frame();
    EXPECT_EQ(department->commod_count(), 0) << "taken off the department store";
    EXPECT_EQ(g_mall->cash, before - 10) << "a removal costs 10";
    EXPECT_EQ(step(), 10);
    EXPECT_TRUE(select(goods, GOODS_ID_BASE + 101));
    click_cell(23, 23);
    frame();
    ASSERT_EQ(boutique->commod_count(), 1);
    ASSERT_EQ(step(), 11);
    next();

    // Step 12: every command passes, but the store bar lets only its categories through.
    ASSERT_EQ(step(), 12);
    EXPECT_TRUE(select(bar, STOREBAR_BOUTIQUE));
    EXPECT_EQ(g_map->held_store, nullptr) << "layouts are swallowed";
    for (i32 id = GOODS_ID_BASE + 102; id <= GOODS_ID_BASE + 105; ++id) {
        EXPECT_EQ(step(), 12);
        EXPECT_TRUE(select(goods, id));
        click_cell(27, 21);
        frame();
    }
    EXPECT_EQ(department->commod_count(), 4);
    ASSERT_EQ(step(), 13);

    // Steps 13 and 14: the back button twice, to the build bar.
    frame();
    EXPECT_TRUE(blinking(bar, BAR_CLOSE));
    EXPECT_TRUE(select(bar, BAR_CLOSE));
    frame();
    ASSERT_EQ(step(), 14);
    bar = shown(StoreBarProc);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(select(bar, BAR_CLOSE));
    frame();
    ASSERT_EQ(step(), 15);
    build = shown(BuildBarProc);
    ASSERT_NE(build, nullptr);

    // Steps 15 and 16: the floor tool; the whole area, and floor laid elsewhere goes again.
    select(build, BUILD_FLOOR_TILES);
    ASSERT_EQ(step(), 16);
    EXPECT_EQ(g_tool_mode, TOOL_FLOOR);
    choose_row(build, [] { return true; });
    EXPECT_EQ(g_tool_mode, TOOL_FLOOR) << "the list passes";
    EXPECT_TRUE(select(build, BUILD_LIFTS));
    EXPECT_EQ(g_build_category, BUILD_CAT_FLOOR) << "every other command is swallowed";
    click_cell(12, 12);
    EXPECT_EQ(kind(12, 12), TILE_KIND_WALKWAY);
    drag_cells(19, 25, 33, 33);
    frame();
    EXPECT_EQ(step(), 16) << "half the area";
    drag_cells(19, 34, 33, 42);
    frame();
    ASSERT_EQ(step(), 17);
    EXPECT_NE(kind(12, 12), TILE_KIND_WALKWAY) << "floor outside the area removed";
    EXPECT_EQ(kind(20, 30), TILE_KIND_WALKWAY);
    EXPECT_EQ(g_tool_mode, TOOL_NONE);

    // Steps 17 and 18: walls, a style, autowall.
    select(build, BUILD_WALL_TILES);
    ASSERT_EQ(step(), 18);
    choose_row(build, [] { return true; });
    EXPECT_TRUE(select(build, BUILD_AUTOWALL));
    ASSERT_EQ(step(), 19);

    // Steps 19 and 20: an entrance on the green square; one elsewhere goes again.
    EXPECT_TRUE(select(build, BUILD_ENTRANCES));
    ASSERT_EQ(step(), 20);
    choose_row(build, [] { return g_map->held_entrance != nullptr; });
    const i32 before_entrance = g_mall->cash;
    click_cell(22, 42);
    ASSERT_NE(g_mall->entrances, nullptr) << "placed at a wall";
    frame();
    EXPECT_EQ(g_mall->entrances, nullptr);
    EXPECT_EQ(g_mall->cash, before_entrance);
    EXPECT_EQ(g_undo_action, nullptr);
    press_u();
    EXPECT_EQ(g_mall->cash, before_entrance);
    choose_row(build, [] { return g_map->held_entrance != nullptr; });
    click_cell(27, 42);
    frame();
    ASSERT_EQ(step(), 21);

    // Steps 21 and 22: an atrium in the highlighted area.
    EXPECT_TRUE(select(build, BUILD_STRUCTURES));
    ASSERT_EQ(step(), 22);
    choose_row(build, [] { return g_map->held_atrium != nullptr; });
    click_cell(21, 27);
    frame();
    ASSERT_EQ(step(), 23);
    expect_consistent();

    // Steps 23 and 24: back to the main panel, then the scenery button.
    EXPECT_TRUE(select(build, BAR_CLOSE));
    frame();
    ASSERT_EQ(step(), 24);
    master = g_master_dialog;
    ASSERT_NE(master, nullptr);
    frame();
    EXPECT_TRUE(blinking(master, MASTER_PLACE_OBJECT));
    EXPECT_TRUE(select(master, MASTER_PLACE_OBJECT));
    ASSERT_EQ(step(), 25);

    // Steps 25 to 30: the scenery bar, in place of the main panel.
    cDialog* scenery = shown(PlaceObjectProc);
    ASSERT_NE(scenery, nullptr);
    EXPECT_TRUE(select(scenery, BAR_CLOSE)) << "swallowed";
    frame();
    ASSERT_EQ(shown(PlaceObjectProc), scenery) << "the bar stays";
    EXPECT_TRUE(select(scenery, PLACEOBJECT_TREE)) << "the tree category";
    ASSERT_EQ(step(), 26);
    EXPECT_TRUE(select(scenery, PLACEOBJECT_KIDRIDE)) << "swallowed";
    EXPECT_EQ(g_place_category, PLACEOBJECT_TREE - PLACE_FIRST_CATEGORY);
    choose_row(scenery, PLACE_LIST, [] { return g_map->held_map_object != nullptr; });
    click_cell(24, 39);
    frame();
    ASSERT_EQ(step(), 27);
    EXPECT_TRUE(select(scenery, PLACEOBJECT_KIDRIDE)) << "kiddie rides";
    ASSERT_EQ(step(), 28);
    next();
    ASSERT_EQ(step(), 29);
    choose_row(scenery, PLACE_LIST, [] { return g_map->held_map_object != nullptr; });
    for (i32 i = 0; i < 3; ++i) select(scenery, PLACE_ROTATE_RIGHT);
    EXPECT_EQ(step(), 29) << "rotate right, as often as wanted";
    EXPECT_TRUE(select(scenery, PLACE_ROTATE_LEFT)) << "swallowed";
    const i32 before_ride = g_mall->cash;
    click_cell(20, 40);
    ASSERT_EQ(cListNode::count_list(g_mall->map_objects), 2u);
    frame();
    EXPECT_EQ(cListNode::count_list(g_mall->map_objects), 1u) << "the ride taken back, the tree left";
    EXPECT_EQ(g_mall->cash, before_ride);
    EXPECT_EQ(g_undo_action, nullptr);
    press_u();
    EXPECT_EQ(cListNode::count_list(g_mall->map_objects), 1u) << "U afterwards does nothing";
    EXPECT_EQ(step(), 29);
    if (!g_map->held_map_object)
        choose_row(scenery, PLACE_LIST, [] { return g_map->held_map_object != nullptr; });
    click_cell(30, 41);
    frame();
    ASSERT_EQ(step(), 30);
    select(scenery, BAR_CLOSE);
    frame();
    ASSERT_EQ(step(), 31);
    EXPECT_EQ(shown(PlaceObjectProc), nullptr);
    master = g_master_dialog;
    ASSERT_NE(master, nullptr);

    // Steps 31 and 32: the demolish tool takes the ride, only the ride.
    EXPECT_TRUE(select(master, MASTER_DEMOLISH));
    ASSERT_EQ(step(), 32);
    EXPECT_EQ(g_tool_mode, TOOL_DEMOLISH);
    click_cell(23, 23);
    EXPECT_NE(store_at(22, 22), nullptr) << "the tutorial's demolition leaves stores";
    click_cell(30, 41);
    frame();
    ASSERT_EQ(step(), 33);
    EXPECT_EQ(g_tool_mode, TOOL_NONE);
    EXPECT_EQ(cListNode::count_list(g_mall->map_objects), 1u) << "the tree stays";

    // Steps 33 and 34: the normal speed opens the mall.
    frame();
    EXPECT_TRUE(blinking(master, MASTER_SPEED_NORMAL));
    EXPECT_TRUE(select(master, MASTER_SPEED_FAST));
    EXPECT_EQ(g_game_speed, SPEED_PAUSED);
    EXPECT_TRUE(select(master, MASTER_SPEED_NORMAL));
    EXPECT_EQ(g_game_speed, SPEED_NORMAL);
    ASSERT_EQ(step(), 34);
    next();

    // Steps 35 to 40: stairs to a second floor, up and down again, back to the panel.
    EXPECT_TRUE(select(master, MASTER_BUILD_BAR));
    frame();
    build = shown(BuildBarProc);
    ASSERT_NE(build, nullptr);
    ASSERT_EQ(step(), 36);
    EXPECT_TRUE(select(build, BUILD_LIFTS));
    choose_row(build, [] { return g_map->held_lift && g_map->held_lift->lift_kind == LIFT_STAIRS; });
    g_world_log.answer = 1; // yes to the new floor
    click_cell(32, 38);
    frame();
    ASSERT_EQ(step(), 37);
    EXPECT_EQ(g_map->floor_count, 2);
    EXPECT_TRUE(select(build, BUILD_FLOOR_UP));
    EXPECT_EQ(g_map->current_floor, 2);
    ASSERT_EQ(step(), 38);
    next();
    EXPECT_TRUE(select(build, BUILD_FLOOR_UP));
    EXPECT_EQ(g_map->current_floor, 2) << "swallowed";
    EXPECT_TRUE(select(build, BUILD_FLOOR_DOWN));
    EXPECT_EQ(g_map->current_floor, 1);
    ASSERT_EQ(step(), 40);
    EXPECT_TRUE(select(build, BAR_CLOSE));
    frame();
    master = g_master_dialog;
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(step(), 41);

    // The store information acts only on its own steps: opened from elsewhere (the mall
    // information's list) and confirmed, it moves nothing on.
    game.app->on_pump = [] { confirm_store_info(); };
    run_store_info_dialog(boutique);
    EXPECT_EQ(step(), 41);
    game.app->on_pump = nullptr;
    next();

    // Steps 42 and 43: the mall information, closed again.
    ASSERT_EQ(step(), 42);
    game.app->script_key(1, 27);
    EXPECT_TRUE(select(master, MASTER_MALL_INFO));
    ASSERT_EQ(step(), 43);
    // Back to a finished step: it swallows everything and offers Next.
    select(panel(), TUTORIAL_BACK);
    frame();
    ASSERT_EQ(step(), 42);
    EXPECT_TRUE(offered(TUTORIAL_NEXT));
    EXPECT_TRUE(select(master, MASTER_MALL_INFO)) << "swallowed: no screen opens";
    next();
    ASSERT_EQ(step(), 43);
    // Double clicks on the map open nothing before the step that asks for one.
    static i32 opened;
    opened = 0;
    game.app->on_pump = [] {
        if (confirm_store_info()) ++opened;
    };
    double_click_cell(23, 23);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(step(), 43);
    next();

    // Steps 44 and 45: every panel command swallowed; only the boutique's double click opens.
    ASSERT_EQ(step(), 44);
    EXPECT_TRUE(select(master, MASTER_DEMOLISH));
    EXPECT_EQ(g_tool_mode, TOOL_NONE);
    game.app->on_pump = [] {
        if (confirm_store_info()) ++opened;
    };
    double_click_cell(27, 21);
    EXPECT_EQ(opened, 0) << "the department store's information stays shut";
    EXPECT_EQ(step(), 44);
    double_click_cell(23, 23);
    EXPECT_EQ(opened, 1);
    game.app->on_pump = nullptr;
    ASSERT_EQ(step(), 46) << "opening made 45 current, its OK 46";

    // Steps 46 to 48: the janitors' research.
    g_techs.clear();
    for (auto [id, category, name] : {std::tuple{0, TECH_EMPLOYEE, "Janitors"},
                                      {1, TECH_EMPLOYEE, "Guards"},
                                      {2, TECH_MERCHANDISE, "Fashion"}}) {
        cTech t;
        t.id = id;
        t.category = category;
        t.name = name;
        t.text = name;
        t.total_cost = t.cost_left = 100;
        g_techs.push_back(t);
    }
    g_techs[0].flags |= 0x800;
    g_tech_enabled = 1;
    game.app->on_pump = [] { research_janitors(); };
    EXPECT_TRUE(select(master, MASTER_RESEARCH));
    game.app->on_pump = nullptr;
    ASSERT_EQ(current_research(), &g_techs[0]);
    frame();
    ASSERT_EQ(step(), 49);
    next();

    // Steps 50 to 52: marketing and the finances, each closed again; Next on the last step ends
    // the game.
    ASSERT_EQ(step(), 50);
    game.app->script_key(1, 27);
    EXPECT_TRUE(select(master, MASTER_MARKETING));
    ASSERT_EQ(step(), 51);
    next();
    ASSERT_EQ(step(), 52);
    EXPECT_FALSE(offered(TUTORIAL_NEXT));
    game.app->script_key(1, 27);
    EXPECT_TRUE(select(master, MASTER_FINANCES));
    EXPECT_EQ(step(), 52);
    EXPECT_TRUE(g_tutorial_step->finished);
    frame();
    EXPECT_TRUE(select(master, MASTER_FINANCES)) << "a finished step swallows everything";
    EXPECT_EQ(g_game_result, GUI_LOOP_RUNNING);
    next();
    EXPECT_EQ(g_game_result, -1);
    expect_consistent();
}

} // namespace
