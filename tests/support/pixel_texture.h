// A texture made from pixels in memory, for tests, demos and benchmarks that draw without the
// content files: level 0 first, then any further mip levels, in an entry format.
#pragma once

#include "engine/render/display.h"
#include "engine/render/texture.h"

#include <memory>
#include <vector>

inline std::unique_ptr<cTexture> pixel_texture(cDisplay& d, u32 format, u32 w, u32 h, std::vector<u8>& pixels,
                                               u32 flags = 1, u32 levels = 1) {
    TexEntry e;
    e.format = format;
    e.width = u16(w);
    e.height = u16(h);
    e.mip_levels = levels;
    e.pixels = pixels.data();
    e.data_size = u32(pixels.size());
    return std::unique_ptr<cTexture>(d.create_texture(&e, flags));
}
