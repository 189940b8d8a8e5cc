// The mouse cursor and tooltips: drawing, state, placement, removal, the idle request.
#include "gui_fixture.h"

#include "gui/text_wrap.h"
#include "gui/tooltip.h"

namespace {
// The display size can be chosen, with 800x600 as the default that TEST_F needs. The font bytes
// are a member, so they outlive every cFont the tests build on them. A character of this font is 8
// wide and 12 high, which the expected tooltip sizes rely on.
class Cursor : public GuiTest {
  protected:
    explicit Cursor(i32 w = 800, i32 h = 600) : GuiTest(w, h) {}
    std::vector<u8> bytes = make_test_font();
};
} // namespace

TEST_F(Cursor, InitLoadsMouseTexAndDrawsAtThePointerMinusTheHotspot) {
    ASSERT_TRUE(init_mouse_cursor());
    EXPECT_EQ(display->calls_named("load_texture")[0].args, "MOUSE.TEX 0 1");
    EXPECT_EQ(g_cursor.shown, 1u);
    set_cursor_hotspot(16, 16);
    mouse_moved(0, 0);
    display->reset_log();
    draw_mouse_cursor(25);
    ASSERT_EQ(display->sprites.size(), 1u);
    // Pointer 0 minus hotspot 16. A cursor partly off the left or top edge is still drawn, clipped
    // to its own 32x32 square and in unscaled pixels.
    EXPECT_EQ(display->sprites[0].x, -16);
    EXPECT_EQ(display->sprites[0].y, -16);
    EXPECT_EQ(display->sprites[0].w, 32);
    EXPECT_EQ(display->sprites[0].scaled, 0);
    EXPECT_EQ(display->sprites[0].clip, (Rect{-16, -16, 16, 16}));
    EXPECT_EQ(display->scale_to_mode, 1);
    EXPECT_EQ(display->clip, (Rect{0, 0, 800, 600})); // the clip is put back
    mouse_moved(816, 10);                             // x - hotspot at the display's width: not drawn
    display->reset_log();
    draw_mouse_cursor(25);
    EXPECT_TRUE(display->sprites.empty());
    app->run_exit_callbacks(); // deletes the default texture
    EXPECT_EQ(g_cursor.default_texture, nullptr);
}

TEST_F(Cursor, WithoutMouseTexThereIsNoCursor) {
    // Makes the load fail, which leaves no default texture. Setting a tool cursor and drawing must
    // both cope with that.
    display->missing_files.push_back("MOUSE.TEX");
    EXPECT_FALSE(init_mouse_cursor());
    cRecordingTexture tool(64, 64);
    set_mouse_cursor(&tool, 0, 0, 64, 64); // does nothing without a default
    EXPECT_EQ(g_cursor.texture, nullptr);
    draw_mouse_cursor(25);
    EXPECT_TRUE(display->sprites.empty());
}

TEST_F(Cursor, SaveAndRestoreGiveBackAToolCursor) {
    ASSERT_TRUE(init_mouse_cursor());
    cRecordingTexture tool(64, 64);
    // Picks the 32x32 part that starts at x 32 of the 64x64 texture, so the restore has a source
    // offset to bring back, not just a texture.
    set_mouse_cursor(&tool, 32, 0, 32, 32);
    set_cursor_hotspot(5, 6);
    CursorState saved;
    save_cursor_state(&saved);
    reset_mouse_cursor();
    EXPECT_EQ(g_cursor.texture, g_cursor.default_texture);
    EXPECT_EQ(g_cursor.hot_x, 0);
    restore_cursor_state(&saved);
    EXPECT_EQ(g_cursor.texture, &tool);
    EXPECT_EQ(g_cursor.src_x, 32);
    EXPECT_EQ(g_cursor.hot_y, 6);
    // The tool texture is local to this test, so the global cursor has to let go of it before the
    // end. The reset goes back to the default texture and therefore comes before the exit
    // callbacks, which delete that one.
    reset_mouse_cursor();
    app->run_exit_callbacks();
}

TEST_F(Cursor, TooltipSitsBelowThePointerAndInsideTheScreen) {
    cFont font(bytes.data(), bytes.size(), true);
    struct Case {
        i32 px, py;
        const char* text;
        i32 x, y, w, h;
    } cases[] = {
        {100, 100, "Hint", 100, 116, 32 + 4, 12 + 4},
        {799, 599, "Hint", 800 - 36 - 1, 600 - 16 - 1, 36, 16}, // ends one pixel inside
    };
    // The tip starts 16 pixels below the pointer and is 2 pixels larger than its text on each
    // side: "Hint" is 32x12, so the box is 36x16. Near the corner both axes are pulled back, to
    // 763 and 583.
    for (const Case& c : cases) {
        cTooltip t(c.px, c.py, c.text, &font);
        EXPECT_EQ(t.x, c.x);
        EXPECT_EQ(t.y, c.y);
        EXPECT_EQ(t.width, c.w);
        EXPECT_EQ(t.height, c.h);
    }
    // the text wraps at a third of the display's width and is cut at half its height
    std::string long_text;
    // 2000 characters of 8 pixels need far more than 25 lines at a width of 266, so the height
    // limit really applies.
    for (int i = 0; i < 400; ++i) long_text += "word ";
    cTooltip big(0, 0, long_text.c_str(), &font);
    EXPECT_EQ(big.wrap->line_count, (600 / 2) / 12);
    EXPECT_LE(big.width, 800 / 3 + 4);
}

