// The hire dialog over the demo mall: the hire limits, the figures' places and the click that
// picks one for dismissal, dismissal without a pick, Cancel and Esc undoing the visit, the trades
// shut by research and their notices, and the cost read-outs.
#include "game_fixture.h"
#include "screens/dialog_registry.h"
#include "screens/hire_dialog.h"
#include "sim/employee.h"
#include "gui/tooltip.h"
#include "sim/tech.h"
#include "world/entrance.h"

#include "dialogs/quorvane/Hire.h"
#include "strings/messages_ids.h"

#include <algorithm>

namespace {

constexpr u32 TRADE_BITS[HIRE_TRADES] = {0x1000, 0x800, 0x2000};

class HireDialogTest : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        // Only real staff in the list: the demo walkers go.
        delete_all_sims();
        mall->janitors = mall->guards = mall->greeters = 0;
        ASSERT_TRUE(load_tech_table());
        research(0x800 | 0x1000 | 0x2000);
        reset_hire_counters();
        dialog = new_dialog(dialog_row(DIALOG_HIRE));
    }
    void TearDown() override {
        if (dialog) hireProc(dialog, GWM_CLOSING, 0, 0);
        delete dialog;
        delete_all_sims();
        g_techs.clear();
        g_selected_sim = nullptr;
        cGameTest::TearDown();
    }
    // The EMPLOYEE technologies of exactly these bits researched, the others not.
    static void research(u32 bits) {
        for (cTech& t : g_techs)
            if (t.category == TECH_EMPLOYEE && (t.flags & (0x800 | 0x1000 | 0x2000))) {
                if (t.flags & bits)
                    t.flags |= TECH_RESEARCHED;
                else
                    t.flags &= ~TECH_RESEARCHED;
            }
    }
    bool proc(u32 msg, intptr_t p1 = 0, intptr_t p2 = 0) { return hireProc(dialog, msg, p1, p2); }
    bool select(i32 id) { return proc(GWM_SELECT, id); }
    // A click at the dialog-relative point.
    bool click(i32 x, i32 y) {
        return proc(GWM_LBUTTONDOWN, dialog->screen_rect.left + x, dialog->screen_rect.top + y);
    }
    static std::vector<cEmployee*> staff(u32 mask) {
        std::vector<cEmployee*> out;
        for (cEmployee* e; (e = find_employee(mask, static_cast<i32>(out.size())));) out.push_back(e);
        return out;
    }
    static i32 entrances() { return static_cast<i32>(cListNode::count_list(g_mall->entrances)); }

    cDialog* dialog = nullptr;
};

TEST_F(HireDialogTest, LimitsOfEachTrade) {
    for (i32 i = 0; i < HIRE_MAX_PER_TYPE; ++i) {
        ASSERT_TRUE(hire_janitor()) << i;
        ASSERT_TRUE(hire_security_guard()) << i;
    }
    EXPECT_FALSE(hire_janitor());
    EXPECT_FALSE(hire_security_guard());
    EXPECT_EQ(mall->janitors, 44);
    EXPECT_EQ(mall->guards, 44);
    EXPECT_EQ(staff(JANITOR_MASK).size(), 44u);
    EXPECT_EQ(staff(SECURITY_MASK).size(), 44u);

    // One greeter per entrance, in the order of the entrance list, each at its door's cell.
    const i32 n = entrances();
    ASSERT_GT(n, 0);
    i32 k = 0;
    for (cListNode* e = mall->entrances; e; e = e->next, ++k) {
        ASSERT_TRUE(hire_greeter()) << k;
        const cEmployee* g = find_last_employee(GREETER_BIT);
        const Vector3 c = entrance_cell_centre(static_cast<cEntrance*>(e));
        EXPECT_EQ(g->position.x, c.x);
        EXPECT_EQ(g->position.y, c.y);
        EXPECT_EQ(g->position.z, c.z);
        EXPECT_EQ(g->state, SIM_STANDING);
    }
    EXPECT_FALSE(hire_greeter());
    EXPECT_EQ(mall->greeters, n);
}

// Janitors and guards start within half a unit of a walkway cell's centre, on walkway.
TEST_F(HireDialogTest, NewStaffStandOnTheWalkway) {
    for (i32 i = 0; i < 10; ++i) {
        ASSERT_TRUE(hire_janitor());
        ASSERT_TRUE(hire_security_guard());
    }
    for (u32 mask : {JANITOR_MASK, SECURITY_MASK})
        for (cEmployee* e : staff(mask)) {
            const cTile* t = map->tile(e->tile_x(), e->tile_z(), e->floor());
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->kind, TILE_KIND_WALKWAY);
            const f32 dx = e->position.x - (4.0f * static_cast<f32>(e->tile_x()) + 2.0f);
            const f32 dz = e->position.z - (4.0f * static_cast<f32>(e->tile_z()) + 2.0f);
            EXPECT_LE(std::max(std::abs(dx), std::abs(dz)), 0.5f);
        }
}

