// A tooltip: a small framed box of wrapped text below the pointer, in display pixels.
#pragma once

#include "engine/platform/types.h"

#include <memory>

class cFont;
class cTextWrap;

class cTooltip {
  public:
    // x, y: the pointer in the logical screen. Draws itself once right away.
    cTooltip(i32 x, i32 y, const char* text, cFont* font);
    ~cTooltip();
    cTooltip(const cTooltip&) = delete;
    cTooltip& operator=(const cTooltip&) = delete;
    void draw();

    i32 x = 0, y = 0;          // top left, display pixels
    i32 width = 0, height = 0; // display pixels
    cTextWrap* wrap = nullptr; // owned
    char* text = nullptr;      // owned copy
    cFont* font = nullptr;     // borrowed
};

// Shows a tooltip with the text at the pointer, replacing the application's one.
// cApplication::show_tooltip (declared with the application) makes one at the pointer.
