// Textures: the abstract device texture and TexEntry, one image of a .tex file in memory.
#pragma once

#include "engine/platform/types.h"

// Entry formats of the .tex file.
constexpr u32 TEX_FORMAT_PALETTISED = 0; // read, never converted
constexpr u32 TEX_FORMAT_CHANNEL = 1;    // one 8-bit channel per pixel
constexpr u32 TEX_FORMAT_OTHER = 2;      // read, never converted
constexpr u32 TEX_FORMAT_RGB = 3;        // red, green, blue bytes
constexpr u32 TEX_FORMAT_RGBA = 4;       // red, green, blue, alpha bytes

// The display's texture formats.
constexpr u32 GLTEX_RGBA = 1;      // red, green, blue, alpha bytes
constexpr u32 GLTEX_RGB = 2;       // red, green, blue bytes; samples with alpha 1
constexpr u32 GLTEX_LUMINANCE = 3; // one byte; samples as (v, v, v, 1)

// Force flag of load_texture/create_texture: low byte non-zero makes every entry RGBA.
constexpr u32 TEX_FORCE_ALPHA = 1;

// One image: its format, size and mip chain. The pixel data holds the levels one after another,
// level k at (width >> k) x (height >> k) pixels, rows from the top, left to right.
struct TexEntry {
    u32 format = 0;
    u16 width = 0;
    u16 height = 0;
    f32* palette = nullptr; // 256 x (r, g, b), format 0 only
    u8* pixels = nullptr;   // null until loaded
    u32 mip_levels = 0;
    u32 data_size = 0; // bytes at pixels
    u32 file_offset = 0;
};

// Bytes per pixel of an entry format (0 for the formats that are never converted).
u32 tex_bytes_per_pixel(u32 format);
// Number of leading mip levels of the entry that lie wholly inside data_size bytes and have
// both sides non-zero; the levels beyond are not used.
u32 tex_complete_levels(const TexEntry* entry);
// Bytes of the whole chain the entry announces (levels with a zero side count nothing).
u64 tex_chain_bytes(u32 format, u32 width, u32 height, u32 levels);

// Converts one mip level of an entry into the bytes of a texture format (GLTEX_*): w x h pixels
// from src into dst (w x h x the format's pixel size). Formats 0 and 2 write nothing and answer
// false.
bool tex_convert_level(u32 entry_format, u32 texture_format, const u8* src, u32 w, u32 h, u8* dst);

class cTexture {
  public:
    virtual ~cTexture() = default;
    // Refills the texture's image from an entry of the texture's own size.
    virtual bool upload(const TexEntry* entry) = 0;
    virtual u32 get_width() = 0;
    virtual u32 get_height() = 0;
};
