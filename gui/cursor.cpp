// The mouse cursor and the animated cursor.
#include "gui/cursor.h"

#include "engine/platform/application.h"
#include "engine/platform/rect.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/tooltip.h"

// Holds the cursor's picture, hotspot and position, and draws it with the tooltip on top.
// init_mouse_cursor has to succeed first: without a default texture the calls that set, reset or
// restore the picture do nothing. An animated cursor feeds its frames through set_mouse_cursor
// just before each draw.
CursorGlobals g_cursor;

namespace {
// Clearing shown stops draw_mouse_cursor, and the null default turns later picture changes into
// no-ops.
void delete_default_cursor() {
    delete g_cursor.default_texture;
    g_cursor.default_texture = nullptr;
    g_cursor.texture = nullptr;
    g_cursor.shown = 0;
}
} // namespace

bool init_mouse_cursor() {
    if (!g_display) return false;
    cTexture* t = g_display->load_texture("MOUSE.TEX", 0, TEX_FORCE_ALPHA);
    if (!t) return false;
    // The old default goes only after the new one has loaded, so a failed load leaves the cursor
    // as it was.
    delete g_cursor.default_texture;
    g_cursor.default_texture = g_cursor.texture = t;
    g_cursor.src_x = g_cursor.src_y = 0;
    g_cursor.width = g_cursor.height = 32;
    g_cursor.shown = 1;
    if (g_app) g_app->add_exit_callback(delete_default_cursor);
    return true;
}

// The hotspot is kept; a picture that needs another one must call set_cursor_hotspot too.
void set_mouse_cursor(cTexture* texture, i32 src_x, i32 src_y, i32 w, i32 h) {
    if (!g_cursor.default_texture) return;
    g_cursor.texture = texture;
    g_cursor.src_x = src_x;
    g_cursor.src_y = src_y;
    g_cursor.width = w;
    g_cursor.height = h;
}

void reset_mouse_cursor() {
    if (!g_cursor.default_texture) return;
    g_cursor.texture = g_cursor.default_texture;
    g_cursor.hot_x = g_cursor.hot_y = 0;
    g_cursor.width = g_cursor.height = 32;
    g_cursor.src_x = g_cursor.src_y = 0;
}

void set_cursor_hotspot(i32 x, i32 y) {
    g_cursor.hot_x = x;
    g_cursor.hot_y = y;
}

void save_cursor_state(CursorState* out) {
    *out = CursorState{g_cursor.width, g_cursor.height, g_cursor.hot_x,  g_cursor.hot_y,
                       g_cursor.src_x, g_cursor.src_y,  g_cursor.texture};
}

void restore_cursor_state(const CursorState* in) {
    if (!g_cursor.default_texture) return;
    g_cursor.width = in->width;
    g_cursor.height = in->height;
    g_cursor.hot_x = in->hot_x;
    g_cursor.hot_y = in->hot_y;
    g_cursor.src_x = in->src_x;
    g_cursor.src_y = in->src_y;
    g_cursor.texture = in->texture;
}

void remove_tooltip() {
    if (!g_app || !g_app->tooltip) return;
    delete g_app->tooltip;
    g_app->tooltip = nullptr;
}

void mouse_moved(i32 x, i32 y) {
    if (x != g_cursor.x || y != g_cursor.y) remove_tooltip();
    g_cursor.x = x;
    g_cursor.y = y;
}

void draw_mouse_cursor(u32 dt_ms) {
    // Runs before the shown test, so the animation keeps its time even while the cursor isn't
    // drawn.
    if (g_app && g_app->cursor_anim) g_app->cursor_anim->update(dt_ms);
    if (!g_cursor.shown || !g_display) return;
    i32 x = g_cursor.x - g_cursor.hot_x, y = g_cursor.y - g_cursor.hot_y;
    // Leaves before scale_to_mode is changed, so the flag can't stay at 0; the tooltip is skipped
    // as well.
    if (x >= g_display->get_width() || y >= g_display->get_height()) return;
    g_display->scale_to_mode = 0; // mode pixels
    Rect r{x, y, x + g_cursor.width, y + g_cursor.height};
    g_display->set_viewport(&r);
    Rect saved;
    // The clip is read and put back under the same scale_to_mode, around a clip of just the
    // cursor's rectangle.
    g_display->get_clip_rect(&saved);
    g_display->set_clip_rect(&r);
    if (g_cursor.texture)
        g_display->draw_sprite(g_cursor.texture, x, y, g_cursor.width, g_cursor.height, g_cursor.src_x,
                               g_cursor.src_y, 1);
    g_display->set_clip_rect(&saved);
    // Logical scaling has to be back before the tooltip draws.
    g_display->scale_to_mode = 1;
    if (g_app && g_app->tooltip) g_app->tooltip->draw();
}

// Advances at most one frame per call, however long dt_ms is, and returns true when it did. After
// a step current_frame is the frame to show next, not the one on screen.
bool cCursorAnim::update(u32 dt_ms) {
    if (current_anim < 0 || current_anim >= anim_count || !frame_counts || !frames) return false;
    time_left -= static_cast<i32>(dt_ms);
    if (time_left >= 0) return false;
    i32 count = frame_counts[current_anim];
    if (count <= 0) return false;
    if (current_frame < 0 || current_frame >= count) current_frame = 0;
    const Frame& f = frames[current_anim][current_frame];
    // With 10 ms left and a step of 30, time_left is -20; a 100 ms frame then stays for 80.
    time_left += static_cast<i32>(f.duration_ms); // the overshoot is carried
    // A frame with a bad texture index keeps the previous picture but still takes up its duration.
    if (f.texture < static_cast<u32>(texture_count) && textures && textures[f.texture]) {
        cTexture* t = textures[f.texture];
        set_mouse_cursor(t, 0, 0, static_cast<i32>(t->get_width()), static_cast<i32>(t->get_height()));
    }
    current_frame = (current_frame + 1) % count;
    return true;
}

void cCursorAnim::clear() {
    if (textures)
        for (i32 i = 0; i < texture_count; ++i) delete textures[i];
    delete[] textures;
    textures = nullptr;
    if (frames)
        for (i32 i = 0; i < anim_count; ++i) delete[] frames[i];
    delete[] frames;
    frames = nullptr;
    delete[] frame_counts;
    frame_counts = nullptr;
    // Zeroed only now because the loops above need the counts; a second clear finds null pointers
    // and does nothing.
    texture_count = anim_count = 0;
    current_anim = current_frame = -1;
}
