// Edit boxes: the editing table, the view and caret, mouse selection and drawing.
#include "gui/edit.h"
#include "gui/number_format.h"

#include "engine/platform/keys.h"
#include "engine/render/display.h"
#include "gui/caret.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/text_wrap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Edits text in a fixed buffer, with cursor, anchor and first_visible as offsets into it. Keys go
// through key_down, typed characters through character and the mouse through position_from; the
// edits then notify the parent and call update_view, which scrolls, wraps again and places the
// caret. The wrapped lines point into the buffer, so they must be rebuilt after a text change
// before line_span, place_caret or draw_self use them. This insert mode is shared by all edit
// boxes.
u8 g_edit_insert_mode = 1;

namespace {
// The style bit that makes draw_self halve both colours.
constexpr u32 DISABLED_MARK = 0x20000000;
// '/' too: it separates folders on this system, as '\\' does in typed paths.
const char FILE_NAME_CHARS[] = "*?:\\_./";
} // namespace

cEdit::cEdit(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_, Vector3 text_c,
             Vector3 back, i32 max_len)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_, text_c, back) {
    font = g_gui_font;
    // Two pixels stay free on each side; drawing and caret both start at left + 2.
    i32 inner = w - 4;
    // A box lower than one line still edits one line (and an empty font has no height).
    line_count = std::max(1, h / line_height());
    // At least 1, since the default length divides by it.
    i32 cw = font ? std::max(1, font->char_width()) : 1;
    // A length from the box is bounded: a huge box (a file's) would otherwise ask for gigabytes.
    max_length =
        max_len > 0 ? max_len
                    : static_cast<i32>(std::clamp<i64>(i64(inner / cw - 1) * line_count, 1, EDIT_MAX_LENGTH));
    // Marks a one-line box whose full text may be wider than the box. With w 104 and characters 8
    // wide, inner is 100: the default length 11 needs 88 and leaves the bit alone, while a given
    // length of 20 needs 160 and sets it.
    if (line_count == 1 && cw * max_length > inner) style |= 0x80;
    // Room for max_length characters, the end and one byte more. The buffer must keep its place in
    // memory, because lines and every WrapLine point into it.
    text.assign(static_cast<size_t>(max_length) + 2, 0);
    lines = new cTextWrap(text.data(), font, wrap_width(), line_count, true);
}

cEdit::~cEdit() {
    delete lines;
}

i32 cEdit::line_height() const {
    i32 lh = font ? font->line_height() : 1;
    // Never below 1, because the constructor and position_from divide by it.
    return lh < 1 ? 1 : lh;
}

i32 cEdit::wrap_width() const {
    i32 inner = w - 4;
    return (style & GWS_NOFRAME) ? inner : inner - 2;
}

i32 cEdit::length() const {
    return static_cast<i32>(std::strlen(text.data()));
}

void cEdit::rewrap() {
    lines->text = text.data() + (scrolling() ? std::min(first_visible, length()) : 0);
    lines->wrap();
}

void cEdit::set_text(const char* t) {
    // Clearing the whole buffer guarantees an end even when strncpy copies max_length characters.
    // It also means t must not point into this box's own text.
    std::fill(text.begin(), text.end(), 0);
    if (t) std::strncpy(text.data(), t, static_cast<size_t>(max_length));
    // The old positions may lie past a shorter text: cursor and view move back to its end, and a
    // selection anchored beyond it is dropped.
    cursor = std::min(cursor, length());
    if (anchor > length()) anchor = -1;
    first_visible = std::min(first_visible, length());
    rewrap();
}

void cEdit::get_text(char* buffer, i32 n) const {
    if (!buffer || n < 0) return;
    // n counts characters without the end, so the buffer needs n + 1 bytes: n 5 on "abcdefg"
    // writes "abcde" and a zero.
    i32 k = std::min(n, length());
    std::memcpy(buffer, text.data(), static_cast<size_t>(k));
    buffer[k] = 0;
}

bool cEdit::fits() {
    if (scrolling()) return true;
    // The extra "W" keeps room for one more wide character after the text. A scrolling box skips
    // the test and is bounded by max_length alone.
    std::string probe = std::string(text.data()) + "W";
    cTextWrap wrap(probe.c_str(), font, wrap_width(), line_count, true);
    return wrap.wrap();
}

i32 cEdit::line_total() const {
    return lines ? lines->line_count : 0;
}

