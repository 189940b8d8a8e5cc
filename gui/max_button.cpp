// 3D buttons. The scene graph (models, cameras, animation players) is not part of this build
// yet: a 3D button's model can't be loaded, so it behaves as a button whose files are missing
// (never hit, never drawn, answering no message), as a missing model file does.
#include "gui/max_button.h"

#include "engine/platform/host/clock.h"

#include <new>
#include <string>

std::string max_button_animation_name(const char* model_file) {
    std::string s = model_file ? model_file : "";
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return s + ".ANM";
}

cWindow* create_3d_button(cWindow* parent_window, i32 id_, u32 style_, const char* model_file) {
    return new (std::nothrow) cMaxButton(parent_window, id_, style_, model_file);
}

cMaxButton::cMaxButton(cWindow* parent_window, i32 id_, u32 style_, const char* model_file)
    : cButton(parent_window, id_, 0, 0, 0, 0, style_, g_no_colour, g_no_colour) {
    reset_state();
    (void)model_file; // no model loader in this build: the button stays without a model
    model = nullptr;
}

cMaxButton::~cMaxButton() = default;

void cMaxButton::play(u32 sequence) {
    if (model) playing = sequence;
}

void cMaxButton::update(u32 dt_ms) {
    if (next_sibling) next_sibling->update(dt_ms);
    if (first_child) first_child->update(dt_ms);
}

void cMaxButton::render(cCamera* camera) {
    (void)camera;
}

bool cMaxButton::ray_hit(const Vector3& origin, const Vector3& direction) {
    (void)origin;
    (void)direction;
    return false;
}

bool cMaxButton::contains_point(i32 px, i32 py) {
    (void)px;
    (void)py;
    return false; // hit only by the backdrop camera's pick ray
}

void cMaxButton::press3d() {
    if (visual_state != BUTTON_NORMAL && visual_state != BUTTON_HOT) return;
    take_capture();
    press_time = host_time_ms();
    play(MAXBUTTON_SEQ_PRESS);
    visual_state = BUTTON_PRESSED;
}

intptr_t cMaxButton::release3d() {
    release_capture();
    play(MAXBUTTON_SEQ_RELEASE);
    visual_state = BUTTON_NORMAL;
    play_click_sound();
    notify(GWM_SELECT);
    return 1;
}

intptr_t cMaxButton::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    if (!model) return 0;
    switch (msg) {
        case GWM_KEYDOWN:
            if (p2 == 13 || p2 == 32) {
                press3d();
                return 1;
            }
            return 0;
        case GWM_HOTKEY:
            press3d();
            return 1;
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONDBLCLK:
            if (!contains_point(static_cast<i32>(p1), static_cast<i32>(p2))) return 0;
            press3d();
            return 1;
        case GWM_LBUTTONUP:
        case GWM_KEYUP:
            return pressed() ? release3d() : 0;
        case GWM_INIT:
            play(MAXBUTTON_SEQ_APPEAR);
            reset_state();
            return 1;
        case GWM_CLOSING:
            play(MAXBUTTON_SEQ_CLOSE);
            return cButton::handle_message(msg, p1, p2);
        case GWM_SETFOCUS:
            play(MAXBUTTON_SEQ_FOCUS);
            cButton::handle_message(msg, p1, p2);
            return 1;
        case GWM_KILLFOCUS:
            if (!(style & GWS_HAS_FOCUS)) return 0;
            if (pressed()) play(MAXBUTTON_SEQ_RELEASE);
            play(MAXBUTTON_SEQ_UNFOCUS);
            return cButton::handle_message(msg, p1, p2);
        default:
            return cButton::handle_message(msg, p1, p2);
    }
}
