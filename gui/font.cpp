// The bitmap font: the .fnt reader, metrics and their conversion between the logical screen
// and the display mode, and text drawing with hotkey marks and colour escapes.
#include "gui/font.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/colour.h"
#include "engine/platform/log.h"
#include "engine/platform/rect.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"

#include <cctype>
#include <cstring>

TextEscapeState g_text_escape;
cFont* g_gui_font = nullptr;

namespace {
u16 le16(const u8* p) {
    return static_cast<u16>(p[0] | (p[1] << 8));
}

i32 mode_width() {
    return g_display ? g_display->get_width() : g_screen_width;
}
i32 mode_height() {
    return g_display ? g_display->get_height() : g_screen_height;
}
i32 logical_width() {
    return g_screen_width > 0 ? g_screen_width : 1;
}
i32 logical_height() {
    return g_screen_height > 0 ? g_screen_height : 1;
}

// mode * v / logical, truncated.
i32 to_mode(i64 v, i32 mode, i32 logical) {
    return static_cast<i32>(v * mode / logical);
}

// The colour of a stored escape ("[31m"...); g_no_colour for ESC "[0m" and anything unknown.
Vector3 escape_colour(const char* esc) {
    static const struct {
        char digit;
        i32 id;
    } table[] = {{'1', 293}, {'2', 232}, {'3', 255}, {'4', 182}, {'5', 308}, {'6', 206}, {'7', 139}};
    Vector3 c = g_no_colour;
    if (esc[0] == '[' && esc[1] == '3' && std::tolower(static_cast<unsigned char>(esc[3])) == 'm') {
        for (const auto& row : table)
            if (esc[2] == row.digit) colour_by_id(&c, row.id);
    }
    return c;
}

bool is_no_colour(const Vector3& c) {
    auto near = [](f32 v) { return v > -1.00001f && v < -0.99999f; };
    return near(c.x) && near(c.y) && near(c.z);
}

// One step of the markup walk shared by measuring and drawing. From i, consumes a hotkey mark or
// an escape and lands on the character to draw; false when the text ends first (a trailing '~'
// or an escape cut short ends the text).
struct MarkupStep {
    bool hot = false;
    bool escape = false;
    char esc[6] = {};
};
bool markup_step(const char* text, i32 n, i32* i, MarkupStep* step) {
    *step = MarkupStep{};
    auto at = [&](i32 k) -> char { return k < n ? text[k] : 0; };
    char c = at(*i);
    if (c == '~') {
        step->hot = at(*i + 1) != '~';
        ++*i;
    } else if (c == TEXT_ESC && at(*i + 1) == '[') {
        i32 len = at(*i + 2) == '0' ? 4 : 5;
        for (i32 k = 1; k < len; ++k) {
            char e = at(*i + k);
            if (!e) return false;
            step->esc[k - 1] = e;
        }
        step->escape = true;
        *i += len;
    }
    return at(*i) != 0;
}
} // namespace

bool parse_fnt(const u8* data, size_t size, FntImage* out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (size < FNT_HEADER_SIZE || std::memcmp(data, "_TNF", 4) != 0) return fail("not a font file");
    FntImage f;
    f.first = data[4];
    f.last = data[5];
    f.char_width = data[6];
    f.line_height = data[7];
    if (f.last < f.first) return fail("last character before the first");
    size_t count = static_cast<size_t>(f.last - f.first) + 1;
    size_t pos = FNT_HEADER_SIZE;
    if (size - pos < count * FNT_GLYPH_SIZE + 4) return fail("glyph table cut short");
    f.glyphs.resize(count);
    for (Glyph& g : f.glyphs) {
        const u8* p = data + pos;
        g = Glyph{le16(p), le16(p + 2), le16(p + 4), le16(p + 6), p[8], p[9], p[10]};
        pos += FNT_GLYPH_SIZE;
    }
    f.width = le16(data + pos);
    f.height = le16(data + pos + 2);
    pos += 4;
    if (f.width > FNT_MAX_BITMAP_SIDE || f.height > FNT_MAX_BITMAP_SIDE) return fail("bitmap too large");
    size_t bytes = static_cast<size_t>(f.width) * f.height;
    f.bitmap.assign(bytes, 0);
    size_t have = std::min(bytes, size - pos);
    if (have) std::memcpy(f.bitmap.data(), data + pos, have);
    *out = std::move(f);
    return true;
}

