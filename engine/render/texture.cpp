// Sizes of .tex entries and their mip chains.
#include "engine/render/texture.h"

#include <cstring>

// Sizes the tightly packed mip chains of .tex entries and converts single levels to the display's
// formats. The pixel size found here feeds both chain calculations, so a format with size 0 has a
// chain of 0 bytes and no complete levels. tex_convert_level handles one level per call and checks
// no buffer sizes, so its caller steps through the chain and provides room.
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
    // The limit of 32 keeps the shift below the width of a u32. A 4 x 1 RGBA entry counts 16 bytes
    // for level 0 and nothing for level 1, which is 2 x 0.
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
        // Leaves before k is raised, so the cut level is not counted: 4 x 4 RGB needs 48, 60, then
        // 63 bytes, and a data_size of 60 gives 2 levels.
        if (used > entry->data_size) break;
    }
    return k;
}

bool tex_convert_level(u32 entry_format, u32 texture_format, const u8* src, u32 w, u32 h, u8* dst) {
    size_t n = size_t(w) * h;
    switch (entry_format) {
        case TEX_FORMAT_RGBA:
            if (texture_format != GLTEX_RGBA) return false;
            std::memcpy(dst, src, n * 4);
            return true;
        case TEX_FORMAT_RGB:
            if (texture_format == GLTEX_RGB) {
                std::memcpy(dst, src, n * 3);
                return true;
            }
            if (texture_format != GLTEX_RGBA) return false;
            // Pure black becomes transparent.
            for (size_t i = 0; i < n; ++i) {
                const u8* s = src + 3 * i;
                u8* d = dst + 4 * i;
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                // Only all three bytes at zero give alpha 0; (0, 0, 1) is fully opaque.
                d[3] = (s[0] | s[1] | s[2]) ? 255 : 0;
            }
            return true;
        case TEX_FORMAT_CHANNEL:
            if (texture_format == GLTEX_LUMINANCE) {
                std::memcpy(dst, src, n);
                return true;
            }
            for (size_t i = 0; i < n; ++i) {
                u8 v = src[i];
                if (texture_format == GLTEX_RGB) {
                    dst[3 * i] = dst[3 * i + 1] = dst[3 * i + 2] = v;
                } else {
                    // Any texture format other than luminance and RGB lands here and takes 4 bytes
                    // per pixel. Alpha is all or nothing: a value of 1 is already opaque.
                    dst[4 * i] = dst[4 * i + 1] = dst[4 * i + 2] = v;
                    dst[4 * i + 3] = v ? 255 : 0;
                }
            }
            return true;
        default:
            return false;
    }
}
