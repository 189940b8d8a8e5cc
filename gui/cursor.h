// The mouse cursor the program draws itself, last in every pass, at the pointer position in
// display pixels minus a hotspot; the tooltip shown below it; the animated cursor.
#pragma once

#include "engine/platform/types.h"

class cTexture;
class cFont;

struct CursorGlobals {
    cTexture* texture = nullptr;         // current picture, borrowed
    cTexture* default_texture = nullptr; // "MOUSE.TEX", owned
    i32 width = 32, height = 32;         // drawn size
    i32 src_x = 0, src_y = 0;            // picture's position in its texture
    u32 shown = 0;                       // 1 once the default cursor is loaded
    i32 x = 0, y = 0;                    // pointer, display pixels
    i32 hot_x = 0, hot_y = 0;
};
extern CursorGlobals g_cursor;

struct CursorState {
    i32 width, height, hot_x, hot_y, src_x, src_y;
    cTexture* texture;
};

bool init_mouse_cursor();
void set_mouse_cursor(cTexture* texture, i32 src_x, i32 src_y, i32 w, i32 h);
void reset_mouse_cursor();
void set_cursor_hotspot(i32 x, i32 y);
void save_cursor_state(CursorState* out);
void restore_cursor_state(const CursorState* in);
// The platform layer reports every pointer message here (display pixels); a changed position
// removes the tooltip.
void mouse_moved(i32 x, i32 y);
void draw_mouse_cursor(u32 dt_ms);
// Deletes the application's tooltip, if any.
void remove_tooltip();

class cCursorAnim {
  public:
    ~cCursorAnim() { clear(); }
    bool update(u32 dt_ms);
    void clear();

    struct Frame {
        u32 texture; // index into textures
        u32 duration_ms;
    };
    i32 texture_count = 0;
    i32 anim_count = 0;
    i32 current_anim = -1;
    i32 current_frame = -1;
    i32 time_left = 0;             // ms
    cTexture** textures = nullptr; // owned array of owned textures
    i32* frame_counts = nullptr;   // one per animation
    Frame** frames = nullptr;      // one owned table per animation
};
