// A headless GUI: the headless game (fake application with scripted input, fake clock whose
// sleep advances, recording display, sound off, a temporary working folder) and the root window
// at 800x600.
#pragma once

#include "engine/platform/colour.h"
#include "gui/caret.h"
#include "gui/clip.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/gui_services.h"
#include "support/fake_app.h"
#include "support/headless.h"
#include "support/recording_display.h"
#include "tools/formats/fnt_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct Msg {
    u32 msg;
    intptr_t p1, p2;
};

// A window that records what it receives and may answer through a handler.
class cProbeWindow : public cWindow {
  public:
    using cWindow::cWindow;
    cProbeWindow(cWindow* parent, i32 x, i32 y, i32 w, i32 h, u32 style = 0)
        : cWindow(parent, 0, x, y, w, h, style, Vector3(1, 1, 1), Vector3(0.2f, 0.3f, 0.4f)) {}
    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override {
        got.push_back({msg, p1, p2});
        if (on_message) {
            intptr_t r = on_message(msg, p1, p2);
            if (r) return r;
        }
        return cWindow::handle_message(msg, p1, p2);
    }
    int count(u32 msg) const {
        int n = 0;
        for (const Msg& m : got) n += m.msg == msg;
        return n;
    }
    std::vector<Msg> got;
    std::function<intptr_t(u32, intptr_t, intptr_t)> on_message;
};

// A font of every printable character: each glyph w wide, h tall, left 1, right 1, with a
// distinct bitmap cell per character so tests can tell glyphs apart by their source rectangle.
inline std::vector<u8> make_test_font(u8 char_width = 8, u8 line_height = 12, u16 glyph_w = 6,
                                      u16 glyph_h = 10) {
    FntFile f;
    f.first = 32;
    f.last = 126;
    f.char_width = char_width;
    f.line_height = line_height;
    f.width = static_cast<u16>((glyph_w + 1) * 95);
    f.height = static_cast<u16>(glyph_h + 2);
    for (int c = 32; c <= 126; ++c) {
        FntGlyphRecord g;
        g.x = static_cast<u16>((c - 32) * (glyph_w + 1));
        g.y = 0;
        g.w = glyph_w;
        g.h = glyph_h;
        g.top = 1;
        g.left = 1;
        g.right = 1;
        f.glyphs.push_back(g);
    }
    f.bitmap.assign(static_cast<size_t>(f.width) * f.height, 0);
    for (size_t i = 0; i < f.bitmap.size(); i += 3) f.bitmap[i] = static_cast<u8>(1 + i % 255);
    cByteWriter w;
    write_fnt(w, f);
    return w.data();
}

// The toolkit's globals back at their start-up values; every headless game runs this last
// (first of the resets) when it ends.
inline void reset_gui_globals() {
    destroy_root_window();
    free_window_messages();
    g_cursor = CursorGlobals{};
    reset_caret();
    g_text_escape = TextEscapeState{};
    g_gui_services = {};
}
inline const bool g_gui_reset_registered = (add_headless_reset(reset_gui_globals), true);

class GuiTest : public ::testing::Test {
  protected:
    explicit GuiTest(i32 mode_w = 800, i32 mode_h = 600) : game(mode_w, mode_h) {
        create_root_window();
        Rect full{0, 0, 800, 600};
        g_root_window->set_rect(&full);
        reset_caret();
        g_cursor = CursorGlobals{};
        g_text_escape = TextEscapeState{};
        // The platform reports pointer moves in display pixels.
        app->on_pointer = [this](i32 x, i32 y) {
            mouse_moved(x * display->mode_width / 800, y * display->mode_height / 600);
        };
    }

    cHeadlessGame game;
    TempDir& dir = game.dir;
    FakeClock& clock = game.clock;
    std::unique_ptr<cFakeApplication>& app = game.app;
    std::unique_ptr<cRecordingDisplay>& display = game.display;
};
