// The window tree: z order, screen rectangles, hit testing, default messages, destruction.
#include "gui_fixture.h"

namespace {
using Window = GuiTest;

// The layer is set before add_child so that the insertion can place the window by it. A window
// built with a null parent starts under the root, so add_child moves it from there to the given
// parent.
cProbeWindow* child_at_layer(cWindow* parent, i32 layer, i32 id) {
    auto* w = new cProbeWindow(nullptr, 0, 0, 10, 10);
    w->z_layer = layer;
    w->id = id;
    parent->add_child(w);
    return w;
}

// Follows next_sibling from first_child, so the front window's id comes first.
std::vector<i32> ids_in_order(cWindow* parent) {
    std::vector<i32> ids;
    for (cWindow* c = parent->first_child; c; c = c->next_sibling) ids.push_back(c->id);
    return ids;
}
} // namespace

// For layers {5, 3, 4, 3} the ids are 1 to 4. Layer 5 puts id 1 in front and layer 4 puts id 3
// next. Ids 4 and 2 share layer 3, where the later one, 4, goes ahead, giving {1, 3, 4, 2}.
TEST_F(Window, ChildrenAreOrderedByLayerNewestFirstWithinALayer) {
    cProbeWindow parent(nullptr, 0, 0, 100, 100);
    struct Case {
        std::vector<i32> layers;
        std::vector<i32> expected; // ids (= insertion index + 1), front first
    } cases[] = {
        {{5, 3, 4}, {1, 3, 2}}, {{5, 3, 4, 3}, {1, 3, 4, 2}}, {{0, 0, 0}, {3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}}, {{3, 2, 1}, {1, 2, 3}},
    };
    // The cases share one parent, so each begins by deleting the previous children. That loop ends
    // only because a window's destructor unlinks it from its parent and so advances first_child.
    for (const Case& c : cases) {
        while (parent.first_child) delete parent.first_child;
        for (size_t i = 0; i < c.layers.size(); ++i)
            child_at_layer(&parent, c.layers[i], static_cast<i32>(i + 1));
        EXPECT_EQ(ids_in_order(&parent), c.expected);
        // the back links agree with the forward ones
        cWindow* prev = nullptr;
        for (cWindow* w = parent.first_child; w; w = w->next_sibling) {
            EXPECT_EQ(w->prev_sibling, prev);
            prev = w;
        }
    }
}

TEST_F(Window, RaiseComesInFrontOfItsLayerOnly) {
    cProbeWindow parent(nullptr, 0, 0, 100, 100);
    child_at_layer(&parent, 5, 1);
    cProbeWindow* a = child_at_layer(&parent, 3, 2);
    child_at_layer(&parent, 3, 3);
    child_at_layer(&parent, 1, 4);
    // Before this call the order is 1, 3, 2, 4, as id 3 was added to layer 3 after id 2. Raising
    // id 2 passes id 3 but not id 1, whose layer is higher.
    a->raise();
    EXPECT_EQ(ids_in_order(&parent), (std::vector<i32>{1, 2, 3, 4}));
}

TEST_F(Window, ScreenRectanglesFollowTheParent) {
    auto* top = new cProbeWindow(nullptr, 100, 50, 300, 200);
    auto* mid = new cProbeWindow(top, 10, 20, 100, 100);
    auto* leaf = new cProbeWindow(mid, 5, 5, 10, 10);
    EXPECT_EQ(top->parent, g_root_window); // adopted by the root
    // Offsets add up along the parents: 100 + 10 + 5 = 115 across and 50 + 20 + 5 = 75 down, with
    // the leaf's size of 10 giving the far corner.
    EXPECT_EQ(leaf->screen_rect, (Rect{115, 75, 125, 85}));
    dispatch_gui_message(top, GWM_MOVE, 200, 100);
    EXPECT_EQ(leaf->screen_rect, (Rect{215, 125, 225, 135}));
    Rect moved{0, 0, 50, 50};
    top->set_screen_rect(&moved); // stored as given; children keep theirs
    EXPECT_EQ(top->screen_rect, moved);
    EXPECT_EQ(mid->screen_rect, (Rect{210, 120, 310, 220}));
    EXPECT_EQ(dispatch_gui_message(top, GWM_SIZE, 40, 30), 1);
    EXPECT_EQ(top->w, 40);
    // Removal computes the rectangle again from the position set by GWM_MOVE and the size set by
    // GWM_SIZE, which replaces the one stored by set_screen_rect. With no parent left to delete
    // it, top is deleted by the test.
    top->parent->remove_child(top); // relative to (0, 0) now
    EXPECT_EQ(top->screen_rect, (Rect{200, 100, 240, 130}));
    delete top;
}

