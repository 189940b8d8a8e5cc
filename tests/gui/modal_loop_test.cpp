// The frame loop: four events a pass, nested loops, the end-of-loop result, pacing, drawing.
#include "gui_fixture.h"

namespace {
using Loop = GuiTest;

// A window whose update counts passes and may act on a given pass.
class cPassWindow : public cProbeWindow {
  public:
    using cProbeWindow::cProbeWindow;
    void update(u32 dt) override {
        ++passes;
        dts.push_back(dt);
        if (on_pass) on_pass(passes);
        cProbeWindow::update(dt);
    }
    int passes = 0;
    std::vector<u32> dts;
    std::function<void(int)> on_pass;
};
} // namespace

TEST_F(Loop, SixKeysTakeTwoPasses) {
    auto* w = new cPassWindow(nullptr, 0, 0, 100, 100);
    set_focus_window(w);
    for (int i = 0; i < 6; ++i) app->script_input(GWM_KEYDOWN, 30 + i, 'a' + i);
    std::vector<int> keys_by_pass;
    w->on_pass = [&](int pass) {
        keys_by_pass.push_back(w->count(GWM_KEYDOWN));
        if (pass == 3) app->post_event(0, GWM_END_LOOP, 1, 0);
    };
    i32 result = 0;
    gui_modal_loop(&result);
    ASSERT_GE(keys_by_pass.size(), 2u);
    EXPECT_EQ(keys_by_pass[0], 4);
    EXPECT_EQ(keys_by_pass[1], 6);
}

TEST_F(Loop, EndLoopEndsTheInnermostLoopWithItsOwnResult) {
    auto* w = new cPassWindow(nullptr, 0, 0, 100, 100);
    set_focus_window(w);
    i32 inner_answer = 0, outer_answer = 0;
    int inner_runs = 0;
    w->on_message = [&](u32 m, intptr_t p1, intptr_t) -> intptr_t {
        if (m == GWM_KEYDOWN && p1 == 1) { // opens a nested loop, as a modal dialog does
            ++inner_runs;
            i32 inner = 0;
            inner_answer = gui_modal_loop(&inner);
        }
        return 0;
    };
    // Input for the inner loop waits in the script until the inner loop polls.
    app->script_input(GWM_KEYDOWN, 1, 0);
    app->script_input(GWM_KEYDOWN, 2, 0, [&] { return inner_runs == 1; });
    bool posted_inner = false, posted_outer = false;
    w->on_pass = [&](int) {
        if (w->count(GWM_KEYDOWN) == 2 && !posted_inner) {
            app->post_event(0, GWM_END_LOOP, 7, 0); // untargeted: ends whichever loop is innermost
            posted_inner = true;
        } else if (inner_answer && !posted_outer) {
            app->post_event(reinterpret_cast<uintptr_t>(w), GWM_END_LOOP, 9, 0);
            posted_outer = true;
        }
    };
    i32 outer = 0;
    outer_answer = gui_modal_loop(&outer);
    EXPECT_EQ(inner_answer, 7);
    EXPECT_EQ(outer_answer, 9);
    EXPECT_EQ(outer, 9);
    EXPECT_EQ(inner_runs, 1);
    // Both END_LOOPs were delivered as well: the untargeted one to the focus window.
    EXPECT_EQ(w->count(GWM_END_LOOP), 2);
}

TEST_F(Loop, FlushesRawInputWhenItStartsAndEnds) {
    auto* w = new cPassWindow(nullptr, 0, 0, 100, 100);
    set_focus_window(w);
    app->post_event(0, GWM_KEYDOWN, 5, 0); // queued ahead: dropped
    app->post_event(0, GWM_END_LOOP, 3, 0);
    app->post_event(0, GWM_KEYDOWN, 6, 0);
    i32 result = 0;
    // The END_LOOP is untargeted too, so the start flush drops it as well; end the loop later.
    w->on_pass = [&](int pass) {
        if (pass == 2) app->post_event(reinterpret_cast<uintptr_t>(w), GWM_END_LOOP, 4, 0);
        if (pass == 3) app->post_event(0, GWM_KEYDOWN, 8, 0); // after the end: flushed
    };
    EXPECT_EQ(gui_modal_loop(&result), 4);
    EXPECT_EQ(w->count(GWM_KEYDOWN), 0);
}

TEST_F(Loop, APassLastsAtLeast25Milliseconds) {
    auto* w = new cPassWindow(nullptr, 0, 0, 100, 100);
    // pass 1 draws for 10 ms, pass 2 for 40 ms, pass 3 for 25 ms
    const u32 work[] = {10, 40, 25, 0};
    w->on_pass = [&](int pass) {
        FakeClock::now += work[pass - 1];
        if (pass == 3) app->post_event(0, GWM_END_LOOP, 0, 0);
    };
    FakeClock::sleeps.clear();
    i32 result = 0;
    gui_modal_loop(&result);
    EXPECT_EQ(FakeClock::sleeps, (std::vector<u32>{15, 25}));
    // each pass hands on the time since the previous one
    ASSERT_EQ(w->dts.size(), 4u);
    EXPECT_EQ(w->dts[1], 25u);
    EXPECT_EQ(w->dts[2], 40u);
    EXPECT_EQ(w->dts[3], 25u);
}

TEST_F(Loop, EachPassClearsDrawsThenCaretThenCursorThenPresents) {
    auto* w = new cPassWindow(nullptr, 0, 0, 100, 100);
    w->on_pass = [&](int) { app->post_event(0, GWM_END_LOOP, 0, 0); };
    g_caret.enable_count = 1;
    g_caret.last_toggle = FakeClock::now - 1000;
    set_caret_position(40, 50);
    g_cursor.shown = 1;
    cRecordingTexture cursor_tex(32, 32);
    g_cursor.texture = &cursor_tex;
    display->reset_log();
    i32 result = 0;
    gui_modal_loop(&result);
    std::vector<std::string> ops;
    for (const auto& c : display->calls)
        if (!ops.empty() && ops.back() == "present")
            break;
        else if (c.op == "clear" || c.op == "fill_rect" || c.op == "draw_sprite" || c.op == "present")
            ops.push_back(c.op);
    // clear; root clear+fill; w clear+fill; caret fill; cursor; present
    EXPECT_EQ(ops, (std::vector<std::string>{"clear", "clear", "fill_rect", "clear", "fill_rect", "fill_rect",
                                             "draw_sprite", "present"}));
    g_cursor.texture = nullptr;
}

TEST_F(Loop, IdleMouseMovesKeepComingWhileNothingHappens) {
    auto* w = new cPassWindow(nullptr, 0, 0, 100, 100);
    set_focus_window(w);
    w->on_pass = [&](int pass) {
        if (pass == 10) app->post_event(0, GWM_END_LOOP, 0, 0);
    };
    i32 result = 0;
    gui_modal_loop(&result);
    // 25 ms passes against a 25 ms idle period: an idle move at least every other pass
    EXPECT_GE(w->count(GWM_MOUSEMOVE), 4);
}
