// The dialog's 3D backdrop: a model seen through a camera, its opening (sequence 2), open (3,
// looping) and closing (4) animations, and the 3D buttons drawn and picked through its camera.
#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"
#include "engine/render/anim_channel.h"
#include "engine/render/anim_mixer.h"
#include "engine/render/anim_player.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/hierarchy.h"
#include "engine/render/model.h"
#include "gui/caret.h"
#include "gui/cursor.h"
#include "gui/dialog.h"
#include "gui/dispatch.h"
#include "gui/max_button.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr u32 SEQ_OPENING = 2;
constexpr u32 SEQ_OPEN = 3;
constexpr u32 SEQ_CLOSING = 4;
constexpr f32 MAX_STEP_SECONDS = 0.07f;
// Neither a closing animation that never ends (a broken file) nor a clock that stands still
// may hold the program in the closing loop: it ends after this long on the clock, or after so
// many passes in a row without a millisecond passing (a real clock moves on long before).
constexpr u32 MAX_CLOSING_MS = 10000;
constexpr int MAX_STILL_PASSES = 2000;
} // namespace

bool cDialog::load_backdrop(const char* model_file) {
    if (!model_file || !*model_file) return false;
    cModel* m = nullptr;
    {
        cHierarchy h(model_file);
        m = h.create_model(0);
    }
    if (m) {
        // The animation: the model's name up to its first '.', then ".ANM".
        std::string anm = model_file;
        size_t dot = anm.find('.');
        if (dot != std::string::npos) anm.erase(dot);
        m->load_animation((anm + ".ANM").c_str());
    }
    if (!m || !m->player) {
        delete m;
        return false;
    }
    backdrop = m;
    camera = new cCamera();
    mixer = new cAnimMixer(camera);
    backdrop->player->play(SEQ_OPENING, ANIM_PLAY_ONCE, anim_play_next_at_end);
    mixer->add(backdrop->player, SEQ_OPENING, ANIM_PLAY_ONCE, anim_play_next_at_end);
    return true;
}

void cDialog::start_closing_animation() {
    backdrop->player->play(SEQ_CLOSING, ANIM_PLAY_ONCE, anim_stop_at_end);
    mixer->add(backdrop->player, SEQ_CLOSING, ANIM_PLAY_ONCE, anim_stop_at_end);
}

void cDialog::play_closing() {
    if (!backdrop) return;
    show_controls(false, true);
    style &= ~DIALOG_OPENED;
    start_closing_animation();
    if (g_app) g_app->flush_input();
    const u32 start = host_time_ms();
    u32 last = start;
    for (int still = 0;
         still < MAX_STILL_PASSES && last - start < MAX_CLOSING_MS && backdrop->player->is_playing();) {
        for (int taken = 0; g_app && taken < 4; ++taken) {
            uintptr_t target = 0;
            u32 msg = 0;
            intptr_t p1 = 0, p2 = 0;
            if (!g_app->get_event(&target, &msg, &p1, &p2)) break;
            if (msg == GWM_END_LOOP) {
                result = static_cast<i32>(p1);
                if (g_root_window) g_root_window->handle_message(GWM_LOOP_ENDED, 0, 0);
            }
        }
        u32 now = host_time_ms();
        u32 dt = now - last; // 0 when the pass took less than a millisecond
        last = now;
        still = dt == 0 ? still + 1 : 0;
        if (g_display) g_display->clear();
        if (g_root_window) {
            g_root_window->update(dt);
            g_root_window->draw();
        }
        caret_frame();
        draw_mouse_cursor(dt);
        if (g_display) g_display->present();
    }
    if (g_app) g_app->flush_input();
}

void cDialog::render_backdrop() {
    if (!g_display) return;
    backdrop->player->add_lights();
    g_display->begin_3d();
    backdrop->render(camera, 0);
    for (cWindow* c : control_vector())
        if (std::strcmp(c->type_name(), "MAXBUTTON") == 0) static_cast<cMaxButton*>(c)->render(camera);
    g_display->begin_2d();
    backdrop->player->remove_lights();
}

bool cDialog::update_backdrop(u32 dt_ms) {
    f32 t = std::min(static_cast<f32>(dt_ms) / 1000.0f, MAX_STEP_SECONDS);
    backdrop->player->update(t);
    mixer->update(t);
    if (!(style & DIALOG_OPENED)) {
        if (backdrop->player->is_sequence(SEQ_OPEN)) {
            style |= DIALOG_OPENED;
            call_proc(GWM_OPENED, 0, 0);
            show_controls(true, true);
        } else if ((style & DIALOG_CLOSING) && !backdrop->player->is_playing()) {
            delete this;
            return true;
        }
    }
    return false;
}

void cDialog::free_backdrop() {
    delete backdrop;
    backdrop = nullptr;
    delete mixer;
    mixer = nullptr;
    delete camera;
    camera = nullptr;
}
