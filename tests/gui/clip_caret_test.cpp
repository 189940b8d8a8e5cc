// Rectangles, the clip stack, the bevel and the caret.
#include "gui_fixture.h"

namespace {
using Clip = GuiTest;
using Caret = GuiTest;
} // namespace

// Rectangles are half-open: left and top belong to them, right and bottom do not. Two that merely
// touch share nothing, so {0,0,10,10} and {10,0,20,10} miss, while {9,9,20,20} shares the single
// pixel {9,9,10,10}. A rectangle of zero width, {5,5,5,8}, misses even when it lies wholly inside
// the other.
TEST(Rectangles, IntersectionNeedsAPositiveArea) {
    struct Case {
        Rect a, b;
        bool hit;
        Rect common;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {9, 9, 20, 20}, true, {9, 9, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {5, 5, 5, 8}, false, {0, 0, 0, 0}},
        {{-5, -5, 5, 5}, {-10, 0, 0, 10}, true, {-5, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersects(&c.b), c.hit);
        EXPECT_EQ(c.a.intersects(c.b.left, c.b.top, c.b.right, c.b.bottom), c.hit);
        // Starts as a non-empty value, so a miss passes only if intersection() writes zeros into
        // it rather than leaving it alone.
        Rect out{1, 1, 1, 1};
        EXPECT_EQ(c.a.intersection(&c.b, &out), c.hit);
        EXPECT_EQ(out, c.common);
    }
}

TEST_F(Clip, PushIntersectsWithTheCurrentClipAndPopRestores) {
    g_display->push_clip(0, 0, 120, 120);
    // The four numbers are position and size, so this asks for {100,100,150,150}, which the clip
    // already in force cuts at 120.
    g_display->push_clip(100, 100, 50, 50);
    Rect r;
    EXPECT_EQ(*get_clip_rect(&r), (Rect{100, 100, 120, 120}));
    EXPECT_EQ(display->clip_logical, (Rect{100, 100, 120, 120}));
    Rect outside{500, 500, 600, 600};
    // No overlap gives the empty clip {0,0,0,0}; neither the pushed rectangle nor the previous
    // clip stays in force.
    g_display->push_clip(&outside);
    EXPECT_EQ(*get_clip_rect(&r), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(g_clip_rect, (Rect{0, 0, 0, 0}));
    g_display->pop_clip();
    EXPECT_EQ(g_clip_rect, (Rect{100, 100, 120, 120}));
    // The third pop matches the first push; with nothing left on the stack the clip is the whole
    // 800x600 display.
    g_display->pop_clip();
    g_display->pop_clip();
    EXPECT_EQ(*get_clip_rect(&r), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(display->clip_logical, (Rect{0, 0, 800, 600}));
    g_display->pop_clip(); // on an empty stack: nothing
    EXPECT_EQ(clip_depth(), 0);
}

TEST_F(Clip, FrameLinesSitOnTheRectangleGrownByTheOutset) {
    Rect r{10, 10, 20, 20};
    Vector3 light(0.8f, 0.8f, 0.8f), dark(0.2f, 0.2f, 0.2f);
    struct Case {
        i32 outset;
        i32 lo, hi;
    } cases[] = {{0, 10, 19}, {-1, 11, 18}, {2, 8, 21}};
    // The far lines run through the last pixel inside, so hi is 20 + outset - 1: 19 for outset 0,
    // 18 for -1 and 21 for 2. lo is 10 - outset.
    for (const Case& c : cases) {
        display->reset_log();
        g_display->draw_frame(&r, &light, &dark, c.outset);
        ASSERT_EQ(display->lines.size(), 4u);
        auto L = [&](int i) { return display->lines[static_cast<size_t>(i)]; };
        // right and bottom in the dark colour first, then top and left in the light one
        EXPECT_EQ(L(0).a.x, c.hi);
        EXPECT_EQ(L(0).b.x, c.hi);
        EXPECT_EQ(L(0).a.y, c.lo);
        EXPECT_EQ(L(0).b.y, c.hi);
        EXPECT_EQ(L(1).a.y, c.hi);
        EXPECT_EQ(L(1).b.y, c.hi);
        EXPECT_EQ(L(2).a.y, c.lo);
        EXPECT_EQ(L(2).b.x, c.hi);
        EXPECT_EQ(L(3).a.x, c.lo);
        EXPECT_EQ(L(3).b.y, c.hi);
        for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(L(i).colour[0], 0.2f);
        for (int i = 2; i < 4; ++i) EXPECT_FLOAT_EQ(L(i).colour[0], 0.8f);
    }
}

TEST_F(Caret, BlinksInPassesOnlyWhileCountedUpOnce) {
    set_caret_position(100, 200);
    set_caret_size(14, 2);
    // Starts a blink period at the first pass, so the flips fall on passes 8, 16, 24 and 32.
    g_caret.last_toggle = FakeClock::now;
    std::vector<int> visible_passes;
    // 40 passes of 25 ms at counter 1
    g_caret.enable_count = 1;
    for (int pass = 0; pass < 40; ++pass) {
        display->reset_log();
        caret_frame();
        visible_passes.push_back(static_cast<int>(display->fills.size()));
        FakeClock::now += 25;
    }
    // the phase flips every 8 passes (200 ms)
    for (int pass = 0; pass < 40; ++pass)
        EXPECT_EQ(visible_passes[static_cast<size_t>(pass)], (pass / 8) % 2) << pass;
    display->reset_log();
    // Pass 39 ended in a hidden phase. The pass that turns the caret on also draws it, so the loop
    // can stop as soon as visible changes.
    while (g_caret.visible == 0) {
        caret_frame();
        FakeClock::now += 25;
    }
    ASSERT_FALSE(display->fills.empty());
    // Height is the first argument of set_caret_size(): (14, 2) gives a bar 2 wide and 14 high.
    EXPECT_EQ(display->fills.back().r, (Rect{100, 200, 102, 214}));
    EXPECT_EQ(display->viewport, (Rect{100, 200, 102, 214}));
    // two edit boxes counting it up: no caret at all
    g_caret.enable_count = 2;
    display->reset_log();
    // 20 passes cover 500 ms, longer than two blink periods, so a hidden phase alone cannot
    // explain the lack of fills.
    for (int pass = 0; pass < 20; ++pass, FakeClock::now += 25) caret_frame();
    EXPECT_TRUE(display->fills.empty());
}

TEST_F(Caret, ResetSaveAndRestore) {
    set_caret_position(30, 40);
    set_caret_size(12, 3);
    set_caret_colour(1, 0, 0);
    g_caret.enable_count = 1;
    CaretState saved;
    save_caret_state(&saved);
    reset_caret();
    EXPECT_EQ(g_caret.rect, (Rect{30, 40, 46, 43})); // 16 wide, 3 high at the same place
    EXPECT_EQ(g_caret.enable_count, 0);
    EXPECT_EQ(g_caret.blink_period, 200);
    // Moves the caret after the save, so the restore has to bring back the position as well as the
    // size, count and colour.
    set_caret_position(0, 0);
    restore_caret_state(&saved);
    EXPECT_EQ(g_caret.rect, (Rect{30, 40, 33, 52}));
    EXPECT_EQ(g_caret.enable_count, 1);
    EXPECT_FLOAT_EQ(g_caret.colour.y, 0);
    std::vector<u8> bytes = make_test_font(8, 12);
    cFont font(bytes.data(), bytes.size(), true);
    // With true the caret covers a whole 8x12 character; with false it is a bar 2 pixels wide.
    set_caret_from_font(&font, true);
    EXPECT_EQ(g_caret.w, 8);
    EXPECT_EQ(g_caret.h, 12);
    set_caret_from_font(&font, false);
    EXPECT_EQ(g_caret.w, 2);
}
