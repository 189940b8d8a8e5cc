// The main window over SDL2 and the mapping between window pixels and the display mode's pixels.
// The display makes its OpenGL context on host_main_window() and presents its mode-sized image
// letterboxed by host_letterbox, which the pointer mapping here inverts.
#pragma once

#include "engine/platform/types.h"

struct SDL_Window;

// Creates the main window once (later calls answer the same window): titled with g_app_title,
// OpenGL-capable, desktop full screen, or a centred mode-sized window when the environment sets
// QV_WINDOWED=1 (development). Hides the system pointer and switches SDL text input off.
// Null, with the reason in the log, when SDL cannot open a window.
SDL_Window* create_main_window(i32 mode_width, i32 mode_height);
SDL_Window* host_main_window();
// Destroys the window and shuts SDL's video down (the end of the quit path and of main).
void host_destroy_main_window();

// The display mode's size, set by the display once it exists; (0, 0) while there is none, and
// then pointer positions are window pixels bounded by 640x480.
void host_set_mode_size(i32 width, i32 height);
bool host_get_mode_size(i32* width, i32* height); // false while no display exists

struct HostRect {
    i32 x, y, w, h;
};
// Where a mode-sized image goes in a window of this size: scaled to fit, aspect kept, centred.
HostRect host_letterbox(i32 window_w, i32 window_h, i32 mode_w, i32 mode_h);
// Window pixels to mode pixels and back through the letterbox; positions outside the image
// map outside [0, mode) (callers clamp).
void host_window_to_mode(const HostRect& image, i32 mode_w, i32 mode_h, i32 wx, i32 wy, i32* mx, i32* my);
void host_mode_to_window(const HostRect& image, i32 mode_w, i32 mode_h, i32 mx, i32 my, i32* wx, i32* wy);

// The pointer in mode pixels (window pixels while no display exists), unclamped.
void host_pointer_in_mode(i32* x, i32* y);
// Converts a window-pixel position of an SDL event to mode pixels likewise.
void host_event_to_mode(i32 wx, i32 wy, i32* x, i32* y);
// Moves the system pointer to a position in mode pixels (window pixels while no display).
void host_warp_pointer(i32 x, i32 y);
// Mouse capture: events keep coming while a button is held outside the window.
void host_capture_pointer(bool on);