cFont::cFont(const char* path, bool scaled_font) : scaled(scaled_font ? 1 : 0) {
    cBinFile file(path, 0);
    if (!file.is_open()) {
        cLog::printf(g_app ? g_app->log : nullptr, "Font %s not found\n", path ? path : "(null)");
        return;
    }
    std::vector<u8> bytes(file.bytes_left());
    u32 got = bytes.empty() ? 0 : file.read(bytes.data(), 1, static_cast<u32>(bytes.size()));
    bytes.resize(got);
    file.close();
    load(bytes.data(), bytes.size());
}

cFont::cFont(const u8* data, size_t size, bool scaled_font) : scaled(scaled_font ? 1 : 0) {
    load(data, size);
}

cFont::~cFont() {
    delete normal;
}

void cFont::load(const u8* data, size_t size) {
    FntImage f;
    std::string why;
    if (!data || !parse_fnt(data, size, &f, &why)) {
        cLog::printf(g_app ? g_app->log : nullptr, "Font not loaded: %s\n", why.c_str());
        return;
    }
    first = f.first;
    last = f.last;
    stored_char_width = f.char_width;
    stored_line_height = f.line_height;
    glyphs = std::move(f.glyphs);
    if (!g_display || f.width == 0 || f.height == 0) return;
    // White texels whose alpha is the coverage: a glyph tinted with any colour blends its soft
    // edge over whatever lies below it.
    std::vector<u8> rgba(f.bitmap.size() * 4);
    for (size_t i = 0; i < f.bitmap.size(); ++i) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = f.bitmap[i];
    }
    TexEntry e;
    e.format = TEX_FORMAT_RGBA;
    e.width = f.width;
    e.height = f.height;
    e.mip_levels = 1;
    e.data_size = static_cast<u32>(rgba.size());
    e.pixels = rgba.data();
    normal = g_display->create_texture(&e, 0);
}

const Glyph* cFont::glyph(u32 c) const {
    c &= 0xff;
    if (glyphs.empty() || c < first || c > last) return nullptr;
    return &glyphs[c - first];
}

i32 cFont::drawn_width(i32 units) const {
    // As draw_text lays glyphs out: a scaled font enlarged by the whole part of the mode's ratio
    // to the logical screen, a pixel font not at all; the mode pixels back in logical units,
    // rounded up as draw_text answers.
    const i64 mw = std::max(1, mode_width()), lw = logical_width();
    const i64 factor = scaled && mw > lw ? mw / lw : 1;
    return static_cast<i32>((static_cast<i64>(units) * factor * lw + mw - 1) / mw);
}

i32 cFont::convert_y(i32 v) {
    if (scaled) return v;
    u32 mh = static_cast<u32>(std::max(1, mode_height()));
    return static_cast<i32>((mh + static_cast<u32>(logical_height()) * static_cast<u32>(v) - 1) / mh);
}

i32 cFont::char_width() {
    return drawn_width(stored_char_width);
}
i32 cFont::line_height() {
    return convert_y(stored_line_height);
}

i32 cFont::char_units(char c) const {
    const Glyph* g = glyph(static_cast<u8>(c));
    return g ? g->advance() : 0;
}

i32 cFont::char_advance(char c) {
    const Glyph* g = glyph(static_cast<u8>(c));
    return g ? drawn_width(g->advance()) : 0;
}

i32 cFont::text_width(const char* text, i32 length) {
    if (!text) return 0;
    i32 n = length < 0 ? static_cast<i32>(std::strlen(text)) : length;
    i32 width = 0;
    MarkupStep step;
    for (i32 i = 0; i < n && text[i]; ++i) {
        if (!markup_step(text, n, &i, &step)) break;
        if (const Glyph* g = glyph(static_cast<u8>(text[i]))) width += g->advance();
    }
    return width;
}

i32 cFont::scaled_text_width(const char* text, i32 length) {
    return drawn_width(text_width(text, length));
}

cTexture* cFont::get_glyph(u32 c, const Glyph** out) {
    if (out) *out = glyph(c);
    return normal;
}

