// The TGA encoder of screenshots.
#include "engine/render/tga.h"

#include <cstring>

// Builds a run-length encoded TGA image in memory: tga_encode writes the 18-byte header, then has
// each row packed separately, so no packet crosses a row end. Pixel bytes are copied in the order
// given, without swapping channels. 16-bit pixels in 565 layout have to go through
// rgb565_to_rgb555 first, as TGA stores 5 bits per colour.
void tga_encode_row(const u8* row, i32 w, i32 bpp, std::vector<u8>* out) {
    auto px = [&](i32 i) { return row + size_t(i) * bpp; };
    auto same = [&](i32 a, i32 b) { return std::memcmp(px(a), px(b), size_t(bpp)) == 0; };
    i32 p = 0;
    while (p < w) {
        i32 n = 1;
        if (p + 1 < w && same(p, p + 1)) {
            while (n < 128 && p + n < w && same(p, p + n)) ++n;
            // The high bit marks a run and the low bits hold its length less one: 5 equal pixels
            // give 0x84 and one pixel.
            out->push_back(u8(0x80 | (n - 1)));
            out->insert(out->end(), px(p), px(p) + bpp);
        } else {
            while (p + n < w && n < 128 && !same(p, p + n)) ++n;
            out->push_back(u8(n - 1));
            out->insert(out->end(), px(p), px(p) + size_t(n) * bpp);
        }
        p += n;
    }
}

std::vector<u8> tga_encode(const u8* pixels, i32 width, i32 height, i32 bpp, size_t stride) {
    u8 header[18] = {};
    header[2] = 10;
    header[12] = u8(width);
    header[13] = u8(width >> 8);
    header[14] = u8(height);
    header[15] = u8(height >> 8);
    header[16] = u8(bpp * 8);
    header[17] = 1;
    std::vector<u8> out(header, header + 18);
    // The descriptor's origin bits are zero, meaning bottom-left, so the last row in memory goes
    // out first.
    for (i32 r = height - 1; r >= 0; --r) tga_encode_row(pixels + size_t(r) * stride, width, bpp, &out);
    return out;
}

void rgb565_to_rgb555(u16* pixels, i32 width, i32 height) {
    size_t n = size_t(width) * height;
    for (size_t i = 0; i < n; ++i) {
        u16 p = pixels[i];
        // Green loses its lowest bit and the top bit ends up clear: 0xffff becomes 0x7fff.
        pixels[i] = u16(((p >> 1) & 0x7fe0) | (p & 0x1f));
    }
}