void cEdit::line_span(i32 i, i32* start, i32* len) const {
    if (!lines || i < 0 || i >= lines->line_count) {
        // No such line (an empty text has none): it starts where the text ends.
        *start = i <= 0 ? 0 : length();
        *len = 0;
        return;
    }
    // The start is a pointer into text, so the subtraction gives an offset in the whole text, in a
    // scrolling box too.
    const WrapLine& l = lines->lines[static_cast<size_t>(i)];
    *start = static_cast<i32>(l.start - text.data());
    *len = l.length;
}

void cEdit::notify(u32 msg) {
    // The parent gets the live buffer, not a copy. The editing paths call update_view after this,
    // so a text the parent changes in its handler is laid out as well.
    if (parent) parent->handle_message(msg, id, reinterpret_cast<intptr_t>(text.data()));
}

void cEdit::delete_selection() {
    // A negative anchor means there is no selection.
    if (anchor < 0) return;
    i32 lo = std::min(anchor, cursor), hi = std::max(anchor, cursor);
    i32 len = length();
    lo = std::clamp(lo, 0, len);
    hi = std::clamp(hi, 0, len);
    // The + 1 carries the end along. In "abcdef" with anchor 4 and cursor 1, "ef" and the zero
    // move to offset 1, leaving "aef" with the cursor at 1.
    std::memmove(text.data() + lo, text.data() + hi, static_cast<size_t>(len - hi + 1));
    cursor = lo;
    anchor = -1;
}

void cEdit::place_caret() {
    i32 lh = line_height();
    i32 start = 0, len = 0;
    if (!multi_line()) {
        caret_line = 0;
        start = scrolling() ? first_visible : 0;
    } else {
        caret_line = 0;
        for (i32 i = 0; i < line_total(); ++i) {
            i32 s, l;
            line_span(i, &s, &l);
            if (l == 0 && i > 0) break;
            if (s <= cursor) caret_line = i;
            if (l == 0) break;
        }
        line_span(caret_line, &start, &len);
    }
    i32 upto = std::max(0, cursor - start);
    i32 px = screen_rect.left + 2 + (font ? font->scaled_text_width(text.data() + start, upto) : 0);
    // The block of line_count lines is centred in the height: h 20 with one line of 16 leaves 2
    // pixels above.
    i32 py = screen_rect.top + (h - line_count * lh) / 2 + caret_line * lh;
    i32 n = length();
    // Past the right edge, or at the end of a text closed by a line break, the caret belongs at
    // the start of the next row. caret_line moves too, as the Enter and arrow keys rely on it.
    if (px > screen_rect.right || (cursor == n && n > 0 && text[static_cast<size_t>(n - 1)] == '\r')) {
        py += lh;
        px = screen_rect.left + 2;
        ++caret_line;
    }
    if (py >= screen_rect.bottom) return;
    if (font) set_caret_from_font(font, g_edit_insert_mode == 0);
    // With the anchor right of the cursor, the caret stands on selected text, which is drawn with
    // swapped colours, so it takes the background colour to stay visible.
    const Vector3& c = anchor > cursor ? back_colour : text_colour;
    set_caret_colour(c.x, c.y, c.z);
    set_caret_position(px, py);
}

void cEdit::update_view() {
    if (scrolling()) {
        i32 n = length();
        cursor = std::clamp(cursor, 0, n);
        // Moves the view right until the text up to one character past the cursor fits. The loop
        // after it moves back until two characters show before the cursor, or the text start is
        // reached: cursor 5 with first_visible 4 gives 3.
        if (cursor > first_visible && font) {
            while (first_visible < cursor &&
                   font->scaled_text_width(text.data() + first_visible, cursor - first_visible + 1) > w - 4)
                ++first_visible;
        }
        while (cursor - first_visible < 2 && first_visible > 0) --first_visible;
    }
    // first_visible must be settled first, since wrapping starts there, and place_caret reads the
    // fresh lines.
    rewrap();
    place_caret();
}