TEST_F(HireDialogTest, FigurePlaces) {
    struct Case {
        i32 trade, index, x, y;
    } cases[] = {{HIRE_GUARDS, 0, 158, 20},    {HIRE_GUARDS, 21, 578, 20},    {HIRE_GUARDS, 43, 578, 60},
                 {HIRE_JANITORS, 0, 158, 130}, {HIRE_JANITORS, 22, 158, 170}, {HIRE_JANITORS, 23, 178, 170},
                 {HIRE_GREETERS, 1, 178, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        i32 x, y;
        hire_figure_place(c.trade, c.index, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // Drawn: 23 janitors put the 23rd figure at the start of the second row, 16 x 32.
    for (i32 i = 0; i < 23; ++i) ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    proc(GWM_INIT);
    display().reset_log();
    proc(GWM_PAINT_OVER);
    ASSERT_EQ(display().sprites.size(), 23u);
    const auto& last = display().sprites.back();
    EXPECT_EQ(last.texture, g_hire_figures[HIRE_JANITORS]);
    EXPECT_EQ(last.x - dialog->screen_rect.left, 158);
    EXPECT_EQ(last.y - dialog->screen_rect.top, 170);
    EXPECT_EQ(last.w, 16);
    EXPECT_EQ(last.h, 32);
}

TEST_F(HireDialogTest, ClickPicksThatOneForDismissal) {
    proc(GWM_INIT);
    for (i32 i = 0; i < 25; ++i) ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    const std::vector<cEmployee*> before = staff(JANITOR_MASK);
    ASSERT_EQ(before.size(), 25u);
    // The 24th figure (index 23): second row, second place.
    EXPECT_TRUE(click(178 + 5, 170 + 10));
    EXPECT_EQ(g_hire_visit.selected[HIRE_JANITORS], 23);
    EXPECT_EQ(g_selected_sim, before[23]);
    Vector3 target;
    target = map->camera_target;
    EXPECT_EQ(target.x, before[23]->position.x);
    EXPECT_EQ(target.z, before[23]->position.z);
    // The chosen figure is tinted magenta.
    display().reset_log();
    proc(GWM_PAINT_OVER);
    i32 tinted = 0;
    for (const auto& s : display().sprites)
        if (s.ex) {
            ++tinted;
            EXPECT_EQ(s.x - dialog->screen_rect.left, 178);
            EXPECT_EQ(s.colour, (Rgb{1.0f, 0.0f, 1.0f}));
        }
    EXPECT_EQ(tinted, 1);

    EXPECT_TRUE(select(HIRE_DISMISS_JANITOR));
    std::vector<cEmployee*> expected = before;
    expected.erase(expected.begin() + 23);
    EXPECT_EQ(staff(JANITOR_MASK), expected);
    EXPECT_EQ(mall->janitors, 24);
    EXPECT_EQ(g_hire_visit.pending[HIRE_JANITORS], nullptr);
    EXPECT_EQ(g_hire_visit.selected[HIRE_JANITORS], -1);
    EXPECT_EQ(g_selected_sim, nullptr);

    // Without a pick the last of the list goes.
    EXPECT_TRUE(select(HIRE_DISMISS_JANITOR));
    expected.pop_back();
    EXPECT_EQ(staff(JANITOR_MASK), expected);
}

// A click on an empty place or outside the rows clears the tints and is not taken; the pending
// employee stays until the next figure is picked.
TEST_F(HireDialogTest, ClickOnNoFigure) {
    proc(GWM_INIT);
    for (i32 i = 0; i < 3; ++i) ASSERT_TRUE(select(HIRE_HIRE_GUARD));
    ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    const std::vector<cEmployee*> guards = staff(SECURITY_MASK);
    EXPECT_TRUE(click(158 + 20, 20));
    EXPECT_EQ(g_hire_visit.selected[HIRE_GUARDS], 1);
    struct Case {
        i32 x, y;
    } misses[] = {{158 + 60, 20},  // the fourth guard's place: only three
                  {158, 60},       // the second row of guards
                  {157, 20},       // left of the rows
                  {598, 20},       // the right edge is not in the row
                  {200, 110},      // between two bands
                  {178, 130 + 5}}; // the second janitor's place: only one
    for (const Case& c : misses) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        g_hire_visit.selected[HIRE_GUARDS] = 1;
        EXPECT_FALSE(click(c.x, c.y));
        EXPECT_EQ(g_hire_visit.selected[HIRE_GUARDS], -1);
        EXPECT_EQ(g_hire_visit.pending[HIRE_GUARDS], guards[1]);
    }
    EXPECT_TRUE(select(HIRE_DISMISS_GUARD));
    EXPECT_EQ(staff(SECURITY_MASK), (std::vector<cEmployee*>{guards[0], guards[2]}));
    // A dismiss with nobody of the trade left does nothing.
    ASSERT_TRUE(select(HIRE_DISMISS_GREETER));
    EXPECT_EQ(g_hire_visit.dismissed[HIRE_GREETERS], 0);
}

// Cancel takes back the visit's hires by removing the first of the trade in the list (older
// staff, here) and re-hires the dismissed as new staff; OK keeps everything.
TEST_F(HireDialogTest, CancelUndoesTheVisitAsCounted) {
    for (i32 i = 0; i < 4; ++i) ASSERT_TRUE(hire_janitor());
    ASSERT_TRUE(hire_security_guard());
    ASSERT_TRUE(hire_security_guard());
    const std::vector<cEmployee*> old_janitors = staff(JANITOR_MASK);
    const std::vector<cEmployee*> old_guards = staff(SECURITY_MASK);
    proc(GWM_INIT);
    g_hire_result = HIRE_RESULT_OPEN;
    for (i32 i = 0; i < 3; ++i) ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    const std::vector<cEmployee*> with_new = staff(JANITOR_MASK);
    ASSERT_TRUE(select(HIRE_DISMISS_GUARD));
    ASSERT_TRUE(select(HIRE_HIRE_GREETER));
    EXPECT_EQ(g_hire_visit.hired[HIRE_JANITORS], 3);
    EXPECT_EQ(g_hire_visit.dismissed[HIRE_GUARDS], 1);

    ASSERT_TRUE(select(HIRE_CANCEL));
    EXPECT_EQ(dialog->result, 1);
    EXPECT_EQ(g_hire_result, HIRE_RESULT_DONE);
    EXPECT_EQ(mall->janitors, 4);
    EXPECT_EQ(mall->guards, 2);
    EXPECT_EQ(mall->greeters, 0);
    // The three first janitors went: the oldest.
    const std::vector<cEmployee*> left(with_new.begin() + 3, with_new.end());
    EXPECT_EQ(staff(JANITOR_MASK), left);
    // The dismissed guard came back as a new one, after the one that stayed.
    const std::vector<cEmployee*> guards = staff(SECURITY_MASK);
    ASSERT_EQ(guards.size(), 2u);
    EXPECT_EQ(guards[0], old_guards[0]);
    EXPECT_NE(guards[1], old_guards[1]);
    for (i32 v : g_hire_visit.hired) EXPECT_EQ(v, 0);
    for (i32 v : g_hire_visit.dismissed) EXPECT_EQ(v, 0);

    // OK keeps the changes.
    reset_hire_counters();
    ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    ASSERT_TRUE(select(HIRE_OK));
    EXPECT_EQ(mall->janitors, 5);
    // Esc is Cancel, answering 0 as Esc does.
    reset_hire_counters();
    ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    EXPECT_TRUE(proc(GWM_KEYDOWN, 0, 27));
    EXPECT_EQ(mall->janitors, 5);
    EXPECT_EQ(dialog->result, 0);
    EXPECT_FALSE(proc(GWM_KEYDOWN, 0, 'x'));
    EXPECT_FALSE(select(4242));
}

// The trades shut by research: both buttons disabled, their hot keys answer with the trade's
// notice, and the others stay open.
TEST_F(HireDialogTest, ResearchOpensEachTrade) {
    const i32 notices[HIRE_TRADES] = {MSG_GUARDS_NEED_RESEARCH, MSG_JANITORS_NEED_RESEARCH,
                                      MSG_GREETERS_NEED_RESEARCH};
    const char keys[HIRE_TRADES][2] = {{'g', 'd'}, {'j', 'm'}, {'r', 't'}};
    for (i32 shut = 0; shut < HIRE_TRADES; ++shut) {
        SCOPED_TRACE(shut);
        delete dialog;
        research((0x800 | 0x1000 | 0x2000) & ~TRADE_BITS[shut]);
        dialog = new_dialog(dialog_row(DIALOG_HIRE));
        dialog->proc = hireProc;
        dialog->prepare_controls(); // the hot keys
        proc(GWM_INIT);
        for (i32 t = 0; t < HIRE_TRADES; ++t) {
            const HireTradeInfo& info = hire_trade(t);
            for (i32 id : {info.hire_id, info.dismiss_id}) {
                const u32 st = dialog->get_child(id)->style;
                EXPECT_EQ((st & GWS_DISABLED) == GWS_DISABLED, t == shut) << id;
            }
        }
        g_world_log.boxes.clear();
        for (char k : keys[shut]) dialog->handle_message(GWM_KEYDOWN, 0, k);
        EXPECT_EQ(g_world_log.boxes, (std::vector<i32>{notices[shut], notices[shut]}));
        EXPECT_EQ(mall->janitors + mall->guards + mall->greeters, 0);
    }
}

TEST_F(HireDialogTest, CostReadOuts) {
    proc(GWM_INIT);
    EXPECT_EQ(dialog->text(HIRE_GUARD_COST), "$0");
    EXPECT_EQ(dialog->text(HIRE_JANITOR_COST), "$0");
    EXPECT_EQ(dialog->text(HIRE_GREETER_COST), "$0");
    for (i32 i = 0; i < 26; ++i) ASSERT_TRUE(select(HIRE_HIRE_JANITOR));
    for (i32 i = 0; i < 3; ++i) ASSERT_TRUE(select(HIRE_HIRE_GUARD));
    ASSERT_TRUE(select(HIRE_HIRE_GREETER));
    EXPECT_EQ(dialog->text(HIRE_JANITOR_COST), "$1,040");
    EXPECT_EQ(dialog->text(HIRE_GUARD_COST), "$90");
    EXPECT_EQ(dialog->text(HIRE_GREETER_COST), "$20");
    ASSERT_TRUE(select(HIRE_DISMISS_GUARD));
    EXPECT_EQ(dialog->text(HIRE_GUARD_COST), "$60");
    // Trained staff count at the first level's wage.
    for (cEmployee* e : staff(JANITOR_MASK)) e->upgrade();
    show_janitor_cost(dialog);
    EXPECT_EQ(dialog->text(HIRE_JANITOR_COST), "$1,040");
}

// A greeter dismissed from the first entrance leaves that door free: the next hire takes it
// rather than sending a second greeter to a door that has one.
TEST_F(HireDialogTest, RehiredGreeterTakesTheFreeDoor) {
    const i32 n = entrances();
    ASSERT_GE(n, 2);
    for (i32 i = 0; i < n; ++i) ASSERT_TRUE(hire_greeter());
    cEmployee* first = find_employee(GREETER_BIT, 0);
    const Vector3 door = first->position;
    proc(GWM_INIT);
    ASSERT_TRUE(click(158, 240));
    ASSERT_TRUE(select(HIRE_DISMISS_GREETER));
    ASSERT_EQ(mall->greeters, n - 1);
    ASSERT_TRUE(select(HIRE_HIRE_GREETER));
    const cEmployee* g = find_last_employee(GREETER_BIT);
    EXPECT_EQ(g->position.x, door.x);
    EXPECT_EQ(g->position.z, door.z);
    EXPECT_FALSE(hire_greeter());
}

// The real dialog run: a hire through its button, then Esc, leaves the mall as it was.
TEST_F(HireDialogTest, RunAndEscape) {
    hireProc(dialog, GWM_CLOSING, 0, 0);
    delete dialog;
    dialog = nullptr;
    i32 frames_seen = 0;
    display().on_present = [&] { ++frames_seen; };
    // The hire-janitor button at dialog (14, 128) + its middle; the dialog stands at (0, 115).
    auto& app = game.app;
    app->script_click(14 + 60, 115 + 128 + 14, [&] { return frames_seen > 2; });
    app->script_key(0, 27, [&] { return frames_seen > 5; });
    run_hire_dialog();
    display().on_present = nullptr;
    EXPECT_EQ(g_hire_result, HIRE_RESULT_DONE);
    EXPECT_EQ(mall->janitors, 0);
    EXPECT_TRUE(staff(JANITOR_MASK).empty());
    for (cTexture* t : g_hire_backdrop) EXPECT_EQ(t, nullptr);
    for (cTexture* t : g_hire_figures) EXPECT_EQ(t, nullptr);
}

} // namespace

namespace {

// The tip of the control under the pointer, from the "hire" table; none over the figures.
TEST_F(HireDialogTest, TooltipsFromTheHireTable) {
    proc(GWM_INIT);
    const i32 left = dialog->screen_rect.left, top = dialog->screen_rect.top;
    EXPECT_TRUE(proc(GWM_TOOLTIP, left + 14 + 10, top + 130 + 5)); // hire janitor
    ASSERT_NE(g_app->tooltip, nullptr);
    EXPECT_STREQ(g_app->tooltip->text, "Hire a janitor: janitors clean up the dirt the shoppers leave.");
    EXPECT_TRUE(proc(GWM_TOOLTIP, left + 607 + 4, top + 20 + 29 + 4)); // the guards' cost
    EXPECT_STREQ(g_app->tooltip->text, "What the guards cost each month.");
    delete g_app->tooltip;
    g_app->tooltip = nullptr;
    EXPECT_TRUE(proc(GWM_TOOLTIP, left + 300, top + 60)); // the guards' band: no control
    EXPECT_EQ(g_app->tooltip, nullptr);
}

} // namespace