TEST_F(Cursor, TooltipDrawsBoxBevelsAndWhiteTextInModePixels) {
    cFont font(bytes.data(), bytes.size(), true);
    // Has to come before the constructor, whose own drawing is what gets checked.
    display->reset_log();
    cTooltip t(100, 100, "Hi", &font);    // draws itself once at once
    ASSERT_EQ(display->fills.size(), 2u); // the box, then the text's black back
    EXPECT_EQ(display->fills[0].r, (Rect{100, 116, 100 + 20 - 1, 116 + 16 - 1}));
    EXPECT_EQ(display->fills[0].scaled, 0);
    EXPECT_EQ(display->lines.size(), 8u);
    ASSERT_EQ(display->sprites.size(), 2u);
    // 2 pixels of border and 1 more before the first letter.
    EXPECT_EQ(display->sprites[0].x, 100 + 2 + 1);
    EXPECT_EQ(display->sprites[0].y, 116 + 2 + 1);
    EXPECT_EQ(display->sprites[0].colour, (Rgb{1, 1, 1}));
    EXPECT_EQ(display->scale_to_mode, 1);
}

TEST_F(Cursor, AMovedPointerRemovesTheTooltipAndTheSamePositionDoesNot) {
    cFont font(bytes.data(), bytes.size(), true);
    // The cursor and the application each keep a pointer position. Both are set to the same point
    // before the tip appears, so only the later move by one pixel counts as movement.
    mouse_moved(50, 50);
    app->mouse_x = 50;
    app->mouse_y = 50;
    app->show_tooltip("Tip", &font);
    ASSERT_NE(app->tooltip, nullptr);
    mouse_moved(50, 50);
    EXPECT_NE(app->tooltip, nullptr);
    mouse_moved(51, 50);
    EXPECT_EQ(app->tooltip, nullptr);
}

TEST_F(Cursor, IdleTooltipRequestArrivesAfterOneSecondAndGoesWhenThePointerMoves) {
    cFont font(bytes.data(), bytes.size(), true);
    ASSERT_TRUE(init_mouse_cursor());
    auto* w = new cProbeWindow(nullptr, 0, 0, 400, 400);
    set_focus_window(w);
    u32 start = FakeClock::now;
    u32 shown_at = 0;
    // The focused window receives the idle request. Only the first one is answered, so shown_at
    // keeps the time of the first request and no second tip replaces the removed one.
    w->on_message = [&](u32 m, intptr_t, intptr_t) -> intptr_t {
        if (m == GWM_TOOLTIP && !shown_at) {
            shown_at = FakeClock::now;
            app->show_tooltip("Build a shop", &font);
        }
        return 0;
    };
    app->mouse_x = 100;
    app->mouse_y = 100;
    mouse_moved(100, 100);
    // after the tooltip is up, the pointer moves by one pixel
    app->script_input(GWM_MOUSEMOVE, 101, 100, [&] { return shown_at && FakeClock::now > shown_at + 100; });
    bool removed = false;
    // Ends the loop once, as soon as the tip has gone. If that never happens, the loop is ended
    // after 5 seconds of fake time and removed stays false, so the test fails instead of hanging.
    app->on_pump = [&] {
        if (shown_at && !app->tooltip && !removed) {
            removed = true;
            app->post_event(0, GWM_END_LOOP, 0, 0);
        }
        if (FakeClock::now - start > 5000) app->post_event(0, GWM_END_LOOP, -1, 0);
    };
    display->reset_log();
    i32 result = 0;
    EXPECT_EQ(gui_modal_loop(&result), 0);
    // The request needs more than a full second of rest; the 50 ms above that leave room for the
    // length of a pass.
    EXPECT_GT(shown_at - start, 1000u);
    EXPECT_LE(shown_at - start, 1050u);
    EXPECT_TRUE(removed);
    // while it was up, every pass drew it after the cursor
    bool drew_box = false;
    // The log was last cleared before the loop, so it still holds the fills of the passes with the
    // tip up. Its box starts at (100, 116), 16 below the resting pointer.
    for (const auto& f : display->fills) drew_box |= f.r.left == 100 && f.r.top == 116;
    EXPECT_TRUE(drew_box);
    delete w;
    app->run_exit_callbacks();
}
