// Static texts and images.
#include "gui/static.h"
#include "gui/number_format.h"

#include "engine/platform/files.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/dialog_template.h"
#include "gui/font.h"
#include "gui/owner_draw.h"
#include "gui/static_image.h"
#include "gui/text_wrap.h"

#include <cstdio>
#include <cstring>

namespace {
// Draws word-wrapped labels and stretched pictures. A label owns a copy of its text and a wrap
// that points into it, so a new text is wrapped again and a resize builds a new wrap; drawing only
// reads them. A picture keeps its name in that same text and looks it up on the init message
// unless a texture is already set. Line heights are held to at least 1 because heights are divided
// by them.
i32 line_height() {
    i32 lh = g_gui_font ? g_gui_font->line_height() : 1;
    return lh < 1 ? 1 : lh;
}
} // namespace

cStatic::cStatic(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_, Vector3 text_c,
                 Vector3 back, const char* t)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_ | GWS_NOINPUT, text_c, back),
      hotkey_colour(g_colour_white) {
    if (t) set_text(t);
}

cStatic::~cStatic() {
    delete lines;
    delete[] text;
}

i32 cStatic::max_lines() const {
    i32 n = h / line_height();
    return n < 1 ? 1 : n;
}

// The argument must not be the static's own text, which is freed before the copy is made. Null or
// an empty string leaves no text and no wrap, but hotkey_char keeps its last value.
void cStatic::set_text(const char* t) {
    // The wrap points into the old text: it goes with it.
    delete[] text;
    text = nullptr;
    if (!t || !*t) {
        delete lines;
        lines = nullptr;
        return;
    }
    text = str_dup(t);
    hotkey();
    // An existing wrap keeps its font, width and line limit. If a new one cannot be allocated,
    // lines stays null and draw_self draws no text.
    if (lines) {
        lines->text = text;
        lines->wrap();
    } else {
        lines = new (std::nothrow) cTextWrap(text, g_gui_font, w, max_lines(), false);
    }
}

// A '~' anywhere wins over '&', so "&Save ~As" gives 'A'. With no mark, or one that ends the text,
// the previous letter stays.
u32 cStatic::hotkey() {
    if (!text) return hotkey_char;
    const char* mark = std::strchr(text, '~');
    if (!mark) mark = std::strchr(text, '&');
    if (mark && mark[1]) hotkey_char = static_cast<u8>(mark[1]);
    return hotkey_char;
}

intptr_t cStatic::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_SIZE: {
            // The base goes first because the new wrap takes w and h as they stand afterwards;
            // rewrapping the old one would keep its former width and line limit.
            intptr_t r = cWindow::handle_message(msg, p1, p2);
            if (text) {
                delete lines;
                lines = new (std::nothrow) cTextWrap(text, g_gui_font, w, max_lines(), false);
            }
            return r;
        }
        case GWM_SETVALUE:
            if (!(style & 0x01)) set_text(reinterpret_cast<const char*>(p1));
            return 1;
        case GWM_SETDATA:
            if (!(style & 0x01)) {
                // The caller's format is bounded by the buffer: a longer result is cut.
                char buf[STATIC_NUMBER_BUFFER];
                format_number(buf, sizeof buf, reinterpret_cast<const char*>(p2), static_cast<i32>(p1));
                set_text(buf);
            }
            return 1;
        default:
            return cWindow::handle_message(msg, p1, p2);
    }
}

void cStatic::draw_bevels() {
    if (!(style & 0x0c)) return;
    g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, 0);
    if (style & 0x08) g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, -1);
}

