// 3D buttons: the model and its sequences, the pick ray through the dialog's camera.
#include "gui/max_button.h"

#include "engine/platform/host/clock.h"
#include "engine/render/anim_channel.h"
#include "engine/render/anim_player.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/hierarchy.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "gui/dialog.h"

#include <cstring>
#include <new>
#include <string>

namespace {
// End callbacks: the idle sequences that follow unfocusing and releasing.
bool play_idle_at_end(cAnimChannel* channel, u32 event, i32) {
    // Other events pass without effect, and the sequence started here gets no end callback of its
    // own.
    if (event == ANIM_EVENT_END) channel->play(MAXBUTTON_SEQ_IDLE, 0, nullptr);
    return true;
}
bool play_focused_at_end(cAnimChannel* channel, u32 event, i32) {
    if (event == ANIM_EVENT_END) channel->play(MAXBUTTON_SEQ_FOCUSED, 0, nullptr);
    return true;
}
} // namespace

// Only the last dot counts: "door.v2.max" gives "door.v2.ANM". A name without a dot just gets the
// ending added, and a null name gives ".ANM".
std::string max_button_animation_name(const char* model_file) {
    std::string s = model_file ? model_file : "";
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return s + ".ANM";
}

// Gives null when there is no memory for the button object, so the caller has to test the result.
cWindow* create_3d_button(cWindow* parent_window, i32 id_, u32 style_, const char* model_file) {
    return new (std::nothrow) cMaxButton(parent_window, id_, style_, model_file);
}

// The window has no size of its own, since hits are found by a ray against the model and not by a
// rectangle. A model is kept only if it has both a root and a player; otherwise it is deleted and
// the button stays without one.
cMaxButton::cMaxButton(cWindow* parent_window, i32 id_, u32 style_, const char* model_file)
    : cButton(parent_window, id_, 0, 0, 0, 0, style_, g_no_colour, g_no_colour) {
    reset_state();
    if (model_file && *model_file) {
        cHierarchy h(model_file);
        model = h.create_model(0);
    }
    if (model) model->load_animation(max_button_animation_name(model_file).c_str());
    if (model && model->root && model->player) {
        play(MAXBUTTON_SEQ_APPEAR);
    } else {
        delete model;
        model = nullptr;
    }
}

cMaxButton::~cMaxButton() {
    delete model;
}

// Picks what follows the sequence when it ends: closing stops, unfocusing goes to idle, releasing
// goes to focused idle, and the rest run on into the next number, as 8 (press) into 9 (held). The
// callbacks play on the channel directly, so the field playing keeps the number started here.
void cMaxButton::play(u32 sequence) {
    if (!model || !model->player) return;
    AnimCallback cb = nullptr;
    switch (sequence) {
        case MAXBUTTON_SEQ_CLOSE:
            cb = anim_stop_at_end;
            break;
        case MAXBUTTON_SEQ_UNFOCUS:
            cb = play_idle_at_end;
            break;
        case MAXBUTTON_SEQ_RELEASE:
            cb = play_focused_at_end;
            break;
        default:
            cb = anim_play_next_at_end;
            break;
    }
    model->player->play(sequence, ANIM_PLAY_ONCE, cb);
    playing = sequence;
}

// Time is handed on to the next sibling and the first child, so dropping either call would leave
// those windows standing still. The player takes seconds: 25 ms becomes 0.025.
void cMaxButton::update(u32 dt_ms) {
    if (next_sibling) next_sibling->update(dt_ms);
    if (model && model->player) model->player->update(static_cast<f32>(dt_ms) * 0.001f);
    if (first_child) first_child->update(dt_ms);
}

void cMaxButton::render(cCamera* camera) {
    if (model && model->player) model->render(camera, 0);
}

bool cMaxButton::ray_hit(const Vector3& origin, const Vector3& direction) {
    return model && model->root && model->root->ray_hit(&origin, &direction, 0);
}

// The parent must be a dialog with a camera, as the cast below relies on it. The viewport is set
// to the dialog's rectangle before the pixel becomes a ray; the camera's rotation then turns that
// ray from view space into the scene, starting at the camera's position.
bool cMaxButton::contains_point(i32 px, i32 py) {
    if (!parent || std::strcmp(parent->type_name(), "DIALOG") != 0 || !g_display) return false;
    cDialog* d = static_cast<cDialog*>(parent);
    if (!d->camera) return false;
    g_display->set_viewport(&d->screen_rect);
    Vector3 view, dir;
    g_display->pick_ray(&view, static_cast<f32>(px), static_cast<f32>(py));
    mat3_mul_vec3(&dir, d->camera->local.rotation(), &view);
    return ray_hit(d->camera->local.t, dir);
}

void cMaxButton::press3d() {
    // A button already pressed ignores a second press, so a repeating key neither restarts the
    // sequence nor resets press_time.
    if (visual_state != BUTTON_NORMAL && visual_state != BUTTON_HOT) return;
    take_capture();
    press_time = host_time_ms();
    play(MAXBUTTON_SEQ_PRESS);
    visual_state = BUTTON_PRESSED;
}

// Capture and visual state are restored before the parent hears of the choice, and no member is
// touched after notify(), whose handler may act on the dialog.
intptr_t cMaxButton::release3d() {
    release_capture();
    play(MAXBUTTON_SEQ_RELEASE);
    visual_state = BUTTON_NORMAL;
    play_click_sound();
    notify(GWM_SELECT);
    return 1;
}

intptr_t cMaxButton::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    // Without a model the button answers 0 to every message, and the base class doesn't see them
    // either.
    if (!model) return 0;
    switch (msg) {
        case GWM_KEYDOWN:
            // Enter (13) and Space (32) press the button; the matching release comes with
            // GWM_KEYUP.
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
            // A release counts only after a press taken here, so letting go of a button or key
            // pressed elsewhere selects nothing.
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
            // Without the focus there is nothing to lose, so no sequence is started.
            if (!(style & GWS_HAS_FOCUS)) return 0;
            if (pressed()) play(MAXBUTTON_SEQ_RELEASE);
            play(MAXBUTTON_SEQ_UNFOCUS);
            return cButton::handle_message(msg, p1, p2);
        default:
            return cButton::handle_message(msg, p1, p2);
    }
}
