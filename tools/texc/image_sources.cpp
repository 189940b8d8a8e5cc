// SVG rendering (librsvg onto a cairo image surface) and the image generators.
#include "tools/texc/image_sources.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a source description, either an SVG file or the words of a generator, into a straight RGBA
// image of the size asked for, four bytes per pixel and rows from the top. The SVG path draws onto
// a cairo surface and undoes its premultiplied alpha. The generator path checks its words with
// small helpers and then computes every pixel from its coordinates alone, so equal words and size
// give equal bytes. Failures answer false and put a reason into the error string when there is
// one. Both paths read colours such as "#F2EFE8" as 242, 239, 232 with alpha 255, and nine
// characters carry their own alpha.
bool parse_colour(const std::string& text, u8 out[4]) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    for (int c = 0; c < 4; ++c)
        out[c] = c < int(text.size() - 1) / 2
                     ? u8(std::strtoul(text.substr(1 + 2 * c, 2).c_str(), nullptr, 16))
                     : 255;
    return true;
}

bool render_svg(const std::string& path, u32 width, u32 height, Image* out, std::string* error) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
    if (!handle) {
        if (error) *error = path + ": " + (err ? err->message : "cannot be read");
        // The message was copied into the error string above, so the GError can go now; no surface
        // exists yet on this path.
        if (err) g_error_free(err);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    cairo_t* cr = cairo_create(surface);
    // librsvg fits the whole document into this rectangle, which makes the requested size decide
    // the scale and not the size written in the SVG.
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok && error) *error = path + ": " + (err ? err->message : "cannot be rendered");
    if (err) g_error_free(err);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush has to come before the surface's bytes are read
    // directly.
    cairo_surface_flush(surface);
    if (ok) {
        // Cairo holds premultiplied native-endian ARGB words: B, G, R, A bytes on this machine.
        out->width = width;
        out->height = height;
        // Starts from transparent black, which is what pixels with zero alpha keep, since the loop
        // skips their colour.
        out->rgba.assign(size_t(width) * height * 4, 0);
        const u8* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                u32 word;
                // Rows are stride bytes apart, which may be more than width * 4. The copy through
                // memcpy reads the word without casting the byte pointer.
                std::memcpy(&word, data + size_t(y) * stride + x * 4, 4);
                u32 a = word >> 24, r = (word >> 16) & 0xff, g = (word >> 8) & 0xff, b = word & 0xff;
                u8* d = &out->rgba[(size_t(y) * width + x) * 4];
                // Undoes the premultiplication with rounding, and the test keeps the division from
                // meeting zero. With a = 128 and r = 64 the result is (64 * 255 + 64) / 128 = 128.
                // The cap at 255 holds the result within a byte.
                if (a) {
                    d[0] = u8(std::min<u32>(255, (r * 255 + a / 2) / a));
                    d[1] = u8(std::min<u32>(255, (g * 255 + a / 2) / a));
                    d[2] = u8(std::min<u32>(255, (b * 255 + a / 2) / a));
                }
                d[3] = u8(a);
            }
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return ok;
}

namespace {

// n counts the generator's name in args[0], hence n - 1 in the message. Callers put this test
// first in their conditions, because the checks after it index args without looking at its size.
bool need(const std::vector<std::string>& args, size_t n, std::string* error) {
    if (args.size() == n) return true;
    if (error) *error = args[0] + ": wants " + std::to_string(n - 1) + " arguments";
    return false;
}

bool colours(const std::vector<std::string>& args, size_t from, size_t count, u8 out[][4],
             std::string* error) {
    for (size_t i = 0; i < count; ++i)
        if (!parse_colour(args[from + i], out[i])) {
            if (error) *error = "bad colour " + args[from + i];
            return false;
        }
    return true;
}

// Accepts 1 to 65535 with nothing after the digits: "12" passes, "12px" and "0" do not. Refusing
// zero keeps cell sizes usable as divisors, and the upper limit keeps 2 * amount + 1 in the noise
// generator far from overflow.
bool number(const std::string& s, u32* out, std::string* error) {
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 10);
    if (s.empty() || *end || v == 0 || v > 65535) {
        if (error) *error = "bad number " + s;
        return false;
    }
    *out = u32(v);
    return true;
}

// A small deterministic hash: the same image from the same seed on every machine.
u32 hash(u32 x, u32 y, u32 seed) {
    // The products wrap in unsigned arithmetic, which is well defined. The shifts then fold high
    // bits into the low ones, which matters because callers take small remainders of the result.
    u32 h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

} // namespace

