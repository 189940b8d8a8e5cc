// The event ring, the callbacks and the idle events of the application object.
#include "engine/platform/application.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/timer.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// Events travel through a fixed ring: producers take a slot at the tail, and get_event pumps the
// platform and hands out the slot at the head. When the ring is empty, get_event falls back to a
// due timer, then to a synthetic mouse move or tooltip request. head and tail together tell empty,
// partly filled and full apart, so slots are taken and released through reserve_event and
// pop_event. Idle callbacks run from get_event, and exit callbacks run from fatal_exit before it
// aborts.
cApplication* g_app = nullptr;
i32 g_screen_width = 640;
i32 g_screen_height = 480;
const char* g_app_title = "";

namespace {
// How much an untargeted event is worth keeping when the ring overflows.
int keep_priority(const AppEvent& e) {
    // Targeted events outrank all the input codes below; only unlisted untargeted codes, at 100,
    // rank higher.
    if (e.target != 0) return 99;
    switch (e.message) {
        case GWM_MOUSEMOVE:
            return 20;
        case GWM_KEYUP:
        case GWM_SYSKEYUP:
            return 35;
        case GWM_LBUTTONUP:
        case GWM_RBUTTONUP:
        case GWM_MBUTTONUP:
            return 50;
        case GWM_LBUTTONDBLCLK:
        case GWM_RBUTTONDBLCLK:
        case GWM_MBUTTONDBLCLK:
            return 70;
        case GWM_LBUTTONDOWN:
        case GWM_RBUTTONDOWN:
        case GWM_MBUTTONDOWN:
            return 75;
        case GWM_KEYDOWN:
        case GWM_SYSKEYDOWN:
            return 85;
        default:
            return 100;
    }
}
} // namespace

cApplication::cApplication(const char* log_name) {
    log = new (std::nothrow) cLog(log_name);
}

cApplication::~cApplication() {
    release_gui_objects();
    delete log; // writes the closing banner
    log = nullptr;
}

// Each pointer is cleared after its delete, so the destructor's call does nothing if the entry
// point has already released both.
void cApplication::release_gui_objects() {
    if (tooltip) platform_delete_tooltip(tooltip);
    tooltip = nullptr;
    if (cursor_anim) platform_delete_cursor_anim(cursor_anim);
    cursor_anim = nullptr;
}

int cApplication::reserve_event() {
    // An empty ring has head at -1 and tail is never negative, so equality here can only mean
    // full.
    if (head == tail) return -1; // full
    int slot = tail;
    tail = (tail + 1) % APP_RING_SIZE;
    if (head == -1) head = slot;
    return slot;
}

int cApplication::pop_event() {
    if (head == -1) return -1;
    int slot = head;
    head = (head + 1) % APP_RING_SIZE;
    // After a removal, equal indexes mean empty. Without the switch to -1, reserve_event would
    // take the same equality for a full ring.
    if (head == tail) {
        head = -1;
        tail = 0;
    }
    return slot;
}

int cApplication::queued_count() const {
    if (head == -1) return 0;
    // Adding the ring size keeps the difference positive after a wrap: head 250 and tail 4 give
    // 10. Zero with a valid head means all 256 slots are taken.
    int n = (tail - head + APP_RING_SIZE) % APP_RING_SIZE;
    return n == 0 ? APP_RING_SIZE : n;
}

// Scans from oldest to newest with a strict comparison, so the oldest of equally ranked events is
// chosen.
int cApplication::pick_event_to_drop() const {
    int start = head < 0 ? 0 : head;
    int best = start;
    int best_priority = 1000;
    for (int i = 0; i < APP_RING_SIZE; ++i) {
        int slot = (start + i) % APP_RING_SIZE;
        int p = keep_priority(ring[slot]);
        if (p < best_priority) {
            best_priority = p;
            best = slot;
        }
    }
    return best;
}

void cApplication::post_event(uintptr_t target, u32 message, intptr_t param1, intptr_t param2) {
    int slot = reserve_event();
    if (slot < 0) slot = pick_event_to_drop(); // replaced in place: keeps the dropped one's turn
    // Only the low 16 bits of the message code are kept.
    ring[slot] = AppEvent{target, static_cast<u16>(message), param1, param2};
}

void cApplication::flush_input() {
    while (head != -1 && ring[head].target == 0) pop_event();
}

bool cApplication::get_event(uintptr_t* target, u32* message, intptr_t* param1, intptr_t* param2) {
    // Runs before the ring is looked at, so an event posted by an idle callback can be returned by
    // this same call.
    if (idle_callback_count > 0) run_idle_callbacks();
    pump();
    if (head != -1) {
        const AppEvent& e = ring[head];
        *target = e.target;
        *message = e.message;
        *param1 = e.param1;
        *param2 = e.param2;
        pop_event();
        last_event_time = host_time_ms();
        return true;
    }
    uintptr_t id = 0;
    u32 elapsed = 0, period = 0;
    if (poll_timers(&id, &elapsed, &period)) {
        *target = id;
        *message = GWM_TIMER;
        *param1 = elapsed;
        *param2 = period;
        return true;
    }
    u32 now = host_time_ms();
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, past the
    // default 25.
    if (((now - last_event_time) & 0x7fffffffu) > idle_event_period) {
        i32 x = 0, y = 0;
        get_mouse_pos(&x, &y);
        *target = 0;
        *message = GWM_MOUSEMOVE;
        *param1 = x;
        *param2 = y;
        last_event_time = now;
        // The request replaces the mouse move and keeps its pointer coordinates.
        if (!tooltip && ((now - last_tooltip_time) & 0x7fffffffu) > tooltip_period) {
            *message = GWM_TOOLTIP;
            last_tooltip_time = now;
        }
        return true;
    }
    return false;
}

bool cApplication::add_exit_callback(AppCallback fn) {
    if (exit_callback_count >= APP_MAX_EXIT_CALLBACKS) return false;
    exit_callbacks[exit_callback_count++] = fn;
    return true;
}

void cApplication::run_exit_callbacks() {
    for (u32 i = exit_callback_count; i > 0; --i)
        if (exit_callbacks[i - 1]) exit_callbacks[i - 1]();
}

bool cApplication::add_idle_callback(AppCallback fn) {
    if (idle_callback_count >= APP_MAX_IDLE_CALLBACKS) return false;
    idle_callbacks[idle_callback_count++] = fn;
    return true;
}

void cApplication::run_idle_callbacks() {
    // Stamped before the callbacks run, so the interval is measured from start to start.
    last_idle_run = host_time_ms();
    for (u32 i = 0; i < idle_callback_count; ++i)
        if (idle_callbacks[i]) idle_callbacks[i]();
}

void cApplication::run_idle_if_due() {
    if (host_time_ms() - last_idle_run > 35) run_idle_callbacks();
}

void cApplication::fatal_exit(const char* format, ...) {
    char message[APP_FATAL_MESSAGE_SIZE] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args); // cut to fit
        va_end(args);
    }
    // The message is already formatted in a local buffer, so callbacks may free whatever the
    // arguments pointed to.
    run_exit_callbacks();
    if (format) cLog::printf(log, "Dump Exited: %s\n", message);
    // abort: no static destructor may run against objects the callbacks already tore down.
    std::abort();
}
