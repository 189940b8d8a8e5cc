// fontc: a TrueType font rasterised with FreeType into a .fnt bitmap font.
//
//   fontc --font FILE.ttf --size PIXELS -o font.fnt [--first 32] [--last 255] [--preview out.pgm]
//
// Character codes are Latin-1 (byte c is Unicode code point c). Every glyph gets a cell one line
// high in a single coverage bitmap; the cell's top rows above the glyph's ink are its "top", so a
// glyph is drawn at (pen + left, line top + top). The line height covers the ascent and descent
// of the printable ASCII characters and a spare row. Widgets centre a line on their height, so
// the baseline is placed to centre the capitals on the line (within the room the ASCII ascent
// and descent leave); ink of other characters reaching above or below the line is cut. The
// nominal character width is the mean advance of the lower-case letters, rounded up.
#include "tools/formats/fnt_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int usage() {
    std::fprintf(
        stderr,
        "usage: fontc --font FILE --size PIXELS -o OUT.fnt [--first N] [--last N] [--preview OUT.pgm]\n");
    return 2;
}

struct Rendered {
    int w = 0, h = 0;      // ink size
    int left = 0, top = 0; // bearing: ink left of the pen, ink top above the baseline
    int advance = 0;       // pixels
    std::vector<unsigned char> ink;
};

constexpr int ATLAS_WIDTH = 512;
} // namespace

int main(int argc, char** argv) {
    std::string font_path, out_path, preview_path;
    int size = 0, first = 32, last = 255;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--font" && (v = next()))
            font_path = v;
        else if (a == "--size" && (v = next()))
            size = std::atoi(v);
        else if (a == "-o" && (v = next()))
            out_path = v;
        else if (a == "--first" && (v = next()))
            first = std::atoi(v);
        else if (a == "--last" && (v = next()))
            last = std::atoi(v);
        else if (a == "--preview" && (v = next()))
            preview_path = v;
        else
            return usage();
    }
    if (font_path.empty() || out_path.empty() || size < 4 || size > 128 || first < 0 || last > 255 ||
        last < first)
        return usage();

    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, font_path.c_str(), 0, &face)) {
        std::fprintf(stderr, "fontc: cannot open %s\n", font_path.c_str());
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));

    std::vector<Rendered> glyphs(static_cast<size_t>(last - first + 1));
    int ascent = 0, descent = 0;
    for (int c = first; c <= last; ++c) {
        Rendered& r = glyphs[static_cast<size_t>(c - first)];
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (index == 0) continue; // no glyph: an empty record
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
        FT_GlyphSlot g = face->glyph;
        r.w = static_cast<int>(g->bitmap.width);
        r.h = static_cast<int>(g->bitmap.rows);
        r.left = g->bitmap_left;
        r.top = g->bitmap_top;
        r.advance = static_cast<int>((g->advance.x + 32) >> 6);
        r.ink.resize(static_cast<size_t>(r.w) * r.h);
        for (int y = 0; y < r.h; ++y)
            std::memcpy(&r.ink[static_cast<size_t>(y) * r.w], g->bitmap.buffer + y * g->bitmap.pitch,
                        static_cast<size_t>(r.w));
        if (c >= 32 && c <= 126 && r.h > 0) {
            ascent = std::max(ascent, r.top);
            descent = std::max(descent, r.h - r.top);
        }
    }
    int line_height = ascent + descent + 1; // a row of air between lines
    if (line_height > 255) {
        std::fprintf(stderr, "fontc: size too large\n");
        return 1;
    }
    // Rows from the line's top to the baseline: the capitals' band (the ink of 'H') centred on
    // the line, the odd row above, kept between the ascent and the line less the descent so
    // that no ASCII ink is cut.
    int cap = ascent;
    if ('H' >= first && 'H' <= last && glyphs[static_cast<size_t>('H' - first)].h > 0)
        cap = glyphs[static_cast<size_t>('H' - first)].top;
    const int baseline = std::clamp((line_height - cap) / 2 + cap, ascent, line_height - descent);

    FntFile out;
    out.first = static_cast<u8>(first);
    out.last = static_cast<u8>(last);
    out.line_height = static_cast<u8>(line_height);
    int lower_sum = 0, lower_n = 0;
    for (int c = 'a'; c <= 'z'; ++c)
        if (c >= first && c <= last) {
            lower_sum += glyphs[static_cast<size_t>(c - first)].advance;
            ++lower_n;
        }
    out.char_width = static_cast<u8>(lower_n ? (lower_sum + lower_n - 1) / lower_n : size / 2);

    // Cells left to right in rows one line (plus a spare row) high.
    int cx = 0, cy = 0;
    const int cell_h = line_height + 1;
    std::vector<std::pair<int, int>> cells(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        int w = glyphs[i].w + 1;
        if (cx + w > ATLAS_WIDTH) {
            cx = 0;
            cy += cell_h;
        }
        cells[i] = {cx, cy};
        cx += w;
    }
    out.width = ATLAS_WIDTH;
    out.height = static_cast<u16>(cy + cell_h);
    out.bitmap.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Rendered& r = glyphs[i];
        FntGlyphRecord rec;
        rec.x = static_cast<u16>(cells[i].first);
        rec.y = static_cast<u16>(cells[i].second);
        // Ink rows inside the cell: from the line's top (baseline rows above the baseline) down.
        int top = baseline - r.top;
        int skip = top < 0 ? -top : 0; // rows cut above the cell
        top = std::max(0, top);
        int rows = std::clamp(r.h - skip, 0, line_height - top);
        rec.w = static_cast<u16>(r.w);
        rec.h = static_cast<u16>(rows);
        rec.top = static_cast<u8>(top);
        int left = std::max(0, r.left);
        rec.left = static_cast<u8>(std::min(left, 255));
        rec.right = static_cast<u8>(std::clamp(r.advance - r.w - left, 0, 255));
        if (r.w == 0) { // spaces and missing glyphs: the advance only
            rec.left = 0;
            rec.right = static_cast<u8>(std::clamp(r.advance, 0, 255));
        }
        for (int y = 0; y < rows; ++y)
            std::memcpy(&out.bitmap[static_cast<size_t>(rec.y + top + y) * out.width + rec.x],
                        &r.ink[static_cast<size_t>(y + skip) * r.w], static_cast<size_t>(r.w));
        out.glyphs.push_back(rec);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    cByteWriter w;
    write_fnt(w, out);
    std::string error;
    if (!w.save(out_path, &error)) {
        std::fprintf(stderr, "fontc: %s\n", error.c_str());
        return 1;
    }
    if (!preview_path.empty())
        if (std::FILE* f = std::fopen(preview_path.c_str(), "wb")) {
            std::fprintf(f, "P5 %d %d 255\n", out.width, out.height);
            std::fwrite(out.bitmap.data(), 1, out.bitmap.size(), f);
            std::fclose(f);
        }
    return 0;
}
