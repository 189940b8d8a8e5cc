// The window: base class of everything on the screen. Windows form one tree under the root
// window; each has a rectangle relative to its parent (logical screen pixels) and the screen
// rectangle that follows from it, children ordered by z layer (front first), style bits and
// four colours.
#pragma once

#include "engine/platform/colour.h"
#include "engine/platform/maths.h"
#include "engine/platform/rect.h"
#include "gui/gui_messages.h"

class cWindow {
  public:
    // Joins the tree under parent, or under the root window when parent is null (except the
    // root itself). The first window ever built loads the engine texts.
    cWindow(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
            Vector3 back_colour);
    // A window in no tree, with default fields.
    cWindow();
    // Gives up the focus and the capture, leaves the parent, forgets the hover, deletes the
    // children; also removes the timers and neutralises the queued events aimed at it.
    virtual ~cWindow();
    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;

    // Non-zero when the message was handled or there is a value to answer.
    virtual intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2);
    // Draws the next sibling (and the rest of the chain) first, then this window clipped to its
    // screen rectangle with its children in front.
    virtual void draw();
    // Background and bevel.
    virtual void draw_self();
    // Passes the elapsed time to the next sibling, then to the first child.
    virtual void update(u32 dt_ms);
    virtual void add_child(cWindow* child);
    virtual void remove_child(cWindow* child);
    virtual const char* type_name();
    virtual bool contains_point(i32 x, i32 y);
    // The deepest visible window at the point; null when hidden or outside.
    virtual cWindow* window_at(i32 x, i32 y);
    virtual void set_parent(cWindow* parent);
    virtual void set_rect(const Rect* r);
    virtual void set_screen_rect(const Rect* r);
    virtual u32 hotkey();

    void update_screen_rect();
    // In front of every sibling of its own z layer.
    void raise();
    cWindow* next_modeless_child(cWindow* after);
    i32 get_width() const { return w; }
    i32 get_height() const { return h; }
    i32 get_id() const { return id; }
    void set_text_colour(f32 r, f32 g, f32 b) { text_colour = Vector3(r, g, b); }

    // Focus (gui/dispatch.cpp).
    cWindow* release_focus();
    void push_focus_stack();
    void pop_focus_stack();

    // The capture protocol: take saves the current capture window and becomes it (when it holds
    // none yet); release gives the saved one back when this window is the capture window.
    void take_capture();
    void release_capture();

    cWindow* parent = nullptr;
    cWindow* first_child = nullptr;
    cWindow* next_sibling = nullptr;
    cWindow* prev_sibling = nullptr;
    i32 id = 0;
    u32 style = 0;
    u32 hotkey_char = 0;
    cWindow* saved_capture = nullptr;
    i32 x = 0, y = 0, w = 0, h = 0; // relative to the parent's screen origin
    Rect screen_rect;
    i32 z_layer = 0;
    Vector3 text_colour;
    Vector3 back_colour;
    Vector3 light_colour = g_colour_light;
    Vector3 dark_colour = g_colour_dark;
};

// The root of the tree, parent of every top-level window; null until create_root_window.
extern cWindow* g_root_window;

// Builds the root window (640x480 until the game sets the logical screen), makes it the
// capture window (standing for none) and connects the toolkit to the application object
// (tooltip and animated-cursor deleters, the pointer hook). Call once at start-up.
cWindow* create_root_window();
// Deletes the root window and with it the whole tree.
void destroy_root_window();
