// Translation of SDL events into host events.
#include "engine/platform/host/events.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/host/keymap.h"
#include "engine/platform/host/window.h"

#include <SDL.h>

// Drains SDL's event queue one record at a time, turning each event the application cares about
// into a HostEvent and passing over the rest. Mouse buttons go through the message arithmetic
// below, keys through the set-1 table, and pointer positions through the window layer's conversion
// to mode pixels. A close request is pushed into the same queue, so it comes back in order behind
// events already waiting. The button numbering relies on down, up and double being consecutive:
// clicks 1, 2, 3, 4 give base, base + 2, base, base + 2.
u32 host_button_message(int sdl_button, bool down, int clicks) {
    u32 base;
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            base = GWM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            base = GWM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            base = GWM_MBUTTONDOWN;
            break;
        default:
            return 0;
    }
    if (!down) return base + 1;
    // The system reports down, up, double, up: every second click of a run is the double.
    return (clicks >= 2 && clicks % 2 == 0) ? base + 2 : base;
}

bool host_poll_event(HostEvent* out) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Built afresh for each SDL event, so fields a kind does not set keep their defaults, such
        // as width -1, and nothing leaks from a skipped event.
        HostEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.kind = HostEventKind::quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                HostScan s = host_set1_from_sdl(ev.key.keysym.scancode);
                // Here and below, continue resumes the outer while loop: the event is dropped and
                // the next one is tried.
                if (s.scan == 0) continue;
                e.kind = HostEventKind::key;
                e.scan = s.scan;
                e.extended = s.extended;
                e.down = ev.type == SDL_KEYDOWN;
                e.auto_repeat = ev.key.repeat != 0;
                break;
            }
            case SDL_MOUSEMOTION:
                e.kind = HostEventKind::mouse;
                e.message = GWM_MOUSEMOVE;
                host_event_to_mode(ev.motion.x, ev.motion.y, &e.x, &e.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.kind = HostEventKind::mouse;
                e.message =
                    host_button_message(ev.button.button, ev.type == SDL_MOUSEBUTTONDOWN, ev.button.clicks);
                if (e.message == 0) continue;
                host_event_to_mode(ev.button.x, ev.button.y, &e.x, &e.y);
                break;
            case SDL_MOUSEWHEEL: {
                // A purely horizontal scroll has y 0 and makes no message.
                if (ev.wheel.y == 0) continue;
                e.kind = HostEventKind::mouse;
                e.message = GWM_MOUSEWHEEL;
                // A flipped direction means SDL reports the opposite sign, so it is negated back:
                // y = 2 flipped becomes -2 notches and a wheel of -240.
                i32 notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                e.wheel = notches * 120;
                // The wheel event's own x and y are scroll amounts, so the pointer position is
                // asked for separately.
                host_pointer_in_mode(&e.x, &e.y);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        e.kind = HostEventKind::focus;
                        e.active = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        e.kind = HostEventKind::minimised;
                        e.width = 0;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        e.kind = ev.window.event == SDL_WINDOWEVENT_RESTORED ? HostEventKind::restored
                                                                             : HostEventKind::resized;
                        // The width stays 0 when there is no main window to measure.
                        int w = 0, h = 0;
                        if (SDL_Window* win = host_main_window()) SDL_GetWindowSize(win, &w, &h);
                        e.width = w;
                        break;
                    }
                    case SDL_WINDOWEVENT_EXPOSED:
                        e.kind = HostEventKind::exposed;
                        break;
                    case SDL_WINDOWEVENT_CLOSE: {
                        // Closing the main window ends the program even when SDL has other
                        // windows open (and so sends no quit event of its own).
                        SDL_Window* win = host_main_window();
                        if (!win || ev.window.windowID != SDL_GetWindowID(win)) continue;
                        e.kind = HostEventKind::quit;
                        break;
                    }
                    default:
                        continue;
                }
                break;
            default:
                continue;
        }
        *out = e;
        // The caller's record is written just before this return, so a false result leaves it
        // untouched.
        return true;
    }
    return false;
}

// Nothing closes here: the quit event waits in the queue until host_poll_event reaches it. SDL
// copies the event, so the local may go out of scope.
void host_request_close() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
}
