// Message routing: target, capture, hover and focus tracking between top-level windows, and
// the focus operations with the stack of running modal dialogs; the engine texts.
#include "gui/dispatch.h"

#include "engine/platform/string_table.h"

#include <algorithm>

// Routes a message to one receiver. dispatch_gui_message tries the explicit target, then the
// capture window; failing both, a pointer message first passes through track_pointer, which may
// move hover and focus, before deliver_to_focus picks the receiver. The globals below are the
// shared state, and a handler may change them in the middle of a call. Each focus change sends
// GWM_KILLFOCUS to the old window and GWM_SETFOCUS to the new one, each naming the other.
// release_focus finds the next window on the stack that push_focus_stack and pop_focus_stack keep.
cWindow* g_focus_window = nullptr;
cWindow* g_capture_window = nullptr;
cWindow* g_hover_window = nullptr;
std::vector<cWindow*> g_focus_stack;
u32 g_gui_frame_time = 0;
cStringTable* g_window_messages = nullptr;

namespace {
bool has_capture() {
    return g_capture_window && g_capture_window != g_root_window;
}

bool is_button_down(u32 msg) {
    return msg == GWM_LBUTTONDOWN || msg == GWM_RBUTTONDOWN || msg == GWM_MBUTTONDOWN;
}

intptr_t as_param(cWindow* w) {
    return reinterpret_cast<intptr_t>(w);
}

// Hover and focus for a pointer message nobody captured (the routing step between capture and
// the focus window).
void track_pointer(u32 msg, intptr_t p1, intptr_t p2) {
    if (!g_root_window) return;
    i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
    // The hit may be a control or take no input, so the loop climbs to the nearest ancestor that
    // is neither; w may end null.
    cWindow* w = g_root_window->window_at(px, py);
    while (w && (w->style & (GWS_CONTROL | GWS_NOINPUT))) w = w->parent;

    cWindow* old_hover = g_hover_window;
    if (w != old_hover && old_hover) old_hover->handle_message(GWM_MOUSELEAVE, p1, p2);
    g_hover_window = w;
    // Over the root window or nothing, the focus stays where it is and no GWM_MOUSEENTER is sent.
    if (!w || w == g_root_window) return;

    cWindow* focus = g_focus_window;
    u32 focus_style = focus ? focus->style : 0;
    bool move = false;
    // A modal focus window keeps the focus. Otherwise a button press moves it, and mere motion
    // does so only when the old or the new window is modeless.
    if (!(focus_style & GWS_MODAL) && w != focus) {
        if (is_button_down(msg))
            move = true;
        else
            move = (w->style & GWS_MODELESS) || (focus_style & GWS_MODELESS);
    }
    if (move && g_focus_window) g_focus_window->handle_message(GWM_KILLFOCUS, as_param(w), 0);
    if (w != old_hover) w->handle_message(GWM_MOUSEENTER, p1, p2);
    // Read again, because the handlers called since the first read may have moved the focus
    // themselves.
    if (move && w != g_focus_window) {
        cWindow* old = g_focus_window;
        w->handle_message(GWM_SETFOCUS, as_param(old), 0);
        g_focus_window = w;
    }
}
} // namespace

intptr_t deliver_to_focus(cWindow* target, u32 msg, intptr_t p1, intptr_t p2) {
    // Here the capture window beats an explicit target, the reverse of dispatch_gui_message.
    if (has_capture()) return g_capture_window->handle_message(msg, p1, p2);
    if (target) return target->handle_message(msg, p1, p2);
    if (g_focus_window) return g_focus_window->handle_message(msg, p1, p2);
    return 0;
}

intptr_t dispatch_gui_message(cWindow* target, u32 msg, intptr_t p1, intptr_t p2) {
    if (target) return target->handle_message(msg, p1, p2);
    if (has_capture()) return g_capture_window->handle_message(msg, p1, p2);
    if (is_pointer_message(msg)) track_pointer(msg, p1, p2);
    // Capture is checked once more in there, since a handler run by track_pointer may have taken
    // it.
    return deliver_to_focus(nullptr, msg, p1, p2);
}

cWindow* set_focus_window(cWindow* w) {
    cWindow* old = g_focus_window;
    // Set before either message goes out, so both handlers already see the new focus window.
    g_focus_window = w;
    if (old) old->handle_message(GWM_KILLFOCUS, as_param(w), 0);
    w->handle_message(GWM_SETFOCUS, as_param(old), 0);
    return old;
}

cWindow* cWindow::release_focus() {
    if (g_focus_window != this) return g_focus_window;
    cWindow* next = g_root_window;
    // The top of the stack, skipping this window should it still be on it.
    for (auto it = g_focus_stack.rbegin(); it != g_focus_stack.rend(); ++it)
        if (*it != this) {
            next = *it;
            break;
        }
    if (next == this) next = nullptr; // the root window itself going away
    g_focus_window = next;
    handle_message(GWM_KILLFOCUS, as_param(next), 0);
    if (next) next->handle_message(GWM_SETFOCUS, as_param(this), 0);
    return g_focus_window;
}

void cWindow::push_focus_stack() {
    g_focus_stack.push_back(this);
}

void cWindow::pop_focus_stack() {
    // Searches from the top, so a window pushed twice loses its newest entry: [A, B, A] becomes
    // [A, B]. A reverse iterator's base lies one element further on, hence the std::next before
    // erasing.
    auto it = std::find(g_focus_stack.rbegin(), g_focus_stack.rend(), this);
    if (it != g_focus_stack.rend()) g_focus_stack.erase(std::next(it).base());
}

void load_window_messages() {
    // A failed allocation leaves the pointer null, so a later call tries again.
    if (g_window_messages) return;
    g_window_messages = new (std::nothrow) cStringTable("win.res", "WindowMess");
}

void free_window_messages() {
    delete g_window_messages;
    g_window_messages = nullptr;
}

const char* window_message_text(u32 id) {
    if (!g_window_messages) return nullptr;
    return g_window_messages->get(static_cast<i32>(id));
}