intptr_t cEdit::key_down(intptr_t p1, intptr_t p2) {
    // A nonzero p2 is a typed character; with zero, p1 holds the scan code and the modifier bits.
    if (p2 != 0) return character(p1, p2);
    bool shift = (p1 & MOD_SHIFT) != 0, ctrl = (p1 & MOD_CTRL) != 0;
    i32 scan = static_cast<i32>(p1 & SCAN_MASK);
    // Shift fixes the anchor before the cursor moves, so the move spans a selection. Other keys
    // drop it, except Delete, which still needs it below.
    if (shift) {
        if (anchor < 0) anchor = cursor;
    } else if (scan != SCAN_DELETE) {
        anchor = -1;
    }
    i32 n = length();
    i32 start = 0, len = 0;
    line_span(caret_line, &start, &len);
    switch (scan) {
        case SCAN_HOME:
            cursor = multi_line() && !ctrl ? start : 0;
            break;
        case SCAN_UP:
            if (multi_line() && caret_line > 0) {
                i32 ps, pl;
                line_span(caret_line - 1, &ps, &pl);
                // Keeps the column, but stops at the end of the line above. From cursor 14 on a
                // line starting at 6, column 8 over a line at 0 of length 5 gives 5.
                cursor = std::min(cursor + (ps - start), ps + pl);
            }
            break;
        case SCAN_LEFT:
            if (cursor == 0) break;
            if (!ctrl) {
                --cursor;
            } else {
                // Skips spaces to the left, then the word before them: in "one two" the cursor
                // goes from 7 to 4, then to 0.
                i32 i = cursor;
                while (i > 0 && text[static_cast<size_t>(i - 1)] == ' ') --i;
                while (i > 0 && text[static_cast<size_t>(i - 1)] != ' ') --i;
                cursor = i;
            }
            break;
        case SCAN_RIGHT:
            if (cursor >= n) break;
            if (!ctrl) {
                ++cursor;
            } else {
                // Goes to the next space and past the run of spaces, so in "one two" from 1 to 4;
                // without a space ahead it goes to the end.
                const char* sp = std::strchr(text.data() + cursor, ' ');
                if (!sp) {
                    cursor = n;
                } else {
                    i32 i = static_cast<i32>(sp - text.data());
                    while (i < n && text[static_cast<size_t>(i)] == ' ') ++i;
                    cursor = i;
                }
            }
            break;
        case SCAN_END:
            // The last character of the caret line; an empty line keeps the cursor at its start.
            cursor = multi_line() && !ctrl ? (len > 0 ? start + len - 1 : start) : n;
            break;
        case SCAN_DOWN:
            if (multi_line() && caret_line + 1 < line_total()) {
                i32 ns, nl;
                line_span(caret_line + 1, &ns, &nl);
                // An empty line below is not entered; the cursor stays.
                if (nl > 0) cursor = std::min(cursor + (ns - start), ns + nl);
            }
            break;
        case SCAN_INSERT:
            g_edit_insert_mode = g_edit_insert_mode ? 0 : 1;
            if (font) set_caret_from_font(font, g_edit_insert_mode == 0);
            break;
        case SCAN_DELETE:
            if (anchor >= 0)
                delete_selection();
            else if (cursor < n)
                std::memmove(text.data() + cursor, text.data() + cursor + 1, static_cast<size_t>(n - cursor));
            notify(GWM_CHANGED);
            break;
        default:
            break;
    }
    // The parent's handler may have shortened the text, so the cursor is checked against the
    // current length.
    cursor = std::clamp(cursor, 0, length());
    update_view();
    return 1;
}

