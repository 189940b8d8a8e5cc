// Routing: target, capture, hover and focus between top-level windows.
#include "gui_fixture.h"

namespace {
// Two top-level windows with a gap between them: left spans x 0 to 300, right 400 to 700, both y 0
// to 300. The control sits in right at x 410 to 460, the label in left at 10 to 60, so the points
// used in the tests decide which window is hit.
class Dispatch : public GuiTest {
  protected:
    Dispatch() {
        left = new cProbeWindow(nullptr, 0, 0, 300, 300);
        right = new cProbeWindow(nullptr, 400, 0, 300, 300);
        control = new cProbeWindow(right, 10, 10, 50, 50, GWS_CONTROL);
        label = new cProbeWindow(left, 10, 10, 50, 50, GWS_NOINPUT);
    }
    void clear_logs() {
        for (cProbeWindow* w : {left, right, control, label}) w->got.clear();
    }
    cProbeWindow *left, *right, *control, *label;
};
} // namespace

TEST_F(Dispatch, TargetFirstThenCaptureThenFocus) {
    set_focus_window(left);
    // Moving the focus sends messages to the probes as well, so the logs are emptied before
    // counting.
    clear_logs();
    dispatch_gui_message(right, GWM_KEYDOWN, 30, 'a');
    EXPECT_EQ(right->count(GWM_KEYDOWN), 1);
    dispatch_gui_message(nullptr, GWM_KEYDOWN, 30, 'a');
    EXPECT_EQ(left->count(GWM_KEYDOWN), 1);
    // Without a target, the capture comes before the focus: left keeps its one key from before,
    // and the control gets this one.
    control->take_capture();
    dispatch_gui_message(nullptr, GWM_KEYDOWN, 30, 'a');
    EXPECT_EQ(control->count(GWM_KEYDOWN), 1);
    EXPECT_EQ(left->count(GWM_KEYDOWN), 1);
    control->release_capture();
    // nobody to receive: answer 0
    g_focus_window = nullptr;
    EXPECT_EQ(dispatch_gui_message(nullptr, GWM_KEYDOWN, 1, 0), 0);
}

TEST_F(Dispatch, CaptureKeepsHoverAndFocusWhereTheyAre) {
    set_focus_window(left);
    // Hover is put on left first, so that the capture has a state to preserve. The later press at
    // 500, 100 lies over right, yet hover must stay and right must get no enter message.
    dispatch_gui_message(nullptr, GWM_MOUSEMOVE, 100, 100);
    ASSERT_EQ(g_hover_window, left);
    control->take_capture();
    clear_logs();
    dispatch_gui_message(nullptr, GWM_LBUTTONDOWN, 500, 100);
    dispatch_gui_message(nullptr, GWM_LBUTTONUP, 500, 100);
    EXPECT_EQ(control->count(GWM_LBUTTONDOWN), 1);
    EXPECT_EQ(g_hover_window, left);
    EXPECT_EQ(g_focus_window, left);
    EXPECT_EQ(right->count(GWM_MOUSEENTER), 0);
    control->release_capture();
}

TEST_F(Dispatch, FocusMovesByPointingAsTheStylesAllow) {
    struct Case {
        const char* name;
        u32 left_style, right_style;
        u32 msg;
        // Tells whether the focus goes from left to right when the pointer acts over right. Hover
        // moves in either case, apart from the double click and the wheel, so in the modal rows
        // hover and focus part.
        bool focus_moves;
    } cases[] = {
        {"click always moves", 0, 0, GWM_LBUTTONDOWN, true},
        {"right click moves", 0, 0, GWM_RBUTTONDOWN, true},
        {"middle click moves", 0, 0, GWM_MBUTTONDOWN, true},
        {"move over plain windows does not", 0, 0, GWM_MOUSEMOVE, false},
        {"button up over plain windows does not", 0, 0, GWM_LBUTTONUP, false},
        {"move from a modeless dialog", GWS_MODELESS, 0, GWM_MOUSEMOVE, true},
        {"move onto a modeless dialog", 0, GWS_MODELESS, GWM_MOUSEMOVE, true},
        {"up onto a modeless dialog", 0, GWS_MODELESS, GWM_LBUTTONUP, true},
        {"modal keeps it against a click", GWS_MODAL, 0, GWM_LBUTTONDOWN, false},
        {"modal keeps it against modeless", GWS_MODAL, GWS_MODELESS, GWM_MOUSEMOVE, false},
        {"double click never", 0, 0, GWM_LBUTTONDBLCLK, false},
        {"wheel never", 0, 0, GWM_MOUSEWHEEL, false},
    };
    for (const Case& c : cases) {
        left->style = c.left_style;
        right->style = c.right_style;
        // An earlier row may have moved focus and hover, so both are put back here. Plain
        // assignment sends no messages, and the styles are replaced too, so the rows do not depend
        // on their order.
        g_focus_window = left;
        g_hover_window = left;
        clear_logs();
        dispatch_gui_message(nullptr, c.msg, 500, 100);
        EXPECT_EQ(g_focus_window, c.focus_moves ? right : left) << c.name;
        EXPECT_EQ(left->count(GWM_KILLFOCUS), c.focus_moves ? 1 : 0) << c.name;
        EXPECT_EQ(right->count(GWM_SETFOCUS), c.focus_moves ? 1 : 0) << c.name;
        // the message itself ends at the focus window (after any move)
        EXPECT_EQ((c.focus_moves ? right : left)->count(c.msg), 1) << c.name;
        bool tracked = c.msg != GWM_LBUTTONDBLCLK && c.msg != GWM_MOUSEWHEEL;
        EXPECT_EQ(g_hover_window, tracked ? right : left) << c.name;
        EXPECT_EQ(left->count(GWM_MOUSELEAVE), tracked ? 1 : 0) << c.name;
        EXPECT_EQ(right->count(GWM_MOUSEENTER), tracked ? 1 : 0) << c.name;
    }
}