bool generate_image(const std::vector<std::string>& args, u32 width, u32 height, Image* out,
                    std::string* error) {
    if (args.empty()) {
        if (error) *error = "no generator";
        return false;
    }
    // The image is sized and cleared before the words are checked, so a refused generator leaves a
    // blank image behind and callers must go by the result.
    out->width = width;
    out->height = height;
    out->rgba.assign(size_t(width) * height * 4, 0);
    auto put = [&](u32 x, u32 y, const u8* c) {
        u8* d = &out->rgba[(size_t(y) * width + x) * 4];
        for (int i = 0; i < 4; ++i) d[i] = c[i];
    };
    const std::string& kind = args[0];
    u8 c[2][4];
    if (kind == "solid") {
        if (!need(args, 2, error) || !colours(args, 1, 1, c, error)) return false;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) put(x, y, c[0]);
        return true;
    }
    if (kind == "checker") {
        u32 cell;
        if (!need(args, 4, error) || !number(args[1], &cell, error) || !colours(args, 2, 2, c, error))
            return false;
        // The parity of the cell's column plus row picks the colour. With cell 8, pixel (8, 0)
        // lies in cell (1, 0) and takes c[1]; pixel (8, 8) lies in (1, 1) and takes c[0].
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) put(x, y, c[((x / cell) + (y / cell)) % 2]);
        return true;
    }
    if (kind == "gradient") {
        if (!need(args, 4, error) || (args[1] != "v" && args[1] != "h") || !colours(args, 2, 2, c, error)) {
            // The helpers write their own reason, so a string that is still empty means the
            // direction word was wrong. This relies on the caller passing an empty string.
            if (error && error->empty()) *error = "gradient: v or h";
            return false;
        }
        bool vertical = args[1] == "v";
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                u32 n = vertical ? height : width, i = vertical ? y : x;
                // Dividing by n - 1 makes the last row or column reach the second colour exactly;
                // a single row or column would divide by zero and takes the first colour. From 0
                // to 255 over 4 rows, row 1 gives 85.
                f32 t = n > 1 ? f32(i) / f32(n - 1) : 0.0f;
                u8 p[4];
                for (int k = 0; k < 4; ++k) p[k] = u8(std::lround(c[0][k] + (c[1][k] - c[0][k]) * t));
                put(x, y, p);
            }
        return true;
    }
    if (kind == "noise") {
        u32 amount, seed;
        if (!need(args, 4, error) || !colours(args, 1, 1, c, error) || !number(args[2], &amount, error) ||
            !number(args[3], &seed, error))
            return false;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                // Seamless: the hash wraps with the image size.
                i32 d = i32(hash(x % width, y % height, seed) % (2 * amount + 1)) - i32(amount);
                u8 p[4];
                // One offset between -amount and +amount serves all three channels, so pixels get
                // lighter or darker together. Amount 8 takes the hash modulo 17 and subtracts 8; a
                // channel of 250 with offset 8 is clamped to 255.
                for (int k = 0; k < 3; ++k) p[k] = u8(std::clamp(i32(c[0][k]) + d, 0, 255));
                p[3] = c[0][3];
                put(x, y, p);
            }
        return true;
    }
    if (kind == "grid") {
        u32 cell, line;
        if (!need(args, 5, error) || !number(args[1], &cell, error) || !number(args[2], &line, error) ||
            !colours(args, 3, 2, c, error))
            return false;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) put(x, y, (x % cell < line || y % cell < line) ? c[1] : c[0]);
        return true;
    }
    if (kind == "speckle") {
        // Flecks of two colours on 2x2 cells of a ground; seamless when the size is even.
        u8 f[3][4];
        u32 percent, seed;
        if (!need(args, 6, error) || !colours(args, 1, 3, f, error) || !number(args[4], &percent, error) ||
            !number(args[5], &seed, error))
            return false;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                const u32 h = hash(x / 2, y / 2, seed);
                // The four pixels of a 2x2 cell share one hash. Its remainder by 100 decides
                // whether there is a fleck, and bit 8 chooses between f[1] and f[2]; a percent of
                // 100 or more leaves no ground.
                put(x, y, h % 100 < percent ? f[1 + (h >> 8) % 2] : f[0]);
            }
        return true;
    }
    if (kind == "tiles") {
        // Cells in a checker of two tones with joints centred on their borders; seamless when
        // the size is a multiple of the cell.
        u32 cell, joint;
        u8 t[3][4];
        if (!need(args, 6, error) || !number(args[1], &cell, error) || !number(args[2], &joint, error) ||
            !colours(args, 3, 3, t, error))
            return false;
        for (u32 y = 0; y < height; ++y)
            for (u32 x = 0; x < width; ++x) {
                // Adding half the joint before the remainder moves the joint back across the
                // border. With cell 16 and joint 4, x = 14 to 17 give remainders 0 to 3, so two
                // pixels fall on either side of 16.
                const bool on_joint = (x + joint / 2) % cell < joint || (y + joint / 2) % cell < joint;
                put(x, y, on_joint ? t[2] : t[((x / cell) + (y / cell)) % 2]);
            }
        return true;
    }
    if (error) *error = "unknown generator " + kind;
    return false;
}
