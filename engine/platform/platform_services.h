// What the platform library asks of the libraries above it: deleting and resuming the display
// (the render library), the pointer's position for the animated cursor, and deleting the
// tooltip and the animated cursor the application object holds (the GUI).
//
// Calls upward go through one record of function pointers per library, <folder>/<lib>_services.h
// (see docs/seams.md): every member is null until the higher library fills it at start-up, and
// callers go through the platform_ call of each member, which gives the default stated beside it. Tests
// install fakes and restore the record afterwards (tests/support/services_guard.h).
#pragma once

#include "engine/platform/types.h"

class cTooltip;
class cCursorAnim;

struct PlatformServices {
    // Deletes the display (the quit path and the end of main). Null: nothing to delete.
    void (*delete_display)();
    // Brings the display back after reactivation; false when it cannot draw again. Null: true.
    bool (*resume_display)();
    // Each pointer position in display pixels, before it is queued. Null: nobody is told.
    void (*mouse_moved)(i32 x, i32 y);
    // Delete the tooltip / the animated cursor the application object owns. Null: the object
    // is dropped without being deleted (nothing made one).
    void (*delete_tooltip)(cTooltip* tooltip);
    void (*delete_cursor_anim)(cCursorAnim* cursor);
};

extern PlatformServices g_platform_services;

inline void platform_delete_display() {
    if (g_platform_services.delete_display) g_platform_services.delete_display();
}
inline bool platform_resume_display() {
    return !g_platform_services.resume_display || g_platform_services.resume_display();
}
inline void platform_mouse_moved(i32 x, i32 y) {
    if (g_platform_services.mouse_moved) g_platform_services.mouse_moved(x, y);
}
inline void platform_delete_tooltip(cTooltip* tooltip) {
    if (g_platform_services.delete_tooltip) g_platform_services.delete_tooltip(tooltip);
}
inline void platform_delete_cursor_anim(cCursorAnim* cursor) {
    if (g_platform_services.delete_cursor_anim) g_platform_services.delete_cursor_anim(cursor);
}
