// Writer of the bitmap font format .fnt: header, glyph records, coverage bitmap.
#pragma once

#include "tools/formats/byte_writer.h"

#include <vector>

struct FntGlyphRecord {
    u16 x = 0, y = 0, w = 0, h = 0;
    u8 top = 0, left = 0, right = 0;
};

struct FntFile {
    u8 first = 32, last = 126;
    u8 char_width = 0, line_height = 0;
    std::vector<FntGlyphRecord> glyphs; // last - first + 1 records
    u16 width = 0, height = 0;
    std::vector<u8> bitmap; // width x height coverage bytes, rows from the top
};

// Appends the file's bytes; glyphs and bitmap are written as they stand (a short table or
// bitmap makes a short file, which tests use on purpose).
void write_fnt(cByteWriter& out, const FntFile& font);