intptr_t cEdit::character(intptr_t p1, intptr_t p2) {
    char c = static_cast<char>(p2);
    unsigned char uc = static_cast<unsigned char>(c);
    if (c == 8) {
        if (cursor > 0) {
            i32 n = length();
            // The tail moves left together with its end: "abc" with cursor 2 becomes "ac".
            std::memmove(text.data() + cursor - 1, text.data() + cursor, static_cast<size_t>(n - cursor + 1));
            --cursor;
        }
        anchor = -1;
        notify(GWM_CHANGED);
        update_view();
        return 1;
    }
    if (c == 13) {
        // On the last row Enter adds no break: a one-line box with a parent reports GWM_SELECT,
        // other boxes GWM_CHANGED. On earlier rows it is stored as '\r'.
        bool last = caret_line + 1 >= line_count;
        if (last && line_count <= 1 && parent) {
            notify(GWM_SELECT);
            return 1;
        }
        if (last) {
            notify(GWM_CHANGED);
            return 1;
        }
        c = '\r';
    } else if (uc < 32) {
        return 0;
    }
    if (c == '~' || c == '&') return 1;
    // The filters judge a line break too: letters-and-digits and file-name boxes take none.
    if ((style & 0x02) && std::isalpha(uc)) return 1;
    if ((style & 0x04) && std::isdigit(uc)) return 1;
    if ((style & 0x08) && !std::isalnum(uc)) return 1;
    if ((style & 0x10) && !std::isalnum(uc) && !std::strchr(FILE_NAME_CHARS, c)) return 1;
    // Comes after the filters, so a refused character leaves the selection untouched.
    delete_selection();
    i32 n = length();
    if (cursor < max_length) {
        // At the end the character is stored first and tested afterwards; if the text no longer
        // fits, the zero goes back in its place.
        if (cursor >= n) {
            text[static_cast<size_t>(n)] = c;
            text[static_cast<size_t>(n + 1)] = 0;
            if (fits())
                ++cursor;
            else
                text[static_cast<size_t>(n)] = 0;
        } else {
            if (g_edit_insert_mode && cursor < max_length - 1) {
                // In a full buffer the last character falls off. With max_length 5, "abcde" and
                // cursor 1, keep is 3: "bcd" moves right and typing X gives "aXbcd".
                i32 keep = std::min(n, max_length - 1) - cursor; // characters that move right
                std::memmove(text.data() + cursor + 1, text.data() + cursor, static_cast<size_t>(keep));
                text[static_cast<size_t>(cursor + 1 + keep)] = 0;
            }
            text[static_cast<size_t>(cursor)] = c;
            ++cursor;
            // An insertion can push the wrapping past the last row, so characters are cut from the
            // end of the text until it fits.
            while (!fits() && length() > 0) {
                i32 len = length();
                text[static_cast<size_t>(len - 1)] = 0;
                if (cursor > len - 1) cursor = len - 1;
            }
        }
        notify(GWM_CHANGED);
    } else {
        // The box is full. A one-line box offers its parent the last, unfinished word: at "go to
        // mar", typing k offers "mar". After a space, or without one in the text, the offer is an
        // empty string.
        if (line_count > 1 || !parent) return 1;
        const char* sp = std::strrchr(text.data(), ' ');
        i32 word_at = n;
        if (sp && sp[1] && c != ' ') word_at = static_cast<i32>(sp - text.data()) + 1;
        if (!parent->handle_message(GWM_SETDATA, id, reinterpret_cast<intptr_t>(text.data() + word_at)))
            return 1;
        // A nonzero answer means the parent took the word, so it is cut here. The parent must use
        // the pointer during its call, as the bytes change now.
        text[static_cast<size_t>(word_at)] = 0;
        cursor = std::min(cursor, length());
        update_view();
        // The typed character was not stored here, so the parent receives it as a key press and
        // release; a space is dropped.
        if (c != ' ') {
            parent->handle_message(GWM_KEYDOWN, p1, p2);
            parent->handle_message(GWM_KEYUP, p1, p2);
        }
        return 1;
    }
    update_view();
    return 1;
}

void cEdit::position_from(i32 px, i32 py) {
    i32 lh = line_height();
    // The row under the pointer, counted from the centred block. With h 52 and three lines of 16
    // the margin is 2, so 35 pixels below the top gives 33 / 16, row 2. Points above or below are
    // held to the first or last row.
    i32 row = (py - screen_rect.top - (h - line_count * lh) / 2) / lh;
    if (py - screen_rect.top - (h - line_count * lh) / 2 < 0) row = 0;
    row = std::clamp(row, 0, line_count - 1);
    i32 start = 0, len = 0;
    if (scrolling() || !multi_line()) {
        start = scrolling() ? first_visible : 0;
        i32 s0, l0;
        line_span(0, &s0, &l0);
        len = l0;
    } else {
        line_span(row, &start, &len);
    }
    i32 dx = px - screen_rect.left - 2;
    i32 col = 0;
    if (len > 1 && font) {
        i32 units = 0; // the font's own: the prefix is measured whole, as it is drawn
        // Counts the characters that end at or before dx: with characters 8 wide, dx 20 passes 8
        // and 16 but not 24, so col is 2.
        for (i32 i = 0; i < len; ++i) {
            units += font->char_units(text[static_cast<size_t>(start + i)]);
            if (font->drawn_width(units) > dx) break;
            col = i + 1;
        }
        col = std::min(col, len - 1);
    }
    // Past the right inner edge each message moves the cursor one further, so a drag there walks
    // on and a scrolling view follows.
    if (dx < w - 4)
        cursor = start + col;
    else
        ++cursor;
    cursor = std::clamp(cursor, 0, length());
}

