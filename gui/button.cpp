// Buttons: press, release, auto-repeat and the message table.
#include "gui/button.h"

#include "engine/platform/host/clock.h"
#include "engine/platform/sound_manager.h"

#include <cstdlib>

// Turns window messages into button behaviour. handle_message leads key, mouse and hotkey input to
// press, which takes the capture, and later to release, which gives it back and tells the parent.
// visual_state ties the steps together: key-up, mouse-up and auto-repeat count only while it is
// BUTTON_PRESSED, so a message that resets it cancels the press without a click.
void play_click_sound() {
    if (g_sound) g_sound->play("s\\click.wav", 0, 0, 0);
}

cButton::cButton(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_, Vector3 text,
                 Vector3 back)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_, text, back) {}

cButton::cButton(i32 id_) : cWindow() {
    id = id_;
}

void cButton::reset_state() {
    state_count = 2;
    state_index = 0;
    visual_state = BUTTON_NORMAL;
    blink_timer = 0;
}

// The parent gets the button's id and its current state index; a parentless button stays silent.
void cButton::notify(u32 msg) {
    if (parent) parent->handle_message(msg, id, state_index);
}

void cButton::press() {
    // A disabled or already pressed button is left alone, so repeated key-downs don't restart
    // press_time.
    if (visual_state != BUTTON_NORMAL && visual_state != BUTTON_HOT && visual_state != BUTTON_BLINKING)
        return;
    take_capture();
    if (!multi_state()) press_time = host_time_ms();
    visual_state = BUTTON_PRESSED;
}

intptr_t cButton::release(bool by_mouse, i32 px, i32 py) {
    release_capture();
    visual_state = BUTTON_NORMAL;
    // Letting go outside cancels a plain button's click, while a multi-state button advances all
    // the same.
    if (by_mouse && !multi_state() && !contains_point(px, py)) return 1;
    visual_state = BUTTON_HOT;
    if (multi_state()) {
        // With two states, index 1 becomes 2 and wraps to 0. The step comes before both
        // notifications, so the parent receives the new index.
        if (++state_index >= state_count) state_index = 0;
        notify(GWM_CHANGED);
    }
    play_click_sound();
    notify(GWM_SELECT);
    return 1;
}

// Runs on mouse-move messages, so a held button repeats only as these arrive.
intptr_t cButton::auto_repeat(i32 px, i32 py) {
    if (!pressed() || multi_state()) return 0;
    u32 now = host_time_ms();
    i32 diff = static_cast<i32>(now - press_time);
    if (std::abs(diff) <= static_cast<i32>(BUTTON_REPEAT_DELAY_MS)) return 0;
    // Pressed at 1000, a button repeats at 1401 at the earliest; press_time then becomes 1076 and
    // the next repeat needs 1477.
    press_time = now - BUTTON_REPEAT_BACKDATE_MS;
    if (contains_point(px, py) && parent) parent->handle_message(GWM_CHANGED, id, state_index);
    return 1;
}

void cButton::update(u32 dt_ms) {
    blink_timer += static_cast<i32>(dt_ms);
    cWindow::update(dt_ms);
}

intptr_t cButton::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
    switch (msg) {
        case GWM_KEYDOWN:
            if (p2 == 13 || p2 == 32) {
                press();
                return 1;
            }
            return 0;
        case GWM_KEYUP:
            return pressed() ? release(false, px, py) : 0;
        case GWM_MOUSEMOVE:
            return auto_repeat(px, py);
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONDBLCLK:
            if (!contains_point(px, py)) return 0;
            press();
            return 1;
        case GWM_LBUTTONUP:
            return pressed() ? release(true, px, py) : 0;
        case GWM_INIT:
            // Puts the state count back to 2, so a larger count has to be set after GWM_INIT.
            reset_state();
            return 1;
        case GWM_SETFOCUS:
            style |= GWS_HAS_FOCUS;
            if (!disabled()) visual_state = BUTTON_HOT;
            return 1;
        case GWM_ACTIVATE:
            // Only deactivation (p1 of 0) is treated as a loss of focus.
            if (p1 != 0) return cWindow::handle_message(msg, p1, p2);
            [[fallthrough]];
        case GWM_KILLFOCUS: {
            bool had = (style & GWS_HAS_FOCUS) != 0;
            release_capture();
            if (!disabled()) visual_state = BUTTON_NORMAL;
            style &= ~GWS_HAS_FOCUS;
            return had ? 1 : 0;
        }
        case GWM_MOUSELEAVE:
            if (!disabled()) visual_state = BUTTON_NORMAL;
            return 1;
        case GWM_HOTKEY:
            press();
            return 1;
        case GWM_ENABLE:
            style &= ~GWS_DISABLED;
            visual_state = BUTTON_NORMAL;
            return 1;
        case GWM_DISABLE:
            style |= GWS_DISABLED;
            visual_state = BUTTON_DISABLED;
            return 1;
        case GWM_GETVALUE:
            return state_index;
        case GWM_SETDATA:
            // An index outside the states would index past the captions and images.
            if (!multi_state() || p1 < 0 || p1 >= state_count) return 0;
            state_index = static_cast<i32>(p1);
            return 1;
        case GWM_SETNUMBER:
            if (p1 < 1 || p1 > 1024) return 0; // a button has at least one state
            // Called while state_count still holds the old value, so an override can compare the
            // two.
            state_count_changing(static_cast<i32>(p1));
            state_count = static_cast<i32>(p1);
            // Going from three states to two moves index 2 to 1.
            if (state_index >= state_count) state_index = state_count - 1;
            return 1;
        default:
            return cWindow::handle_message(msg, p1, p2);
    }
}