i32 cFont::draw_text(i32 x, i32 y, const char* text, i32 length, const Vector3* colour, const Vector3* back,
                     const Vector3* hotkey_colour, u32 flags) {
    if (!text) return 0;
    cDisplay* d = g_display;
    u8 s = d ? d->scale_to_mode : 0;
    if (d) d->scale_to_mode = 0; // everything below is in mode pixels
    i32 mw = mode_width(), mh = mode_height(), lw = logical_width(), lh = logical_height();
    i32 X = s ? to_mode(x, mw, lw) : x;
    i32 Y = s ? to_mode(y, mh, lh) : y;
    i32 n = (length < 0 || (flags & TEXT_BOX)) ? static_cast<i32>(std::strlen(text)) : length;

    bool has_back = back && back->x >= 0;
    // Glyphs of a scaled font are enlarged by the whole part of the mode's ratio to the logical
    // screen (sharp pixels); the width and height used for the background and the alignment
    // are enlarged the same way, so that the box fits the text drawn in every mode.
    i32 fx = (s && scaled && mw > lw) ? mw / lw : 1;
    i32 fy = (s && scaled && mh > lh) ? mh / lh : 1;
    i32 W = 0;
    if (flags & TEXT_BOX) {
        W = length;
        if (s) W = to_mode(static_cast<i64>(x) + length, mw, lw) - X;
    } else if (has_back || (flags & (TEXT_CENTRE_X | TEXT_RIGHT))) {
        W = text_width(text, n);
        W *= fx;
    }
    if (flags & TEXT_CENTRE_X)
        X -= W / 2;
    else if (flags & TEXT_RIGHT)
        X -= W;
    i32 L = stored_line_height * fy;
    if (flags & TEXT_CENTRE_Y)
        Y -= L / 2;
    else if (flags & TEXT_BOTTOM)
        Y -= L;
    else if (s && scaled)
        // A line laid out from its top takes a line height of logical units, which is more mode
        // rows than the glyphs enlarged by a whole factor fill when the ratio is not whole: the
        // glyphs sit in the middle of those rows, as they do in the logical line.
        Y += std::max(0, to_mode(static_cast<i64>(y) + stored_line_height, mh, lh) - Y - L) / 2;
    const i32 start_x = X;

    if (has_back) {
        Rect r{X, Y, X + W, Y + L};
        if (d) d->fill_rect(&r, back);
    }
    const Vector3 plain = colour ? *colour : g_colour_white;
    const Vector3 hot_colour = hotkey_colour ? *hotkey_colour : plain;

    MarkupStep step;
    for (i32 i = 0; i < n && text[i]; ++i) {
        bool more = markup_step(text, n, &i, &step);
        if (step.escape) {
            // An escape that resets ends the escape colour at once, so that one closing the text
            // does not leak its predecessor's colour into the next call.
            std::memcpy(g_text_escape.escape, step.esc, sizeof g_text_escape.escape);
            g_text_escape.active = is_no_colour(escape_colour(step.esc)) ? 0 : 1;
        }
        if (!more) break;
        u8 ch = (flags & TEXT_PASSWORD) ? '*' : static_cast<u8>(text[i]);
        const Glyph* g = glyph(ch);
        if (!g) continue; // no glyph: skipped, takes no room
        Vector3 c = step.hot ? hot_colour : plain;
        if (g_text_escape.active) {
            Vector3 e = escape_colour(g_text_escape.escape);
            if (is_no_colour(e))
                g_text_escape.active = 0;
            else
                c = e;
        }
        i32 gw = g->w * fx, left = g->left * fx, adv = g->advance() * fx;
        i32 gh = g->h * fy, top = g->top * fy;
        if (d && normal)
            d->draw_sprite_ex(normal, X + left, Y + top, gw, gh, g->x, g->y + g->top, g->w, g->h, &c, 1);
        X += adv;
    }
    if (s) {
        if (d) d->scale_to_mode = s;
        return static_cast<i32>((static_cast<i64>(X - start_x) * lw + mw - 1) / mw);
    }
    return X - start_x;
}

cFont* load_gui_font(const char* path) {
    if (!g_gui_font) g_gui_font = new (std::nothrow) cFont(path, true);
    return g_gui_font;
}

void free_gui_font() {
    delete g_gui_font;
    g_gui_font = nullptr;
}
