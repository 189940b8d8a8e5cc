// The SDL main window and the letterbox mapping of pointer positions.
#include "engine/platform/host/window.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {
SDL_Window* g_window = nullptr;
i32 g_mode_w = 0, g_mode_h = 0;

// Floor division, so positions left of or above the image stay negative.
i32 floor_div(i64 a, i64 b) {
    i64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<i32>(q);
}

HostRect current_image() {
    int ww = 0, wh = 0;
    if (g_window) SDL_GetWindowSize(g_window, &ww, &wh);
    return host_letterbox(ww, wh, g_mode_w, g_mode_h);
}

bool want_windowed() {
    const char* v = std::getenv("QV_WINDOWED");
    return v && std::strcmp(v, "1") == 0;
}
} // namespace

SDL_Window* create_main_window(i32 mode_width, i32 mode_height) {
    if (g_window) return g_window;
    // Windows-like double clicks: 500 ms, a few pixels.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    // Full screen must not minimise when another window takes the focus: focus loss suspends
    // drawing through the activation logic instead.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        cLog::printf(g_app ? g_app->log : nullptr, "Failed to start SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = mode_width, h = mode_height;
    SDL_DisplayMode desktop;
    if (!want_windowed() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        // Full screen is asked of the window manager; without one (a bare X server) the request
        // changes nothing, so the window is made borderless and desktop-sized at (0, 0) as well.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        x = y = 0;
        w = desktop.w;
        h = desktop.h;
    }
    g_window = SDL_CreateWindow(g_app_title ? g_app_title : "", x, y, w, h, flags);
    if (!g_window) {
        cLog::printf(g_app ? g_app->log : nullptr, "Failed to create the main window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_StopTextInput();         // characters come from the fixed US table, never from text input
    SDL_ShowCursor(SDL_DISABLE); // the game draws its own pointer
    return g_window;
}

SDL_Window* host_main_window() {
    return g_window;
}

void host_destroy_main_window() {
    if (g_window) {
        SDL_CaptureMouse(SDL_FALSE);
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void host_set_mode_size(i32 width, i32 height) {
    if (width <= 0 || height <= 0) width = height = 0;
    g_mode_w = width;
    g_mode_h = height;
}

bool host_get_mode_size(i32* width, i32* height) {
    if (width) *width = g_mode_w;
    if (height) *height = g_mode_h;
    return g_mode_w > 0;
}

HostRect host_letterbox(i32 window_w, i32 window_h, i32 mode_w, i32 mode_h) {
    if (window_w <= 0 || window_h <= 0 || mode_w <= 0 || mode_h <= 0) return {0, 0, mode_w, mode_h};
    // Compare window_w / mode_w with window_h / mode_h without rounding.
    i64 w, h;
    if (i64(window_w) * mode_h <= i64(window_h) * mode_w) {
        w = window_w;
        h = (i64(mode_h) * window_w + mode_w / 2) / mode_w;
    } else {
        h = window_h;
        w = (i64(mode_w) * window_h + mode_h / 2) / mode_h;
    }
    return {static_cast<i32>((window_w - w) / 2), static_cast<i32>((window_h - h) / 2), static_cast<i32>(w),
            static_cast<i32>(h)};
}

void host_window_to_mode(const HostRect& image, i32 mode_w, i32 mode_h, i32 wx, i32 wy, i32* mx, i32* my) {
    if (image.w <= 0 || image.h <= 0) {
        *mx = wx;
        *my = wy;
        return;
    }
    // The mode pixel under the window pixel's centre.
    *mx = floor_div((2 * i64(wx - image.x) + 1) * mode_w, 2 * i64(image.w));
    *my = floor_div((2 * i64(wy - image.y) + 1) * mode_h, 2 * i64(image.h));
}

void host_mode_to_window(const HostRect& image, i32 mode_w, i32 mode_h, i32 mx, i32 my, i32* wx, i32* wy) {
    if (mode_w <= 0 || mode_h <= 0) {
        *wx = mx;
        *wy = my;
        return;
    }
    // The window pixel under the mode pixel's centre, so that mapping back lands on it again.
    *wx = image.x + floor_div((2 * i64(mx) + 1) * image.w, 2 * i64(mode_w));
    *wy = image.y + floor_div((2 * i64(my) + 1) * image.h, 2 * i64(mode_h));
}

void host_event_to_mode(i32 wx, i32 wy, i32* x, i32* y) {
    if (g_mode_w <= 0) {
        *x = wx;
        *y = wy;
        return;
    }
    host_window_to_mode(current_image(), g_mode_w, g_mode_h, wx, wy, x, y);
}

void host_pointer_in_mode(i32* x, i32* y) {
    int wx = 0, wy = 0;
    if (g_window) SDL_GetMouseState(&wx, &wy);
    host_event_to_mode(wx, wy, x, y);
}

void host_warp_pointer(i32 x, i32 y) {
    if (!g_window) return;
    i32 wx = x, wy = y;
    if (g_mode_w > 0) host_mode_to_window(current_image(), g_mode_w, g_mode_h, x, y, &wx, &wy);
    SDL_WarpMouseInWindow(g_window, wx, wy);
}

void host_capture_pointer(bool on) {
    if (g_window) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}
