// A button showing a caption in the GUI font inside a bevel frame; multi-state buttons may keep
// one caption per state.
#pragma once

#include "gui/button.h"

#include <vector>

class cTextButton : public cButton {
  public:
    cTextButton(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
                Vector3 back_colour, const char* caption);
    ~cTextButton() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;
    u32 hotkey() override;

    // Per-state mode: the caption of that state (an index outside the states is ignored);
    // otherwise the one caption. A null text stores null.
    void set_caption(const char* text, i32 state);
    bool per_state() const { return (style & 0x11) != 0; }
    // The caption the button shows now.
    const char* current_caption();

    char* caption = nullptr;     // owned in single mode; in per-state mode one of captions
    std::vector<char*> captions; // per-state mode: one owned caption (or null) per state
    Vector3 hotkey_colour;

  protected:
    void state_count_changing(i32 count) override;
};
