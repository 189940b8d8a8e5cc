// Key translation, mouse handling, activation and the quit path of the platform application.
#include "engine/platform/win32_application.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/host/keymap.h"
#include "engine/platform/host/lock_state.h"
#include "engine/platform/host/window.h"
#include "engine/platform/platform_services.h"

#include <csignal>
#include <cstdio>
#include <new>

u32 g_pending_alt = 0;
RawKey g_saved_alt_message;
bool g_app_active = true;
bool g_app_size_ok = true;
bool g_app_suspended = false;
volatile std::sig_atomic_t g_quit_signal = 0;
Vector3 g_dialog_text_colour{1.0f, 1.0f, 1.0f};
Vector3 g_dialog_back_colour{0.1f, 0.1f, 0.1f};

namespace {
bool is_letter(u8 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit_or_point(u8 c) {
    return (c >= '0' && c <= '9') || c == '.';
}
// The system's Caps Lock and Num Lock states as modifier bits.
u32 system_lock_bits() {
    bool caps = false, num = false;
    host_lock_state(&caps, &num);
    return (caps ? MOD_CAPS : 0) | (num ? MOD_NUM : 0);
}
} // namespace

void create_application() {
    g_app = new (std::nothrow) cWin32Application();
}

cWin32Application::cWin32Application(const char* log_name) : cApplication(log_name) {
    // The system's millisecond clock already has 1 ms resolution: nothing to request.
    g_pending_alt = 0;
    read_lock_keys();
}

void cWin32Application::read_lock_keys() {
    modifiers = system_lock_bits();
    for (u8& k : key_down) k = 0;
}

bool cWin32Application::is_key_down(int scan) {
    return scan >= 0 && scan < KEY_TABLE_SIZE && key_down[scan];
}

int cWin32Application::translate_key(const RawKey& key) {
    const u8 scan = key.scan & 0x7f;
    const bool ext = key.extended;
    // 1. Key table and the modifier a released key clears.
    if (key.down) {
        if (scan < KEY_TABLE_SIZE) key_down[scan] = 1;
    } else {
        if (scan < KEY_TABLE_SIZE) key_down[scan] = 0;
        switch (scan) {
            case SCAN_CTRL:
                modifiers &= ~(ext ? MOD_RCTRL : MOD_LCTRL);
                break;
            case SCAN_LSHIFT:
                modifiers &= ~MOD_LSHIFT;
                break;
            case SCAN_RSHIFT:
                modifiers &= ~MOD_RSHIFT;
                break;
            case SCAN_ALT:
                modifiers &= ~(ext ? MOD_RALT : MOD_LALT);
                break;
            default:
                break;
        }
    }
    // 2. Character.
    u8 ch = 0;
    if (scan < KEY_TABLE_SIZE) {
        ch = host_us_char(scan, (modifiers & (MOD_RSHIFT | MOD_LSHIFT)) != 0);
        if ((modifiers & MOD_CAPS) && is_letter(ch)) ch = host_us_char(scan, true);
    }
    // 3. Modifier and lock keys: one event per press, however long the key is held.
    bool single = false;
    if (key.down && ch == 0) {
        switch (scan) {
            case SCAN_CTRL: {
                u32 bit = ext ? MOD_RCTRL : MOD_LCTRL;
                if (modifiers & bit) return 1;
                modifiers |= bit;
                single = true;
                break;
            }
            case SCAN_LSHIFT:
            case SCAN_RSHIFT: {
                u32 bit = scan == SCAN_LSHIFT ? MOD_LSHIFT : MOD_RSHIFT;
                if ((modifiers & bit) || ext) return 1; // ext: the fake Shift around grey keys
                modifiers |= bit;
                single = true;
                break;
            }
            case SCAN_ALT: {
                u32 bit = ext ? MOD_RALT : MOD_LALT;
                if (modifiers & bit) return 1;
                modifiers |= bit;
                single = true;
                break;
            }
            case SCAN_CAPS:
                // Toggled by real presses only: auto-repeat must not desynchronise the bit.
                if (!key.auto_repeat) modifiers ^= MOD_CAPS;
                return 0;
            case SCAN_NUMLOCK:
                if (!ext) break; // 69 without the mark is Pause, not Num Lock
                if (!key.auto_repeat) modifiers ^= MOD_NUM;
                return 0;
            default:
                break;
        }
    }
    // 4. Keypad: the grey navigation keys have no character, nor the digits without Num Lock.
    if (scan > 70 && (ext || (!(modifiers & MOD_NUM) && is_digit_or_point(ch)))) ch = 0;
    // 5. The Alt hold-back: a lone Alt tap reaches the game only at its release, so it never
    // opens the system's window menu; Alt with Esc, Tab, Space or F4 goes to the system.
    if (g_pending_alt == 0) {
        if (scan == SCAN_ALT) {
            if (key.down) g_pending_alt = 1 | (ext ? 0x80u : 0u);
            return -2;
        }
    } else {
        if (scan == SCAN_ESCAPE || scan == SCAN_TAB || scan == SCAN_SPACE || scan == SCAN_F4) {
            g_pending_alt = 0;
            return -1;
        }
        if ((g_pending_alt & 0x7f) < 2) {
            int slot = reserve_event();
            if (slot >= 0)
                ring[slot] =
                    AppEvent{0, static_cast<u16>(GWM_KEYDOWN),
                             static_cast<intptr_t>(SCAN_ALT | (g_pending_alt & 0x80) | modifiers), 0};
            ++g_pending_alt;
        }
        if (scan == SCAN_ALT && !key.down) g_pending_alt = 0;
    }
    // 6. The event, once per press the message stands for; what finds the ring full is lost.
    const intptr_t p1 = scan | (ext ? KEY_EXTENDED : 0) | modifiers;
    const u16 msg = static_cast<u16>(key.down ? GWM_KEYDOWN : GWM_KEYUP);
    const int count = single ? 1 : key.repeat;
    for (int i = 0; i < count; ++i) {
        int slot = reserve_event();
        if (slot < 0) break;
        ring[slot] = AppEvent{0, msg, p1, ch};
    }
    return 1;
}

void cWin32Application::handle_key(const RawKey& key) {
    int answer = translate_key(key);
    if (answer == -2) {
        g_saved_alt_message = key;
        return;
    }
    if (answer == -1 || answer == 0) {
        // What the system does with a key it receives: of the Alt combinations only Alt+F4
        // (close) has an effect here; there is no window menu or task switcher to open.
        if (answer == -1 && key.down && (key.scan & 0x7f) == SCAN_F4) {
            close_requested = true;
            request_quit();
        }
    }
}

void clamp_pointer(i32* x, i32* y, i32 mode_w, i32 mode_h) {
    i32 bw = mode_w > 0 ? mode_w : 640;
    i32 bh = mode_h > 0 ? mode_h : 480;
    // Signed: a captured drag beyond the left or top edge is negative, not a huge unsigned value.
    if (*x < 0) *x = 0;
    if (*x >= bw) *x = bw - 1;
    if (*y < 0) *y = 0;
    if (*y >= bh) *y = bh - 1;
}

void scale_pointer_to_logical(i32* x, i32* y, i32 mode_w, i32 mode_h, i32 screen_w, i32 screen_h) {
    if (mode_w <= 0 || mode_h <= 0) return; // no display: unscaled
    *x = static_cast<i32>(i64(screen_w) * *x / mode_w);
    *y = static_cast<i32>(i64(screen_h) * *y / mode_h);
}

void cWin32Application::handle_mouse(u32 message, i32 x, i32 y, i32 wheel_delta) {
    u32 bit = 0;
    bool down = false, up = false;
    switch (message) {
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONDBLCLK:
            bit = 1, down = true;
            break;
        case GWM_RBUTTONDOWN:
        case GWM_RBUTTONDBLCLK:
            bit = 2, down = true;
            break;
        case GWM_MBUTTONDOWN:
        case GWM_MBUTTONDBLCLK:
            bit = 4, down = true;
            break;
        case GWM_LBUTTONUP:
            bit = 1, up = true;
            break;
        case GWM_RBUTTONUP:
            bit = 2, up = true;
            break;
        case GWM_MBUTTONUP:
            bit = 4, up = true;
            break;
        default:
            break;
    }
    if (down) {
        if (mouse_buttons == 0) host_capture_pointer(true);
        mouse_buttons |= bit;
    } else if (up) {
        mouse_buttons &= ~bit;
        if (mouse_buttons == 0) host_capture_pointer(false);
    }
    i32 mode_w = 0, mode_h = 0;
    host_get_mode_size(&mode_w, &mode_h);
    i32 cx = x, cy = y;
    clamp_pointer(&cx, &cy, mode_w, mode_h);
    if (cx != x || cy != y) host_warp_pointer(cx, cy); // keep the system pointer on the display
    pointer_known = true;
    pointer_x = cx;
    pointer_y = cy;
    platform_mouse_moved(cx, cy);
    int slot = reserve_event();
    if (slot < 0) return;
    scale_pointer_to_logical(&cx, &cy, mode_w, mode_h, g_screen_width, g_screen_height);
    if (message == GWM_MOUSEWHEEL)
        ring[slot] = AppEvent{0, static_cast<u16>(message), wheel_delta, 0};
    else
        ring[slot] = AppEvent{0, static_cast<u16>(message), cx, cy};
}

void cWin32Application::set_app_active(i32 width, i32 active, bool painting) {
    if (width >= 0) g_app_size_ok = width >= 640;
    if (active >= 0) {
        bool was_active = g_app_active;
        g_app_active = active != 0;
        if (was_active != g_app_active) {
            // Key releases made while another program has the focus never reach us: forget
            // what was held, so no modifier or Alt hold-back sticks; re-read the locks.
            read_lock_keys();
            g_pending_alt = 0;
            if (mouse_buttons) host_capture_pointer(false);
            mouse_buttons = 0;
        }
    }
    if (g_app_active && g_app_size_ok) {
        if (g_app_suspended && painting) {
            g_app_suspended = false;
            if (!platform_resume_display()) return;
            post_event(0, GWM_ACTIVATE, 1, 1);
        }
    } else if (!g_app_suspended) {
        g_app_suspended = true;
        post_event(0, GWM_ACTIVATE, 0, 0);
    }
}

void cWin32Application::handle_host_event(const HostEvent& e) {
    switch (e.kind) {
        case HostEventKind::key: {
            RawKey k;
            k.scan = e.scan;
            k.extended = e.extended;
            k.down = e.down;
            k.auto_repeat = e.auto_repeat;
            handle_key(k);
            break;
        }
        case HostEventKind::mouse:
            handle_mouse(e.message, e.x, e.y, e.wheel);
            break;
        case HostEventKind::focus:
            set_app_active(-1, e.active ? 1 : 0, false);
            if (e.active) {
                // The system reports its lock states to us only once the window has the focus,
                // after the construction read them: take them now, also at the first focus gain
                // (which changes no activation).
                modifiers = (modifiers & ~(MOD_CAPS | MOD_NUM)) | system_lock_bits();
            }
            // Gaining the focus repaints the window on the system this mirrors; SDL sends no
            // expose event for it, so the repaint that resumes drawing is implied here.
            if (e.active) set_app_active(-1, -1, true);
            break;
        case HostEventKind::minimised:
            set_app_active(0, -1, false);
            break;
        case HostEventKind::restored:
        case HostEventKind::resized:
            set_app_active(e.width, -1, false);
            break;
        case HostEventKind::exposed:
            set_app_active(-1, -1, true);
            break;
        case HostEventKind::quit:
            request_quit();
    }
}

int cWin32Application::pump() {
    host_sleep_ms(1); // a busy frame loop still leaves time to the system
    return pump_without_pause();
}

int cWin32Application::pump_without_pause() {
    HostEvent e;
    while (host_poll_event(&e)) handle_host_event(e);
    if (g_quit_signal) {
        g_quit_signal = 0;
        request_quit();
    }
    return 0;
}

void cWin32Application::get_mouse_pos(i32* x, i32* y) {
    i32 mx = pointer_x, my = pointer_y, mode_w = 0, mode_h = 0;
    // The last position the pump saw (already clamped): the system's own may still lie
    // outside the display until the pointer warp's motion comes through.
    if (!pointer_known) host_pointer_in_mode(&mx, &my);
    if (host_get_mode_size(&mode_w, &mode_h)) {
        clamp_pointer(&mx, &my, mode_w, mode_h);
        scale_pointer_to_logical(&mx, &my, mode_w, mode_h, g_screen_width, g_screen_height);
    }
    *x = mx;
    *y = my;
}

void cWin32Application::set_mouse_pos(i32 x, i32 y) {
    host_warp_pointer(x, y);
    pointer_known = true;
    pointer_x = x;
    pointer_y = y;
}

void cWin32Application::request_quit() {
    quit_requested = true;
}

namespace {
void on_quit_signal(int) {
    g_quit_signal = 1;
}
} // namespace

void install_quit_signals() {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
