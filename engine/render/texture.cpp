// Sizes of .tex entries and their mip chains.
#include "engine/render/texture.h"

u32 tex_bytes_per_pixel(u32 format) {
    switch (format) {
        case TEX_FORMAT_CHANNEL:
            return 1;
        case TEX_FORMAT_RGB:
            return 3;
        case TEX_FORMAT_RGBA:
            return 4;
        default:
            return 0;
    }
}

u64 tex_chain_bytes(u32 format, u32 width, u32 height, u32 levels) {
    u64 bpp = tex_bytes_per_pixel(format);
    u64 total = 0;
    for (u32 k = 0; k < levels && k < 32; ++k) total += u64(width >> k) * u64(height >> k) * bpp;
    return total;
}

u32 tex_complete_levels(const TexEntry* entry) {
    u64 bpp = tex_bytes_per_pixel(entry->format);
    if (bpp == 0) return 0;
    u64 used = 0;
    u32 k = 0;
    for (; k < entry->mip_levels && k < 16; ++k) {
        u64 w = entry->width >> k, h = entry->height >> k;
        if (w == 0 || h == 0) break;
        used += w * h * bpp;
        if (used > entry->data_size) break;
    }
    return k;
}
