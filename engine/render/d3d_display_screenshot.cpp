// Screenshots: the last presented frame as a run-length encoded TGA file.
#include "engine/render/d3d_display.h"

#include "engine/render/gl/gl_device.h"
#include "engine/render/tga.h"

#include <cstdio>
#include <new>
#include <vector>

// Saves the device's picture to disk in the mode's own pixel layout. save_screenshot reads the
// frame as RGBA, repacks it to 2, 3 or 4 bytes per pixel and passes it to write_tga, which encodes
// it and writes the file. Both refuse an unknown pixel format, and a failure at any checked step
// returns false.
bool cD3DDisplay::write_tga(const char* file, const u8* pixels, i32 width, i32 height, u32 pixel_format,
                            u32 extra_pixels_per_row) {
    i32 bpp = pixel_format == PIXEL_FORMAT_16   ? 2
              : pixel_format == PIXEL_FORMAT_24 ? 3
              : pixel_format == PIXEL_FORMAT_32 ? 4
                                                : 0;
    if (!bpp || !file || width <= 0 || height <= 0) return false;
    std::vector<u8> bytes =
        tga_encode(pixels, width, height, bpp, size_t(width + i32(extra_pixels_per_row)) * size_t(bpp));
    FILE* f = std::fopen(file, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the expression so that it happens even after a failed write.
    // Buffered bytes may reach the disk only here, so its result counts too.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool cD3DDisplay::save_screenshot(const char* file) {
    i32 bpp = m_pixel_format == PIXEL_FORMAT_16   ? 2
              : m_pixel_format == PIXEL_FORMAT_24 ? 3
              : m_pixel_format == PIXEL_FORMAT_32 ? 4
                                                  : 0;
    if (!bpp || !m_device) return false;
    size_t n = size_t(m_width) * m_height;
    std::vector<u8> rgba;
    std::vector<u8> frame;
    try {
        rgba.resize(n * 4);
        frame.resize(n * bpp);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!m_device->read_pixels(true, 0, 0, m_width, m_height, rgba.data())) return false;
    // Pixels as a frame buffer of the mode holds them: B, G, R (and an opaque fourth byte), or
    // 1:5:5:5 words.
    for (size_t i = 0; i < n; ++i) {
        const u8* s = &rgba[4 * i];
        u8* d = &frame[bpp * i];
        if (bpp == 2) {
            // Keeps the top five bits of each colour: red 255, green 128, blue 0 give 31, 16, 0
            // and the word 0x7E00, stored low byte first as 00 7E.
            u16 w = u16(((s[0] >> 3) << 10) | ((s[1] >> 3) << 5) | (s[2] >> 3));
            d[0] = u8(w);
            d[1] = u8(w >> 8);
        } else {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (bpp == 4) d[3] = 0xff;
        }
    }
    char name[16];
    if (!file) {
        // The counter moves before it is used and wraps, so Screen99.tga is followed by
        // Screen00.tga and old files are overwritten. The name takes 12 characters and its
        // terminator.
        m_screenshot_counter = (m_screenshot_counter + 1) % 100;
        std::snprintf(name, sizeof name, "Screen%.2d.tga", m_screenshot_counter);
        file = name;
    }
    return write_tga(file, frame.data(), m_width, m_height, m_pixel_format, 0);
}
