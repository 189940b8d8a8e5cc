// Breaks a text into lines no wider than a given width, at line breaks and before the last
// space, inside a word when it must.
#pragma once

#include "engine/platform/types.h"

#include <vector>

class cFont;

struct WrapLine {
    const char* start; // into the caller's text
    i32 length;
};

class cTextWrap {
  public:
    // Wraps at once. width (and widest) are logical units, as the font draws the lines. The text
    // must outlive the wrap, which points into it.
    cTextWrap(const char* text, cFont* font, i32 width, i32 max_lines, bool keep_spaces);
    // True when the whole text fitted into the line table.
    bool wrap();

    cFont* font;
    const char* text;
    i32 width;
    i32 max_lines;
    i32 widest = 0;
    i32 line_count = 0;
    u8 keep_spaces;
    std::vector<WrapLine> lines;

  private:
    i32 drawn(i32 units) const;
};
