// A small font file for the text benchmarks: every glyph 6x12 in a 512x64 half-grey bitmap.
#pragma once

#include "tools/formats/fnt_writer.h"

#include <vector>

inline std::vector<u8> bench_font() {
    FntFile f;
    f.char_width = 8;
    f.line_height = 16;
    f.width = 512;
    f.height = 64;
    for (int c = f.first; c <= f.last; ++c) {
        FntGlyphRecord g;
        g.x = static_cast<u16>((c - f.first) % 64 * 8);
        g.y = static_cast<u16>((c - f.first) / 64 * 16);
        g.w = 6;
        g.h = 12;
        g.left = 1;
        g.right = 1;
        f.glyphs.push_back(g);
    }
    f.bitmap.assign(512 * 64, 128);
    cByteWriter w;
    write_fnt(w, f);
    return w.data();
}
