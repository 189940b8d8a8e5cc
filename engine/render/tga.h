// Run-length encoded true-colour TGA images (type 10), the format of screenshots.
#pragma once

#include "engine/platform/types.h"

#include <vector>

// Appends one row of w pixels of bpp bytes as run and raw packets (at most 128 pixels each,
// never running over the row's end). A raw packet ends before the first pixel equal to its
// first pixel.
void tga_encode_row(const u8* row, i32 w, i32 bpp, std::vector<u8>* out);

// The whole file: the 18-byte header, then the rows from the bottom to the top. Rows of the
// input run from the top, `stride` bytes apart. bpp is 2, 3 or 4.
std::vector<u8> tga_encode(const u8* pixels, i32 width, i32 height, i32 bpp, size_t stride);

// 5:6:5 words to 1:5:5:5: red and green move down one bit, green loses its lowest bit.
void rgb565_to_rgb555(u16* pixels, i32 width, i32 height);