intptr_t cEdit::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
    switch (msg) {
        case GWM_KEYDOWN:
            return key_down(p1, p2);
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONDBLCLK:
            if (!contains_point(px, py)) return 0;
            // With the capture, moves and the release arrive even outside the box. They change
            // only the cursor, so the anchor set here marks where the selection began.
            take_capture();
            position_from(px, py);
            anchor = cursor;
            update_view();
            return 1;
        case GWM_MOUSEMOVE:
        case GWM_LBUTTONUP:
            if (g_capture_window != this) return 0;
            position_from(px, py);
            if (msg == GWM_LBUTTONUP) release_capture();
            update_view();
            return 1;
        case GWM_INIT:
            cursor = length();
            anchor = -1;
            first_visible = 0;
            return 1;
        case GWM_SETFOCUS:
            // Gaining the focus selects the whole text, so the next typed character replaces it.
            anchor = 0;
            cursor = length();
            first_visible = 0;
            update_view();
            // The box adds one to the caret count while it is both focused and visible. The test
            // keeps a repeated GWM_SETFOCUS from counting twice.
            if (!(style & (GWS_HIDDEN | GWS_HAS_FOCUS))) ++g_caret.enable_count;
            style |= GWS_HAS_FOCUS;
            return 1;
        case GWM_ACTIVATE:
            // Deactivation, with p1 zero, is treated like losing the focus.
            if (p1 != 0) return cWindow::handle_message(msg, p1, p2);
            [[fallthrough]];
        case GWM_KILLFOCUS:
            release_capture();
            if ((style & GWS_HAS_FOCUS) && !(style & GWS_HIDDEN)) {
                anchor = -1;
                --g_caret.enable_count;
                style &= ~GWS_HAS_FOCUS;
                return 1;
            }
            return 0;
        case GWM_SHOW:
            if (style & GWS_HAS_FOCUS) {
                // Read before the base class handles the message. Only a real change of visibility
                // moves the count, so showing a visible box twice does no harm.
                bool hidden = (style & GWS_HIDDEN) != 0;
                if (p1 && hidden) ++g_caret.enable_count;
                if (!p1 && !hidden) --g_caret.enable_count;
            }
            return cWindow::handle_message(msg, p1, p2);
        case GWM_GETVALUE:
            get_text(reinterpret_cast<char*>(p2), static_cast<i32>(p1));
            return 1;
        case GWM_SETVALUE:
            set_text(reinterpret_cast<const char*>(p2));
            return 1;
        case GWM_SETNUMBER: {
            // Formatted into a bounded buffer, then cut at the maximum length by set_text.
            char buf[256];
            format_number(buf, sizeof buf, reinterpret_cast<const char*>(p2), static_cast<i32>(p1));
            set_text(buf);
            return 1;
        }
        default:
            return cWindow::handle_message(msg, p1, p2);
    }
}

void cEdit::draw_self() {
    if ((style & GWS_HIDDEN) || !g_display) return;
    Vector3 t = text_colour, b = back_colour;
    if (style & DISABLED_MARK) {
        t = Vector3(t.x / 2, t.y / 2, t.z / 2);
        b = Vector3(b.x / 2, b.y / 2, b.z / 2);
    }
    // A negative x means no background is painted; the flipped colour still serves for the
    // selected text.
    if (b.x >= 0)
        g_display->fill_rect(&screen_rect, &b);
    else
        b = Vector3(-b.x, -b.y, -b.z);
    i32 lh = line_height();
    i32 px = screen_rect.left + 2, py = screen_rect.top + (h - line_count * lh) / 2;
    if (!(style & GWS_NOFRAME)) {
        g_display->draw_frame(&screen_rect, &dark_colour, &light_colour, 0);
        ++px;
        ++py;
    }
    if (!font) return;
    // Without a selection both ends are 0, so the overlap test below fails on each line.
    i32 lo = anchor < 0 ? 0 : std::min(anchor, cursor), hi = anchor < 0 ? 0 : std::max(anchor, cursor);
    for (i32 i = 0; i < line_count && i < line_total(); ++i) {
        const WrapLine& l = lines->lines[static_cast<size_t>(i)];
        font->draw_text(px, py, l.start, l.length, &t, &g_no_colour, &t, 0);
        i32 s = static_cast<i32>(l.start - text.data());
        // The line is drawn whole, then its selected part again on top with swapped colours. For a
        // line at 6 of length 5 and a selection from 8 to 20, a is 8 and e is 11: three
        // characters, shifted by the width of two.
        i32 a = std::max(lo, s), e = std::min(hi, s + l.length);
        if (a < e) {
            i32 off = font->scaled_text_width(l.start, a - s);
            font->draw_text(px + off, py, text.data() + a, e - a, &b, &t, &b, 0);
        }
        py += lh;
    }
}