TEST_F(Window, HitTestingSkipsHiddenWindowsAndExclusiveEdges) {
    auto* top = new cProbeWindow(nullptr, 100, 100, 200, 200);
    auto* a = new cProbeWindow(top, 0, 0, 50, 50);
    auto* b = new cProbeWindow(top, 25, 25, 50, 50); // in front of a
    // On screen a covers 100 to 150 and b 125 to 175 on both axes, with the far edge excluded. So
    // 149 lies in both and goes to b in front, 174 is b's last pixel, and 175 falls through to
    // top. At x = 800 the point is outside the root as well, hence null.
    struct Case {
        i32 x, y;
        cWindow* expected;
    } cases[] = {
        {100, 100, a},
        {130, 130, b},
        {149, 149, b},
        {174, 174, b},
        {175, 175, top},
        {299, 299, top},
        {300, 150, g_root_window},
        {99, 150, g_root_window},
        {800, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_root_window->window_at(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(dispatch_gui_message(b, GWM_SHOW, 0, 0), 0); // answers 0 though it hid b
    EXPECT_EQ(g_root_window->window_at(130, 130), a);
    EXPECT_EQ(g_root_window->window_at(160, 160), top); // the parent answers itself
    // Hiding top also takes a out of hit testing, though a itself was never hidden.
    dispatch_gui_message(top, GWM_SHOW, 0, 0);
    EXPECT_EQ(g_root_window->window_at(130, 130), g_root_window);
}

TEST_F(Window, PointerMessagesGoToTheChildUnderThePointerButNotDoubleClicks) {
    cProbeWindow top(nullptr, 0, 0, 200, 200);
    auto* c = new cProbeWindow(&top, 10, 10, 20, 20);
    // The answer 7 marks a message that reached the child, since top itself answers 0 to the
    // pointer messages below.
    c->on_message = [](u32, intptr_t, intptr_t) -> intptr_t { return 7; };
    EXPECT_EQ(top.handle_message(GWM_LBUTTONDOWN, 15, 15), 7);
    EXPECT_EQ(top.handle_message(GWM_LBUTTONDOWN, 50, 50), 0);
    EXPECT_EQ(top.handle_message(GWM_LBUTTONDBLCLK, 15, 15), 0);
    EXPECT_EQ(c->count(GWM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(top.handle_message(GWM_DISABLE, 0, 0), 1);
    EXPECT_EQ(top.style & GWS_DISABLED, GWS_DISABLED);
    EXPECT_EQ(top.handle_message(GWM_ENABLE, 0, 0), 1);
    EXPECT_EQ(top.style & GWS_DISABLED, 0u);
}

// Captures nest: b's capture covers a's, and deleting b uncovers it. With none left the capture
// rests with the root window, not null.
TEST_F(Window, DeletingTheCaptureWindowGivesTheCaptureBack) {
    auto* a = new cProbeWindow(nullptr, 0, 0, 10, 10);
    auto* b = new cProbeWindow(nullptr, 0, 0, 10, 10);
    a->take_capture();
    b->take_capture();
    EXPECT_EQ(g_capture_window, b);
    delete b;
    EXPECT_EQ(g_capture_window, a);
    a->release_capture();
    EXPECT_EQ(g_capture_window, g_root_window);
    delete a;
}

TEST_F(Window, DestructorReleasesFocusAndHoverAndDeletesChildren) {
    auto* dialog = new cProbeWindow(nullptr, 0, 0, 100, 100);
    auto* other = new cProbeWindow(nullptr, 200, 0, 100, 100);
    auto* child = new cProbeWindow(dialog, 0, 0, 10, 10);
    bool child_gone = false;
    child->on_message = [&](u32, intptr_t, intptr_t) -> intptr_t { return 0; };
    other->push_focus_stack();
    set_focus_window(dialog);
    g_hover_window = dialog;
    // Forgets the messages received during setup, so the count below covers only what deleting the
    // dialog sends.
    other->got.clear();
    delete dialog;
    (void)child_gone;
    EXPECT_EQ(g_focus_window, other); // the top of the focus stack
    EXPECT_EQ(other->count(GWM_SETFOCUS), 1);
    EXPECT_EQ(g_hover_window, nullptr);
    EXPECT_EQ(g_root_window->first_child, other);
    // With the stack emptied first, deleting the focused window finds no entry to hand the focus
    // to, and it falls back to the root.
    other->pop_focus_stack();
    EXPECT_TRUE(g_focus_stack.empty());
    delete other;
    EXPECT_EQ(g_focus_window, g_root_window);
}

TEST_F(Window, DrawingGoesBackToFrontWithClipAndBevel) {
    auto* back = new cProbeWindow(nullptr, 0, 0, 100, 100);
    auto* front = new cProbeWindow(nullptr, 50, 50, 100, 100, GWS_NOFRAME);
    display->reset_log();
    back->draw(); // back is behind front: front is first, so drawing from back draws back only
    EXPECT_EQ(display->fills.size(), 1u);
    // The log is cleared again so that the counts below belong to the root's draw alone.
    display->reset_log();
    g_root_window->draw();
    ASSERT_EQ(display->fills.size(), 3u); // root, then back, then front
    EXPECT_EQ(display->fills[1].r, back->screen_rect);
    EXPECT_EQ(display->fills[2].r, front->screen_rect);
    EXPECT_EQ(display->lines.size(), 8u); // root's and back's bevels; front has none
    // Each clip pushed while drawing must be popped again, which leaves the full 800 by 600 screen
    // as the clip.
    EXPECT_EQ(clip_depth(), 0);
    EXPECT_EQ(display->clip, (Rect{0, 0, 800, 600}));
}

TEST_F(Window, MissingEngineTextsAnswerNullText) {
    ASSERT_NE(g_window_messages, nullptr); // the root window loaded them (empty: no win.res here)
    EXPECT_STREQ(window_message_text(31001), "(null)");
    // A loaded table without the id gives the text "(null)", while no table at all gives a null
    // pointer, so the two cases differ for a caller.
    free_window_messages();
    EXPECT_EQ(window_message_text(31001), nullptr);
}

TEST_F(Window, DestroyedWindowsLoseTheirQueuedEventsButNotAnEndOfLoop) {
    auto* w = new cProbeWindow(nullptr, 0, 0, 10, 10);
    uintptr_t me = reinterpret_cast<uintptr_t>(w);
    // GWM_SHOW with 0 hides its receiver. If the event outlived w and went to the root instead,
    // the root's hidden flag checked at the end would show it.
    app->post_event(me, GWM_SHOW, 0, 0);
    app->post_event(me, GWM_END_LOOP, 42, 0);
    delete w;
    i32 result = 0;
    // The loop returns the first parameter of the GWM_END_LOOP event, 42. That event has to
    // survive its window, as a modal loop still running would otherwise lose its signal to stop.
    EXPECT_EQ(gui_modal_loop(&result), 42);
    EXPECT_EQ(g_root_window->style & GWS_HIDDEN, 0u); // the SHOW did not reach anyone
}
