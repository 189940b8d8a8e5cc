// The root window, built explicitly at start-up, and the toolkit's connections to the
// application object.
#include "engine/platform/application.h"
#include "engine/platform/platform_services.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/drop_down.h"
#include "gui/scroll_bar.h"
#include "gui/tooltip.h"

namespace {
void delete_tooltip(cTooltip* t) {
    delete t;
}
void delete_cursor_anim(cCursorAnim* a) {
    delete a;
}
} // namespace

cWindow* create_root_window() {
    if (g_root_window) return g_root_window;
    g_platform_services.delete_tooltip = delete_tooltip;
    g_platform_services.delete_cursor_anim = delete_cursor_anim;
    g_platform_services.mouse_moved = mouse_moved;
    cWindow* root = new cWindow(nullptr, 0, 0, 0, 640, 480, 0, Vector3(0, 0, 0), Vector3(0, 0, 0));
    g_root_window = root;
    g_capture_window = root; // the root stands for no capture
    return root;
}

void destroy_root_window() {
    delete g_root_window; // clears g_root_window
    // The pictures the toolkit's controls share go with the last of them.
    free_scroll_bar_textures();
    free_drop_down_arrow();
    g_capture_window = nullptr;
    g_focus_window = nullptr;
    g_hover_window = nullptr;
    g_focus_stack.clear();
}
