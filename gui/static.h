// A label: a text word-wrapped into the lines that fit its height, left, right or centred (with
// an optional black outline), optionally framed or drawn by its parent. It takes no input.
#pragma once

#include "gui/window.h"

class cTextWrap;

// The buffer a number is formatted into by GWM_SETDATA.
constexpr size_t STATIC_NUMBER_BUFFER = 40;

class cStatic : public cWindow {
  public:
    cStatic(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
            Vector3 back_colour, const char* text);
    ~cStatic() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;
    u32 hotkey() override;
    const char* type_name() override { return "STATIC"; }

    void set_text(const char* text);
    i32 max_lines() const;

    char* text = nullptr;       // owned
    cTextWrap* lines = nullptr; // owned
    Vector3 hotkey_colour;

  protected:
    void draw_bevels();
};
