// The window tree: construction, z-ordered children, screen rectangles, drawing, hit testing
// and the default message handling; the root window.
#include "gui/window.h"

#include "engine/platform/application.h"
#include "engine/platform/timer.h"
#include "engine/render/display.h"
#include "gui/dispatch.h"

// Keeps the tree of windows linked and their screen rectangles in step with it. A change of
// position or parent ends in update_screen_rect, and drawing and hit testing read the result.
// Children are linked front first, so a hit test walks forward while drawing recurses to the end
// of the chain before it paints. The destructor takes a window out of the tree and clears the
// focus, capture and hover pointers, timers and queued events that still refer to it.
cWindow* g_root_window = nullptr;

namespace {

// Events still queued for a window that is going away: a GWM_END_LOOP must still end its loop
// (the loop acts on it whatever its target), so it is kept and only its delivery is turned to
// the root window, which ignores it; anything else becomes message 0 to the root, a no-op.
void neutralise_queued_events(cWindow* w) {
    if (!g_app || g_app->head < 0) return;
    uintptr_t me = reinterpret_cast<uintptr_t>(w);
    // Zero when w is the root itself or when there is no root, which selects the untargeted branch
    // below.
    uintptr_t root = w == g_root_window ? 0 : reinterpret_cast<uintptr_t>(g_root_window);
    int n = g_app->queued_count();
    for (int i = 0; i < n; ++i) {
        // The ring wraps: with head on the last slot, the second event is in slot 0.
        AppEvent& e = g_app->ring[(g_app->head + i) % APP_RING_SIZE];
        if (e.target != me) continue;
        if (root == 0) {
            // Without a root there is nobody to hand it to; an untargeted message 0 reaches
            // the focus window at most, which ignores it.
            e.target = 0;
            if (e.message != GWM_END_LOOP) e.message = 0;
            continue;
        }
        e.target = root;
        if (e.message != GWM_END_LOOP) {
            e.message = 0;
            e.param1 = e.param2 = 0;
        }
    }
}
} // namespace

cWindow::cWindow(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_, Vector3 text,
                 Vector3 back) {
    if (!g_window_messages) load_window_messages();
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    id = id_;
    style = style_;
    text_colour = text;
    back_colour = back;
    // z_layer is still 0 at this point, so the window is placed as layer 0; a layer set later
    // takes effect only when the window is added again, for instance by raise.
    if (parent_window)
        parent_window->add_child(this);
    else if (g_root_window)
        g_root_window->add_child(this);
    // Needed for a window that found no parent; add_child has already done this for the others
    // through set_parent.
    update_screen_rect();
}

cWindow::cWindow() = default;

cWindow::~cWindow() {
    release_focus();
    // Hands the capture back to whoever held it before; without a saved window the fallback
    // further down gives it to the root.
    if (saved_capture && g_capture_window == this) {
        g_capture_window = saved_capture;
        saved_capture = nullptr;
    }
    if (parent) parent->remove_child(this);
    if (g_hover_window == this) g_hover_window = nullptr;
    while (first_child) delete first_child; // each child unlinks itself
    // Safety nets: nothing may reach this window any more.
    std::erase(g_focus_stack, this);
    if (g_focus_window == this) g_focus_window = nullptr;
    if (g_capture_window == this) g_capture_window = g_root_window == this ? nullptr : g_root_window;
    remove_timers(reinterpret_cast<uintptr_t>(this));
    neutralise_queued_events(this);
    // Comes last, because the capture fallback and the event clean-up above still compare against
    // the root.
    if (g_root_window == this) g_root_window = nullptr;
}

intptr_t cWindow::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_ENABLE:
            style &= ~GWS_DISABLED;
            return 1;
        case GWM_DISABLE:
            style |= GWS_DISABLED;
            return 1;
        case GWM_SHOW:
            if (p1)
                style &= ~GWS_HIDDEN;
            else
                style |= GWS_HIDDEN;
            return 0;
        case GWM_MOVE:
            x = static_cast<i32>(p1);
            y = static_cast<i32>(p2);
            update_screen_rect();
            return 1;
        case GWM_SIZE:
            w = static_cast<i32>(p1);
            h = static_cast<i32>(p2);
            update_screen_rect();
            return 1;
        default:
            break;
    }
    // The frontmost child under the point gets the message and its answer is final, even when it
    // is 0; siblings behind it are not asked.
    if (is_pointer_message(msg)) {
        for (cWindow* c = first_child; c; c = c->next_sibling)
            if (c->contains_point(static_cast<i32>(p1), static_cast<i32>(p2)))
                return c->handle_message(msg, p1, p2);
    }
    return 0;
}

void cWindow::draw() {
    // The rest of the chain lies behind this window, so it is painted first and this window covers
    // it.
    if (next_sibling) next_sibling->draw();
    if (!g_display) return;
    g_display->set_viewport(&screen_rect);
    g_display->push_clip(&screen_rect);
    draw_self();
    // Starts the whole chain of children while this window's clip is still pushed, which keeps
    // them inside its rectangle.
    if (first_child) first_child->draw();
    g_display->pop_clip();
}

