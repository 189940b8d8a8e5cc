// The bitmap font every text on the screen is drawn with, read from a .fnt file: one 8-bit
// coverage bitmap holding all glyphs and a table of glyph rectangles. Text markup: '~' before a
// hotkey letter ("~~" is one '~'), and the colour escapes ESC "[31m" to ESC "[37m" and ESC "[0m",
// whose state lasts across calls.
//
// .fnt (little-endian): "_TNF", u8 first, u8 last, u8 character width, u8 line height, then
// last - first + 1 glyph records of 11 bytes (u16 x, y, w, h; u8 top, left, right), u16 bitmap
// width W, u16 height H, W x H coverage bytes row by row from the top.
#pragma once

#include "engine/platform/maths.h"

#include <memory>
#include <string>
#include <vector>

class cTexture;

struct Glyph {
    u16 x = 0, y = 0; // cell's top left in the bitmap
    u16 w = 0, h = 0; // width, and height drawn
    u8 top = 0;       // rows of the cell above the drawn part
    u8 left = 0;      // space before the glyph
    u8 right = 0;     // space after it
    i32 advance() const { return w + left + right; }
};

constexpr u32 FNT_HEADER_SIZE = 8;
constexpr u32 FNT_GLYPH_SIZE = 11;
// The largest bitmap side accepted: no texture can be larger, and a short bitmap is zero-filled,
// so the announced size is what gets allocated.
constexpr u32 FNT_MAX_BITMAP_SIDE = 4096;

// The contents of a .fnt file.
struct FntImage {
    u8 first = 0, last = 0, char_width = 0, line_height = 0;
    std::vector<Glyph> glyphs;
    u16 width = 0, height = 0;
    std::vector<u8> bitmap; // width x height; zero-filled where the file ends early
};

// Reads a .fnt image from memory: false, with the reason, for a wrong magic, a last character
// below the first, a glyph table or bitmap size cut short, or a bitmap side above 4096. A bitmap
// cut short is accepted and zero-filled.
bool parse_fnt(const u8* data, size_t size, FntImage* out, std::string* error);

// draw_text flags.
constexpr u32 TEXT_CENTRE_X = 1;
constexpr u32 TEXT_CENTRE_Y = 2;
constexpr u32 TEXT_RIGHT = 4;  // ignored with TEXT_CENTRE_X
constexpr u32 TEXT_BOTTOM = 8; // ignored with TEXT_CENTRE_Y
constexpr u32 TEXT_BOX = 16;   // length is a box width in logical units; the whole text is drawn
constexpr u32 TEXT_PASSWORD = 32;

constexpr char TEXT_ESC = 27;

class cFont {
  public:
    // Reads the file; a missing file or a bad one leaves an empty font (no glyphs, no textures).
    // scaled: sizes are logical units and the font is drawn enlarged in larger modes.
    cFont(const char* path, bool scaled);
    // From a .fnt image in memory (tests).
    cFont(const u8* data, size_t size, bool scaled);
    ~cFont();
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    // Metrics in logical units. Widths are those draw_text takes (rounded up): a font that
    // doesn't scale keeps its pixel sizes in every mode, a scaled one enlarges them by the whole
    // part of the mode's ratio to the logical screen, so in a mode between two whole ratios both
    // take fewer logical units than at 800 x 600. The line height of a scaled font stays its own.
    i32 char_width();
    i32 line_height();
    i32 char_advance(char c);
    // Sum of the advances of the characters drawn from the first length characters (-1: to
    // the terminator), markup excluded, in the font's own units.
    i32 text_width(const char* text, i32 length);
    // The same in logical units: the width draw_text answers for the text.
    i32 scaled_text_width(const char* text, i32 length);
    // The logical width a run of the font's own units takes when drawn.
    i32 drawn_width(i32 units) const;
    // The advance of c in the font's own units (0 without a glyph).
    i32 char_units(char c) const;
    // The normal texture; *out = the glyph of c (null when the font has none for it).
    cTexture* get_glyph(u32 c, const Glyph** out);
    // One line at the logical point (x, y); answers the width drawn in logical units. A colour
    // whose red is below 0 (g_no_colour) as back colour means no background.
    i32 draw_text(i32 x, i32 y, const char* text, i32 length, const Vector3* colour,
                  const Vector3* back_colour, const Vector3* hotkey_colour, u32 flags);

    bool empty() const { return glyphs.empty(); }
    const Glyph* glyph(u32 c) const;

    u8 first = 0;
    u8 last = 0;
    u8 stored_char_width = 0;
    u8 stored_line_height = 0;
    std::vector<Glyph> glyphs;
    cTexture* normal = nullptr; // owned: white, the coverage as alpha
    u8 scaled = 0;

  private:
    void load(const u8* data, size_t size);
    i32 convert_y(i32 v);
};

// The colour escape state shared by every draw_text call.
struct TextEscapeState {
    u8 active = 0;
    char escape[6] = {}; // the escape after ESC, e.g. "[31m"
};
extern TextEscapeState g_text_escape;

// The GUI font "font.fnt", scaled with the display; null until load_gui_font.
extern cFont* g_gui_font;
// Loads g_gui_font (an empty font when the file is missing or bad: text then draws nothing).
cFont* load_gui_font(const char* path = "font.fnt");
void free_gui_font();