TEST_F(Dispatch, MessagesArriveInTheRoutingOrder) {
    g_focus_window = left;
    g_hover_window = left;
    std::vector<std::pair<cWindow*, u32>> order;
    auto log = [&](cWindow* w) {
        // The inner lambda takes w by value, as the parameter is gone when messages arrive, and
        // order by reference, so that both windows write into one sequence.
        return [&order, w](u32 m, intptr_t, intptr_t) -> intptr_t {
            order.push_back({w, m});
            return 0;
        };
    };
    left->on_message = log(left);
    right->on_message = log(right);
    dispatch_gui_message(nullptr, GWM_LBUTTONDOWN, 500, 100);
    // The old window hears of both losses before the new one hears of its gains, and the press
    // comes last, when right already has the focus.
    std::vector<std::pair<cWindow*, u32>> expected = {{left, GWM_MOUSELEAVE},
                                                      {left, GWM_KILLFOCUS},
                                                      {right, GWM_MOUSEENTER},
                                                      {right, GWM_SETFOCUS},
                                                      {right, GWM_LBUTTONDOWN}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(left->got[1].p1, reinterpret_cast<intptr_t>(right)); // KILLFOCUS names the new one
    EXPECT_EQ(right->got[1].p1, reinterpret_cast<intptr_t>(left)); // SETFOCUS the old one
}

TEST_F(Dispatch, ControlsAndNoInputWindowsCountAsTheirDialog) {
    g_focus_window = left;
    dispatch_gui_message(nullptr, GWM_LBUTTONDOWN, 420, 20); // over the control of right
    EXPECT_EQ(g_hover_window, right);
    EXPECT_EQ(g_focus_window, right);
    dispatch_gui_message(nullptr, GWM_LBUTTONDOWN, 20, 20); // over the label of left
    EXPECT_EQ(g_hover_window, left);
    EXPECT_EQ(g_focus_window, left);
    EXPECT_EQ(label->count(GWM_SETFOCUS), 0);
    EXPECT_EQ(control->count(GWM_SETFOCUS), 0);
}

TEST_F(Dispatch, PointingAtTheRootClearsNothingButMovesHover) {
    g_focus_window = left;
    g_hover_window = left;
    // The point is below both windows and in the gap between them, so the root is hit. The press
    // still goes to left, which kept the focus.
    dispatch_gui_message(nullptr, GWM_LBUTTONDOWN, 350, 500);
    EXPECT_EQ(g_hover_window, g_root_window);
    EXPECT_EQ(g_focus_window, left);
    EXPECT_EQ(left->count(GWM_LBUTTONDOWN), 1);
}

TEST_F(Dispatch, ReleaseFocusGoesToTheTopOfTheStackOrTheRoot) {
    // Makes right the window that release_focus falls back to when left gives up the focus.
    right->push_focus_stack();
    set_focus_window(left);
    clear_logs();
    EXPECT_EQ(left->release_focus(), right);
    EXPECT_EQ(left->count(GWM_KILLFOCUS), 1);
    EXPECT_EQ(right->count(GWM_SETFOCUS), 1);
    EXPECT_EQ(right->got[0].p1, reinterpret_cast<intptr_t>(left));
    EXPECT_EQ(left->release_focus(), right); // not the focus: left alone
    EXPECT_EQ(left->count(GWM_KILLFOCUS), 1);
    // With right off the stack again, the root is what remains to take the focus.
    right->pop_focus_stack();
    EXPECT_EQ(right->release_focus(), g_root_window);
}

TEST_F(Dispatch, SetFocusWindowAnswersTheOldOne) {
    // No window has the focus at the start of this test, hence the null answer.
    EXPECT_EQ(set_focus_window(left), nullptr);
    EXPECT_EQ(set_focus_window(right), left);
    EXPECT_EQ(left->count(GWM_KILLFOCUS), 1);
    EXPECT_EQ(g_focus_window, right);
}

TEST_F(Dispatch, PointerSizedParametersAndAnswersSurvive) {
    // Static, so that the lambda can use it without a capture. Its address travels once as the
    // answer and once as p2; an integer narrower than a pointer on the way would cut it.
    static char text[] = "a pointer";
    right->on_message = [](u32 m, intptr_t, intptr_t) -> intptr_t {
        return m == GWM_GETITEMTEXT ? reinterpret_cast<intptr_t>(text) : 0;
    };
    intptr_t answer = dispatch_gui_message(right, GWM_GETITEMTEXT, 0, reinterpret_cast<intptr_t>(&text));
    EXPECT_EQ(reinterpret_cast<char*>(answer), text);
    EXPECT_EQ(right->got.back().p2, reinterpret_cast<intptr_t>(&text));
}