void cWindow::draw_self() {
    if (!g_display) return;
    g_display->clear();
    g_display->fill_rect(&screen_rect, &back_colour);
    if (!(style & GWS_NOFRAME)) g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, 0);
}

void cWindow::update(u32 dt_ms) {
    if (next_sibling) next_sibling->update(dt_ms);
    if (first_child) first_child->update(dt_ms);
}

void cWindow::add_child(cWindow* child) {
    // A window can hang in one chain only, so it leaves the old one before its sibling links are
    // rewritten.
    if (child->parent) child->parent->remove_child(child);
    child->set_parent(this);
    if (!first_child) {
        first_child = child;
        child->prev_sibling = child->next_sibling = nullptr;
        return;
    }
    // On equal layers the newcomer goes in front, which is what raise relies on.
    if (child->z_layer >= first_child->z_layer) {
        child->prev_sibling = nullptr;
        child->next_sibling = first_child;
        first_child->prev_sibling = child;
        first_child = child;
        return;
    }
    cWindow* c = first_child;
    cWindow* last = nullptr;
    // Looks for the first sibling not above the child's layer. With layers 5, 3, 0 and a new 3, it
    // stops at the old 3 and gives 5, new 3, old 3, 0. A new -1 runs off the end, with last on the
    // 0.
    for (; c; c = c->next_sibling) {
        if (c->z_layer <= child->z_layer) break;
        last = c;
    }
    if (c) { // in front of c (c is never the first child here)
        child->next_sibling = c;
        child->prev_sibling = c->prev_sibling;
        c->prev_sibling->next_sibling = child;
        c->prev_sibling = child;
    } else { // at the end
        child->prev_sibling = last;
        child->next_sibling = nullptr;
        last->next_sibling = child;
    }
}

// Only unlinks; the caller keeps the child and must delete it or add it elsewhere. The child's
// screen rectangle is then computed from origin 0, 0.
void cWindow::remove_child(cWindow* child) {
    if (child->prev_sibling) child->prev_sibling->next_sibling = child->next_sibling;
    if (child->next_sibling) child->next_sibling->prev_sibling = child->prev_sibling;
    if (first_child == child) first_child = child->next_sibling;
    child->prev_sibling = child->next_sibling = nullptr;
    child->set_parent(nullptr);
}

const char* cWindow::type_name() {
    return "WINDOW";
}

// The right and bottom edges are outside: a window at screen x 10 with width 20 covers 10 to 29.
bool cWindow::contains_point(i32 px, i32 py) {
    return px >= screen_rect.left && px < screen_rect.right && py >= screen_rect.top &&
           py < screen_rect.bottom;
}

// Children are tried front first, and only when the point is inside this window, so a part of a
// child that sticks out of its parent is not found.
cWindow* cWindow::window_at(i32 px, i32 py) {
    if ((style & GWS_HIDDEN) || !contains_point(px, py)) return nullptr;
    for (cWindow* c = first_child; c; c = c->next_sibling) {
        cWindow* hit = c->window_at(px, py);
        if (hit && !(hit->style & GWS_HIDDEN)) return hit;
    }
    return this;
}

void cWindow::set_parent(cWindow* p) {
    parent = p;
    update_screen_rect();
}

void cWindow::set_rect(const Rect* r) {
    x = r->left;
    y = r->top;
    w = r->right - r->left;
    h = r->bottom - r->top;
    update_screen_rect();
}

// Overwrites the result only: x, y, w, h and the children keep their values, and the next
// update_screen_rect replaces this rectangle again.
void cWindow::set_screen_rect(const Rect* r) {
    screen_rect = *r;
}

u32 cWindow::hotkey() {
    return hotkey_char;
}

void cWindow::update_screen_rect() {
    i32 ox = parent ? parent->screen_rect.left : 0;
    i32 oy = parent ? parent->screen_rect.top : 0;
    // With the parent's corner at 100, 50, a child at 10, 20 sized 30 by 40 gets 110, 70, 140,
    // 110. This must be set before the loop, as the children read it.
    screen_rect = Rect{ox + x, oy + y, ox + x + w, oy + y + h};
    for (cWindow* c = first_child; c; c = c->next_sibling) c->update_screen_rect();
}

void cWindow::raise() {
    if (!parent) return;
    // Kept in a local because remove_child clears parent.
    cWindow* p = parent;
    p->remove_child(this);
    p->add_child(this);
}

// Pass null to start and the previous result to go on; that window must still be linked at the
// time of the call.
cWindow* cWindow::next_modeless_child(cWindow* after) {
    for (cWindow* c = after ? after->next_sibling : first_child; c; c = c->next_sibling)
        if (c->style & GWS_MODELESS) return c;
    return nullptr;
}

// A window that already holds a saved capture does nothing here, so a repeated take cannot
// overwrite the window to return to.
void cWindow::take_capture() {
    if (saved_capture) return;
    saved_capture = g_capture_window;
    g_capture_window = this;
}

void cWindow::release_capture() {
    // When another window has taken the capture since, nothing changes and the saved window is
    // kept.
    if (g_capture_window != this) return;
    g_capture_window = saved_capture;
    saved_capture = nullptr;
}
