// Texture lists: one line per .tex entry, compiled into files below an output folder.
//
//   # output below the data folder   format  size   chain   source
//   tex/test_pattern.tex              rgba    64x64  mips    test_pattern.svg
//   tex/checker4.tex                  rgba    4x4    nomips  gen checker 1 #F2EFE8 #3A3F47
//
// format: rgba (4 bytes), rgb (3 bytes; texels less than half opaque become pure black, which
// the game draws transparent, and opaque pure black is raised to (1, 1, 1)), grey (one byte:
// the luminance over black). chain: mips (the full mip chain) or nomips (one level). source: an
// .svg file beside the list, or "gen" and a generator (image_sources.h). Lines naming the same
// output add entries to it in order. A line whose first non-blank is '#' is a comment.
#pragma once

#include "tools/texc/image_sources.h"

#include <string>
#include <vector>

struct TextureLine {
    std::string output;
    u32 format = 0; // .tex entry format: 1 grey, 3 rgb, 4 rgba
    u32 width = 0, height = 0;
    bool mips = true;
    std::vector<std::string> source; // one .svg path, or "gen" and the generator's words
    int line = 0;
};

// Parses the list; false with "file:line: reason" for the first bad line.
bool parse_texture_list(const std::string& path, std::vector<TextureLine>* out, std::string* error);

// The entry's pixels in its format from a straight RGBA image of its size.
std::vector<u8> convert_image(const Image& image, u32 format);

// Renders every line and writes each output's .tex below out_dir (folders made as needed).
bool compile_texture_list(const std::string& path, const std::string& out_dir, std::string* error);
