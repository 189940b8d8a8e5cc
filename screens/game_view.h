// The game's root window: the map's window, the main panel and the other game panels are its
// children. It owns the game's keyboard (camera, speed, bookmarks, sim cycling, hot keys of the
// panel's commands), the camera gestures of the mouse, edge scrolling and the tip timer.
#pragma once

#include "gui/window.h"

#include <string>

class cSim;

class cGameView : public cWindow {
  public:
    // Covers the logical screen (g_screen_width x g_screen_height), at every display mode.
    cGameView();
    ~cGameView() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override {}
    void update(u32 dt_ms) override;
    const char* type_name() override { return "GAMEVIEW"; }

    void reset_input();
    // Moves the camera towards the screen edges at which the logical point lies, at the camera's
    // distance per second.
    void edge_scroll(i32 x, i32 y);
    // Edge scrolling by the mouse position.
    void check_edge_scroll();
    // A key down: p1 the scan code with its flag bits, p2 the character. Non-zero when used.
    intptr_t key_down(intptr_t p1, intptr_t p2);

    f32 frame_time = 0;           // seconds of the last frame
    std::string recorded_summary; // the mall's last line in the event record
};

// Mouse buttons held over the game: bit 0 right, bit 1 left, bit 3 middle.
constexpr u32 DRAG_RIGHT = 1, DRAG_LEFT = 2, DRAG_MIDDLE = 8;
// Pixels from the screen's edge at which edge scrolling starts.
constexpr i32 EDGE_MARGIN = 4;
// The tip timer's period (ms).
constexpr u32 TIP_PERIOD_MS = 60000;

extern cGameView* g_game_view; // not reset: run_game makes and deletes it
extern u32 g_drag_buttons;     // not reset: cGameView::reset_input clears it with every view
extern i32 g_drag_last_x;      // not reset: set at every button press
extern i32 g_drag_last_y;      // not reset: set at every button press
// The speed the Space key brings back; kept from game to game, 0 at start.
extern i32 g_pause_saved_speed; // not reset: survives from game to game

// g_game_speed += delta within paused..fast; the panel's speed buttons follow.
void change_game_speed(i32 delta);
// Points the camera at the sim's floor from a fifth of its distance behind the sim.
void center_camera_on_sim(cSim* sim);
// The next (forward) or previous sim of the selected sim's kind, wrapping; the first sim when
// none is selected. The selection is stored in g_selected_sim and the camera follows it.
cSim* cycle_selected_sim(bool forward);
