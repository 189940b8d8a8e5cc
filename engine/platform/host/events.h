// SDL events as the records the application's pump consumes: keys by set-1 scan code, pointer
// messages in mode pixels, activation changes and the close request.
#pragma once

#include "engine/platform/types.h"

enum class HostEventKind : u8 {
    key,       // scan, extended, down, auto_repeat
    mouse,     // message (512..522), x, y in mode pixels (unclamped, may be negative), wheel
    focus,     // active: the window gained or lost the input focus
    minimised, // width 0
    restored,  // width = the window's width
    resized,   // width = the window's new width
    exposed,   // the window needs repainting
    quit,      // the window was closed
};

struct HostEvent {
    HostEventKind kind = HostEventKind::key;
    u8 scan = 0;
    bool extended = false;
    bool down = false;
    bool auto_repeat = false;
    u32 message = 0;
    i32 x = 0, y = 0;
    i32 wheel = 0; // signed, 120 per notch, positive away from the user
    bool active = false;
    i32 width = -1;
};

// The next pending event that matters to the game; false when none is left.
bool host_poll_event(HostEvent* out);

// Asks for the window to close, as the system's close command does (answered by a quit event).
void host_request_close();

// Mouse button message numbers: button 1 left, 2 middle, 3 right; double = the second click of a
// pair (the fourth of four, ...).
u32 host_button_message(int sdl_button, bool down, int clicks);
