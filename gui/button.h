// The push button every button class shares: pressed, hot and disabled looks, mouse capture
// while pressed, keyboard activation, auto-repeat while held, multi-state cycling, the click
// sound and the notifications to the parent.
#pragma once

#include "gui/window.h"

// Visual states.
constexpr i32 BUTTON_NORMAL = 0;
constexpr i32 BUTTON_HOT = 1;
constexpr i32 BUTTON_PRESSED = 2;
constexpr i32 BUTTON_DISABLED = 3;
constexpr i32 BUTTON_BLINKING = 10; // set by a screen to draw the eye; image buttons show it

constexpr u32 BUTTON_MULTI_STATE_MASK = 0x19;
// Held buttons: the first repeat after more than 400 ms, then every 76 ms or more.
constexpr u32 BUTTON_REPEAT_DELAY_MS = 400;
constexpr u32 BUTTON_REPEAT_BACKDATE_MS = 325;

// The click every button and list plays with each GWM_SELECT.
void play_click_sound();

class cButton : public cWindow {
  public:
    cButton(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
            Vector3 back_colour);
    // Parentless and zero-sized.
    explicit cButton(i32 id);
    ~cButton() override = default;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void update(u32 dt_ms) override;
    const char* type_name() override { return "BUTTON"; }

    bool multi_state() const { return (style & BUTTON_MULTI_STATE_MASK) != 0; }
    bool pressed() const { return visual_state == BUTTON_PRESSED; }
    void set_visual_state(i32 v) { visual_state = v; }
    void reset_state();

    i32 state_count = 2;
    i32 state_index = 0;
    i32 visual_state = BUTTON_NORMAL;
    u32 press_time = 0;
    i32 blink_timer = 0;

  protected:
    // The steps shared with the 3D button.
    void press();
    intptr_t release(bool by_mouse, i32 x, i32 y);
    intptr_t auto_repeat(i32 x, i32 y);
    void notify(u32 msg);
    bool disabled() const { return (style & 0x20000000) != 0; }
    // Called when the state count changed (text buttons resize their captions first).
    virtual void state_count_changing(i32 count) { (void)count; }
};
