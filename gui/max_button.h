// The 3D button: a push button that is a model standing in a dialog's 3D backdrop, hit by a pick
// ray through the backdrop's camera and drawn by its dialog; each change of state plays a
// numbered sequence of its animation.
#pragma once

#include "gui/button.h"

#include <string>

class cModel;
class cCamera;

// Animation sequences of a 3D button.
enum : u32 {
    MAXBUTTON_SEQ_APPEAR = 2, // then 3, idle
    MAXBUTTON_SEQ_IDLE = 3,
    MAXBUTTON_SEQ_CLOSE = 4, // then stop
    MAXBUTTON_SEQ_FOCUS = 5, // then 6, focused idle
    MAXBUTTON_SEQ_FOCUSED = 6,
    MAXBUTTON_SEQ_UNFOCUS = 7, // then 3
    MAXBUTTON_SEQ_PRESS = 8,   // then 9, held
    MAXBUTTON_SEQ_HELD = 9,
    MAXBUTTON_SEQ_RELEASE = 10, // then 6
};

class cMaxButton : public cButton {
  public:
    cMaxButton(cWindow* parent, i32 id, u32 style, const char* model_file);
    ~cMaxButton() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override {}
    void update(u32 dt_ms) override;
    const char* type_name() override { return "MAXBUTTON"; }
    bool contains_point(i32 x, i32 y) override;

    void render(cCamera* camera);
    bool ray_hit(const Vector3& origin, const Vector3& direction);
    // The sequence last started (0 without a model); for tests and the dialog.
    u32 playing = 0;

    cModel* model = nullptr; // owned; null when its files can't be read

  private:
    void play(u32 sequence);
    void press3d();
    intptr_t release3d();
};

// The animation file of a model: everything from the name's last '.' replaced by ".ANM".
std::string max_button_animation_name(const char* model_file);

// What a type-7 control record makes.
cWindow* create_3d_button(cWindow* parent, i32 id, u32 style, const char* model_file);