void cStatic::draw_self() {
    if ((style & GWS_HIDDEN) || !g_display) return;
    // The parent gets x, y, w and h, not screen edges, and a text that may be null. The bevels
    // come last so that they lie over what it drew.
    if ((style & 0x02) && parent) {
        OwnerDrawInfo info;
        info.a = x;
        info.b = y;
        info.c = w;
        info.d = h;
        info.text = text;
        parent->handle_message(GWM_OWNERDRAW, id, reinterpret_cast<intptr_t>(&info));
        draw_bevels();
        return;
    }
    // An empty label stops here, so neither its background nor its bevels are drawn.
    if (!text || !lines || !g_gui_font) return;
    cFont* font = g_gui_font;
    i32 lh = line_height();
    i32 n = h / lh;
    if (n < 1) n = 1;
    if (n > lines->line_count) n = lines->line_count;
    // Centres the block of lines: height 50, line height 16 and 2 wrapped lines give an offset of
    // (50 - 32) / 2 = 9.
    i32 top = screen_rect.top + (h - n * lh) / 2;
    if (back_colour.x >= 0) g_display->fill_rect(&screen_rect, &back_colour);
    draw_bevels();
    Vector3 black(0, 0, 0);
    for (i32 i = 0; i < n; ++i) {
        const WrapLine& l = lines->lines[static_cast<size_t>(i)];
        i32 ly = top + i * lh;
        if (style & 0x40) {
            font->draw_text(screen_rect.left, ly, l.start, l.length, &text_colour, &g_no_colour,
                            &hotkey_colour, 0);
        } else if (style & 0x80) {
            font->draw_text(screen_rect.left + w, ly, l.start, l.length, &text_colour, &g_no_colour,
                            &hotkey_colour, TEXT_RIGHT);
        } else {
            i32 cx = screen_rect.left + w / 2;
            // The outline is four black copies, each shifted by one unit, drawn first so that the
            // coloured text ends on top.
            if (style & 0x200) {
                const i32 d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& o : d)
                    font->draw_text(cx + o[0], ly + o[1], l.start, l.length, &black, &g_no_colour, &black,
                                    TEXT_CENTRE_X);
            }
            font->draw_text(cx, ly, l.start, l.length, &text_colour, &g_no_colour, &hotkey_colour,
                            TEXT_CENTRE_X);
        }
    }
}

cStaticImage::cStaticImage(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_,
                           Vector3 text_c, Vector3 back, const char* name)
    : cStatic(parent_window, id_, x_, y_, w_, h_, style_ | 0x01, text_c, back, name) {}

cStaticImage::~cStaticImage() {
    if (owns_texture) delete texture;
}

void cStaticImage::set_texture(cTexture* t) {
    if (owns_texture) delete texture;
    owns_texture = 0;
    texture = t;
    src_w = w;
    src_h = h;
}

void cStaticImage::load_image() {
    src_w = w;
    src_h = h;
    if (!g_display || !text) return;
    // Each item that loads replaces the one before, so the last success is shown. A list that was
    // found ends the search, even when none of its files load.
    if (cImageList* list = find_image_list(text)) {
        for (cImageListItem* it = list->items; it; it = it->next) {
            cTexture* t = it->file ? g_display->load_texture(it->file, 0, 1) : nullptr;
            if (!t) continue;
            if (owns_texture) delete texture;
            texture = t;
            owns_texture = 1;
            src_x = static_cast<i32>(it->x);
            src_y = static_cast<i32>(it->y);
        }
        return;
    }
    if (cTexture* t = g_display->load_texture(text, 0, 1)) {
        if (owns_texture) delete texture;
        texture = t;
        owns_texture = 1;
        src_x = src_y = 0;
    }
}

intptr_t cStaticImage::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    if (msg == GWM_INIT) {
        if (!texture) load_image();
        return 1;
    }
    if (msg == GWM_SETVALUE) {
        set_texture(reinterpret_cast<cTexture*>(p2));
        return 1;
    }
    // Goes past cStatic to cWindow, so a resize does not rewrap the name and GWM_SETDATA does not
    // replace it.
    return cWindow::handle_message(msg, p1, p2);
}

void cStaticImage::draw_self() {
    if ((style & GWS_HIDDEN) || !texture || !g_display) return;
    Vector3 white(1, 1, 1);
    g_display->draw_sprite_ex(texture, screen_rect.left, screen_rect.top, w, h, src_x, src_y, src_w, src_h,
                              &white, (style & 0x100) ? 0 : 1);
}
