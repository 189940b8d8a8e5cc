// Word wrap over the font's advances.
#include "gui/text_wrap.h"

#include "gui/font.h"

cTextWrap::cTextWrap(const char* t, cFont* f, i32 w, i32 max, bool keep)
    : font(f), text(t), width(w), max_lines(max > 0 ? max : 0), keep_spaces(keep ? 1 : 0) {
    lines.reserve(static_cast<size_t>(max_lines));
    wrap();
}

i32 cTextWrap::drawn(i32 units) const {
    return font ? font->drawn_width(units) : 0;
}

bool cTextWrap::wrap() {
    lines.clear();
    line_count = 0;
    widest = 0;
    if (!text) return true;
    const char* p = text;
    while (*p) {
        if (line_count >= max_lines) return false; // the table is full and text is left
        const char* start = p;
        const char* q = p;
        const char* end = nullptr;
        const char* last_space = nullptr;
        // In the font's own units: the width drawn is of the whole run, not a sum of rounded parts.
        i32 line_width = 0, width_at_space = 0;
        bool tilde_pending = false;
        for (; *q; ++q) {
            char c = *q;
            if (c == '\r' || c == '\n') {
                end = q;
                break;
            }
            i32 a = font ? font->char_units(c) : 0;
            if (drawn(line_width + a) > width) {
                if ((c != ' ' || keep_spaces) && last_space) {
                    end = last_space;
                    line_width = width_at_space;
                } else {
                    end = q;
                }
                // A character wider than the whole line still goes on a line of its own, so
                // that the wrap always moves on.
                if (end == start && c != ' ') {
                    end = q + 1;
                    line_width = a;
                }
                break;
            }
            if (c == '~' && !tilde_pending) {
                tilde_pending = true;
                continue;
            }
            tilde_pending = false;
            line_width += a;
            if (c == ' ') {
                last_space = q;
                width_at_space = line_width;
            }
        }
        if (!end) end = q;
        lines.push_back(WrapLine{start, static_cast<i32>(end - start)});
        ++line_count;
        if (drawn(line_width) > widest) widest = drawn(line_width);
        p = end;
        // At most one CR and one LF, in either order, then the spaces.
        if (*p == '\r') {
            ++p;
            if (*p == '\n') ++p;
        } else if (*p == '\n') {
            ++p;
            if (*p == '\r') ++p;
        }
        if (!keep_spaces)
            while (*p == ' ') ++p;
    }
    return true;
}
