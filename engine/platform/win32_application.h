// The platform application class: key state, modifier bits and the Alt hold-back, mouse capture,
// clamping and scaling to the logical screen, activation and the quit path, fed by the host
// layer's events (host/events.h).
#pragma once

#include "engine/platform/application.h"
#include "engine/platform/host/events.h"
#include "engine/platform/keys.h"
#include "engine/platform/maths.h"

#include <csignal>

constexpr int KEY_TABLE_SIZE = 89; // scan codes 0..88

// One key message as the system would report it.
struct RawKey {
    u8 scan = 0;
    bool extended = false;
    bool down = true;
    bool auto_repeat = false; // the key was already down
    u16 repeat = 1;           // how many presses the message stands for
};

class cWin32Application : public cApplication {
  public:
    explicit cWin32Application(const char* log_name = "log.txt");

    int pump() override;
    int pump_without_pause() override;
    bool is_key_down(int scan) override;
    void get_mouse_pos(i32* x, i32* y) override;
    void set_mouse_pos(i32 x, i32 y) override;

    // Modifier state := the system's lock keys; the key-down table cleared.
    void read_lock_keys();
    // 1 handled (events queued), 0 left to the system, -2 held back (Alt), -1 pass the held-back
    // Alt and then this key to the system.
    int translate_key(const RawKey& key);
    // What the pump does with one key message, including the system's Alt combinations.
    void handle_key(const RawKey& key);
    // One pointer message at (x, y) in display (mode) pixels, possibly outside the display.
    void handle_mouse(u32 message, i32 x, i32 y, i32 wheel_delta);
    // width -1 or the window's new width; active -1 or the new state; painting only from a repaint.
    void set_app_active(i32 width, i32 active, bool painting);
    // One host event, as the pump hands it on.
    void handle_host_event(const HostEvent& e);
    // The window's close, Alt+F4 or a termination signal: quit_requested is set for the frame
    // loops to see, so the program ends on its one way out.
    void request_quit();

    u8 key_down[KEY_TABLE_SIZE] = {};
    u32 mouse_buttons = 0; // 1 left, 2 right, 4 middle
    bool close_requested = false;
    bool pointer_known = false;       // a pointer position came through the pump
    i32 pointer_x = 0, pointer_y = 0; // display pixels
};

// The Alt hold-back: 0 when no Alt is pending; 0x80 = the right Alt; the low bits count 1 when
// pressed, 2 once its delayed key-down event was queued.
extern u32 g_pending_alt;
extern RawKey g_saved_alt_message;

extern bool g_app_active;    // the program is the active application
extern bool g_app_size_ok;   // the window is at least 640 pixels wide
extern bool g_app_suspended; // drawing is suspended; the display skips its work meanwhile

// The colours of the game's message box and file dialog; the loading screen overwrites the
// background with its own.
extern Vector3 g_dialog_text_colour; // (1, 1, 1)
extern Vector3 g_dialog_back_colour; // (0.1, 0.1, 0.1)

// Makes the application object and stores it in g_app (null when allocation fails).
void create_application();
// SIGTERM and SIGINT become a quit request: the handler only sets a flag, which the pump turns
// into quit_requested.
void install_quit_signals();
// Set by the signal handler; read and cleared only by the pump.
extern volatile std::sig_atomic_t g_quit_signal;

// Pointer bounds and logical scaling of one position in display pixels; mode (0, 0) = no display.
void clamp_pointer(i32* x, i32* y, i32 mode_w, i32 mode_h);
void scale_pointer_to_logical(i32* x, i32* y, i32 mode_w, i32 mode_h, i32 screen_w, i32 screen_h);
