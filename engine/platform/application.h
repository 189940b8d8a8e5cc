// The application object: the event ring every input and posted event passes through, the
// idle and exit callbacks, the log, and the idle mouse-move / tooltip requests. The platform
// class (host/) fills in the pump, key state and pointer.
#pragma once

#include "engine/platform/log.h"
#include "engine/platform/types.h"

class cTooltip;    // the GUI's tooltip box
class cCursorAnim; // the GUI's animated cursor
class cFont;       // the GUI's font

// One event. target is a window pointer (0 for raw input, which the GUI routes itself) or, for
// GWM_TIMER, the timer's id; parameters are pointer-sized because messages may carry pointers.
struct AppEvent {
    uintptr_t target;
    u16 message;
    intptr_t param1;
    intptr_t param2;
};

using AppCallback = void (*)();

constexpr int APP_RING_SIZE = 256;
constexpr int APP_MAX_EXIT_CALLBACKS = 10;
constexpr int APP_MAX_IDLE_CALLBACKS = 16;
constexpr int APP_FATAL_MESSAGE_SIZE = 124;

class cApplication {
  public:
    // The log goes to log_name (the working directory's log.txt in the game; tests pass a
    // temporary path).
    explicit cApplication(const char* log_name = "log.txt");
    virtual ~cApplication();
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    // Platform operations.
    virtual int pump() = 0; // moves pending platform input into the ring
    // The pump of a loop that is busy with work of its own (a loader pumps once per table
    // line): no pause to the system, which the work itself gives soon enough.
    virtual int pump_without_pause() { return pump(); }
    virtual bool is_key_down(int scan) = 0;         // set-1 scan code held
    virtual void get_mouse_pos(i32* x, i32* y) = 0; // logical screen
    virtual void set_mouse_pos(i32 x, i32 y) = 0;   // display pixels

    // Ring. reserve_event takes the tail slot (-1 when full) for the caller to fill;
    // pop_event releases the head slot (-1 when empty).
    int reserve_event();
    int pop_event();
    int pick_event_to_drop() const;
    // Queues an event; on a full ring it overwrites the least important one in place.
    void post_event(uintptr_t target, u32 message, intptr_t param1, intptr_t param2);
    // Drops untargeted (raw input) events from the head up to the first targeted one.
    void flush_input();
    // The next queued event, else a due timer, else an idle mouse move or tooltip request.
    bool get_event(uintptr_t* target, u32* message, intptr_t* param1, intptr_t* param2);

    bool add_exit_callback(AppCallback fn);
    void run_exit_callbacks(); // last registered first; the list is kept
    bool add_idle_callback(AppCallback fn);
    void run_idle_callbacks();
    void run_idle_if_due(); // when more than 35 ms have passed since the last idle run

    // Formats the message (truncated to 123 characters), runs the exit callbacks, logs
    // "Dump Exited: <message>" and aborts without running static destructors.
    [[noreturn]] void fatal_exit(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Deletes the tooltip and the animated cursor now, through g_platform_services (the
    // destructor does it too). The entry point calls it before the display goes, since both
    // hold the display's textures.
    void release_gui_objects();
    // Makes a tooltip with the text at the pointer (defined by the GUI, gui/tooltip.cpp).
    void show_tooltip(const char* text, cFont* font);

    bool ring_empty() const { return head == -1; }
    int queued_count() const;

    i32 head = -1;     // oldest queued slot, -1 when empty
    i32 tail = 0;      // next free slot, 0 when empty
    u32 modifiers = 0; // modifier and lock bits; written only by the platform class
    u32 last_event_time = 0;
    AppEvent ring[APP_RING_SIZE] = {};

    u32 exit_callback_count = 0;
    AppCallback exit_callbacks[APP_MAX_EXIT_CALLBACKS] = {};
    u32 last_idle_run = 0;
    u32 idle_callback_count = 0;
    AppCallback idle_callbacks[APP_MAX_IDLE_CALLBACKS] = {};

    // The program was asked to end (the window's close, Alt+F4, SIGTERM, SIGINT): every frame
    // loop ends and the game leaves as through its menu's Quit. Set by the pump, never cleared.
    bool quit_requested = false;

    cLog* log = nullptr;                       // null when its allocation failed
    u32 idle_event_period = 25;                // ms of quiet before a synthetic mouse move
    u32 tooltip_period = 1000;                 // ms between tooltip requests
    f32 tooltip_light[3] = {1.0f, 1.0f, 1.0f}; // RGB 0..1, the tooltip box's bevel colours
    f32 tooltip_dark[3] = {0.0f, 0.0f, 0.0f};
    cTooltip* tooltip = nullptr;        // owned; null when no tooltip is shown
    cCursorAnim* cursor_anim = nullptr; // owned; null unless installed
    u32 last_tooltip_time = 0;
};

extern cApplication* g_app;

// The logical screen every pointer position and 2D coordinate is in: 640x480 until the game
// sets 800x600.
extern i32 g_screen_width;
extern i32 g_screen_height;
// The window title.
extern const char* g_app_title;
