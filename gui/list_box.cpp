// List boxes: selection moves, keys, mouse, drawing and the command table.
#include "gui/list_box.h"

#include "engine/platform/files.h"
#include "engine/platform/keys.h"
#include "engine/platform/list.h"
#include "engine/render/display.h"
#include "gui/button.h"
#include "gui/clip.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/owner_draw.h"
#include "gui/scroll_bar.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {
// Shows a list of texts in rows beside a scroll bar that the box owns, and tells the parent what
// is picked. Keys, mouse, bar and commands nearly all end in move_selection, which clamps the
// move, scrolls, sets the bar and sends GWM_CHANGED; choose sends GWM_SELECT. In a view-only box
// the same path moves the top row instead of a selection. The state to keep in step is item_count,
// visible_rows and the bar's range, so a change to the first two is followed by reset_scroll_bar.
constexpr u32 WINDOW_BITS = 0xFD000000;
// The double bevel's width: framed rows start their text inside it, not under it.
constexpr i32 FRAME_INSET = 2;
} // namespace

// The order matters: the height is settled before the screen rectangle and the bar are derived
// from it, and the items are counted before the bar gets its range. Without style 0x04 the height
// is cut to whole rows: 100 with rows of 16 gives 6 rows and a height of 96.
cListBox::cListBox(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_, Vector3 text,
                   Vector3 back, cList* list)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_, text, back) {
    if (h < 64) h = 64;
    row_height = g_gui_font ? g_gui_font->line_height() : 1;
    if (row_height < 1) row_height = 1;
    visible_rows = h / row_height;
    if (!(style & 0x04)) h = visible_rows * row_height;
    if (style & 0x08) style |= 0x02;
    update_screen_rect();
    if (list) {
        items = list;
        item_count = static_cast<i32>(list->count());
    }
    bool framed = !(style & GWS_NOFRAME);
    i32 sc = scroll_count();
    scroll_bar = new cScrollBar(this, LIST_SCROLL_BAR, framed ? w - 17 : w - 16, framed ? 1 : 0, 16,
                                framed ? h - 2 : h, (style & WINDOW_BITS) | GWS_CONTROL, text_colour,
                                back_colour, sc ? sc : 1, visible_rows);
}

cListBox::~cListBox() {
    delete scroll_bar;
    // A list the caller handed over stays the caller's; one the box made for its items is its own.
    if (owns_items) delete items;
}

// The number of positions the bar can take. View-only, that is each possible top row: 10 items in
// 4 visible rows give 7, for tops 0 to 6. Otherwise it is one per item, and 0 for an empty list,
// which callers raise to 1.
i32 cListBox::scroll_count() const {
    if (view_only()) return std::max(1, item_count + 1 - visible_rows);
    return item_count;
}

i32 cListBox::text_width() const {
    return w - 16 - ((style & GWS_NOFRAME) ? 0 : 2);
}

void cListBox::reset_scroll_bar() {
    i32 sc = scroll_count();
    scroll_bar->handle_message(GWM_SETDATA, sc ? sc : 1, visible_rows);
}

// Looking up an item uses the list's own cursor, so it is saved and put back for a caller that may
// be walking the same list. An index outside the items gives null, which draw_self relies on for
// rows below the last item.
const char* cListBox::item_text(i32 index) {
    if (!items || index < 0 || index >= item_count) return nullptr;
    items->save_cursor();
    const char* t = static_cast<const char*>(items->nth(index));
    items->restore_cursor();
    return t;
}

// Moves by delta, clamped to the list; a move that changes nothing sends no message. With nothing
// selected (-1) the start is row 0 if none_is_row_0, else -1, so that one step down lands on row
// 0.
void cListBox::move_selection(i32 delta, bool none_is_row_0) {
    if (view_only()) {
        i32 n = std::max(std::min(first_visible + delta, item_count - visible_rows), 0);
        if (n == first_visible) return;
        first_visible = selected = n;
    } else {
        i32 from = selected < 0 && none_is_row_0 ? 0 : selected;
        i32 n = std::max(std::min(from + delta, item_count - 1), 0);
        if (item_count == 0 || n == selected) return;
        i32 old = selected < 0 ? 0 : selected;
        selected = n;
        // The view shifts by as much as the selection. With 20 items, 5 rows and top row 0, going
        // from item 4 to 7 makes the top row 3, and item 7 is the last one shown.
        if (n < first_visible || n >= first_visible + visible_rows)
            first_visible = std::max(std::min(first_visible + (n - old), item_count - visible_rows), 0);
    }
    // Told only after the fields are set: a GWM_CHANGED from the bar with this same value then
    // works out as no move, and the exchange ends.
    scroll_bar->handle_message(GWM_SETVALUE, selected < 0 ? 0 : selected, 0);
    if (parent) parent->handle_message(GWM_CHANGED, id, selected);
}

// The parent gets -1 as the value when nothing is selected.
void cListBox::choose() {
    play_click_sound();
    if (parent) parent->handle_message(GWM_SELECT, id, selected);
}

// A press inside the rows takes the capture, and moves count as a drag only while it is held. The
// release always goes on to the bar too, wherever the pointer is by then.
intptr_t cListBox::handle_mouse(u32 msg, i32 px, i32 py) {
    bool captured = g_capture_window == this;
    bool press = msg == GWM_LBUTTONDOWN || msg == GWM_LBUTTONDBLCLK;
    bool on_bar = scroll_bar->contains_point(px, py);
    if (msg == GWM_LBUTTONUP) {
        release_capture();
        scroll_bar->handle_message(msg, px, py);
        return 1;
    }
    if (press) {
        if (!contains_point(px, py)) {
            release_capture();
            return 0;
        }
        if (on_bar) {
            // Given up before the bar sees the press, so that the bar can capture the pointer
            // itself.
            release_capture();
            return scroll_bar->handle_message(msg, px, py);
        }
        take_capture();
        captured = g_capture_window == this;
    } else if (!captured) {
        return on_bar ? scroll_bar->handle_message(msg, px, py) : 1;
    }
    if (!captured) return 1;
    // Above the box the row must be set to -1 by hand, as the division would truncate a small
    // negative offset to 0. Below, it is capped at visible_rows. Dragging past either edge thus
    // aims one row outside the view and scrolls a row per message.
    i32 row = py < screen_rect.top ? -1 : (py - screen_rect.top) / row_height;
    if (row > visible_rows) row = visible_rows;
    // With style 0x08 one press picks a row and reports it at once, without GWM_CHANGED. The
    // capture is released before the call, so the parent's handler runs with the pointer free.
    if ((style & 0x08) && parent) {
        if (press) {
            if (first_visible + row >= 0 && first_visible + row < item_count) {
                selected = first_visible + row;
                play_click_sound();
                release_capture();
                parent->handle_message(GWM_SELECT, id, selected);
                return 1;
            }
            release_capture();
        }
        return 1;
    }
    i32 target = first_visible + row;
    // A double click chooses only on the row already selected, normally by its first press. Below
    // the last item the target never equals the selection, so a double click there just moves to
    // the last item.
    if (target != selected || selected < 0) {
        move_selection(target - (selected < 0 ? 0 : selected), true);
    } else if (msg == GWM_LBUTTONDBLCLK && parent) {
        release_capture();
        choose();
    }
    return 1;
}

intptr_t cListBox::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_KEYDOWN: {
            if (p2 == 13) {
                choose();
                return 1;
            }
            // Keys that carry any other character are left unhandled, answered with 0.
            if (p2 != 0) return 0;
            i32 step = (p1 & MOD_CTRL) ? visible_rows : 1;
            i32 sel = selected;
            i32 delta;
            switch (p1 & SCAN_MASK) {
                case SCAN_HOME:
                    delta = -sel;
                    break;
                case SCAN_UP:
                    delta = -step;
                    break;
                case SCAN_PAGE_UP:
                    delta = -visible_rows;
                    break;
                case SCAN_END:
                    // One past the last item on purpose; move_selection clamps it.
                    delta = item_count - sel;
                    break;
                case SCAN_DOWN:
                    delta = step;
                    break;
                case SCAN_PAGE_DOWN:
                    delta = visible_rows;
                    break;
                default:
                    return 0;
            }
            move_selection(delta, false);
            return 1;
        }
        case GWM_MOUSEMOVE:
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONUP:
        case GWM_LBUTTONDBLCLK:
            return handle_mouse(msg, static_cast<i32>(p1), static_cast<i32>(p2));
        case GWM_RBUTTONDOWN:
        case GWM_RBUTTONDBLCLK:
            // Only the height is tested, and the row may lie past the last item, so the parent has
            // to check it.
            if (p2 >= screen_rect.top && p2 < screen_rect.bottom && parent) {
                parent->handle_message(GWM_RCLICK, id,
                                       (static_cast<i32>(p2) - screen_rect.top) / row_height + first_visible);
                return 1;
            }
            return cWindow::handle_message(msg, p1, p2);
        case GWM_MOUSEWHEEL:
            return scroll_bar->handle_message(msg, p1, p2);
        case GWM_CHANGED:
            if (p1 != LIST_SCROLL_BAR) return cWindow::handle_message(msg, p1, p2);
            // The bar reports an absolute position, and move_selection wants a distance: with item
            // 2 selected, a bar value of 6 becomes a delta of 4. No selection counts as 0 here,
            // matching the true passed along.
            move_selection(static_cast<i32>(p2) - (view_only() ? first_visible : std::max(selected, 0)),
                           true);
            return 1;
        case GWM_SETFOCUS:
            scroll_bar->handle_message(msg, 0, 0);
            style |= GWS_HAS_FOCUS;
            return 1;
        case GWM_ACTIVATE:
            if (p1 != 0) return cWindow::handle_message(msg, p1, p2);
            [[fallthrough]];
        case GWM_KILLFOCUS: {
            // Read before the flag is cleared, since the answer tells whether the box had the
            // focus.
            bool had = (style & GWS_HAS_FOCUS) != 0;
            release_capture();
            scroll_bar->handle_message(msg, 0, 0);
            style &= ~GWS_HAS_FOCUS;
            return had ? 1 : 0;
        }
        case GWM_ENABLE:
        case GWM_DISABLE:
            cWindow::handle_message(msg, p1, p2);
            scroll_bar->handle_message(msg, 1, 0);
            return 1;
        case GWM_SHOW:
            cWindow::handle_message(msg, p1, p2);
            scroll_bar->handle_message(msg, p1, p2);
            return 0;
        case GWM_MOVE:
            cWindow::handle_message(msg, p1, p2);
            return 1;
        case GWM_SIZE:
            return 0;
        case GWM_GETVALUE:
            return selected;
        case GWM_SETVALUE:
            // Out of range is refused here, not clamped.
            if (p1 < 0 || p1 >= item_count) return 0;
            move_selection(static_cast<i32>(p1) - std::max(selected, 0), true);
            return 1;
        case GWM_SETDATA:
            // The old list is deleted even if a caller supplied it, unless p1 is 0xFFFF or the
            // same list comes back. A caller that keeps its list must pass 0xFFFF.
            if (p1 != 0xFFFF && items != reinterpret_cast<cList*>(p2)) delete items;
            items = reinterpret_cast<cList*>(p2);
            owns_items = 0;
            item_count = items ? static_cast<i32>(items->count()) : 0;
            scroll_bar->handle_message(GWM_SETVALUE, 0, 0);
            reset_scroll_bar();
            // Cleared after the bar's messages, so that whatever they cause, the box ends with no
            // selection and the first row on top.
            selected = -1;
            first_visible = 0;
            release_capture();
            return 1;
        case GWM_SETNUMBER: {
            // The text and its end, at most LIST_ITEM_TEXT_BUFFER bytes (a longer item is cut);
            // nothing past them, so a buffer that fits the text is enough.
            const char* t = item_text(static_cast<i32>(p1));
            if (!t || !p2) return 0;
            char* out = reinterpret_cast<char*>(p2);
            size_t n = strnlen(t, LIST_ITEM_TEXT_BUFFER - 1);
            std::memcpy(out, t, n);
            out[n] = 0;
            return 1;
        }
        case GWM_ADDITEM: {
            const char* t = reinterpret_cast<const char*>(p2);
            if (!t) return 0;
            if (!items) {
                items = new (std::nothrow) cList();
                owns_items = 1;
            }
            if (!items) return 0;
            // The list gets its own copy, so the sender may free its text afterwards; a failed
            // append frees the copy here.
            char* copy = str_dup(t);
            if (!copy || !items->append(copy, false)) {
                delete[] copy;
                return 0;
            }
            item_count = static_cast<i32>(items->count());
            reset_scroll_bar();
            return 1;
        }
        case GWM_GETCOUNT:
            return items ? static_cast<i32>(items->count()) : 0;
        case GWM_CLEAR:
            // Deletes the list whoever supplied it; the next GWM_ADDITEM starts a new one that the
            // box owns.
            delete items;
            items = nullptr;
            owns_items = 0;
            item_count = 0;
            scroll_bar->handle_message(GWM_SETVALUE, 0, 0);
            reset_scroll_bar();
            selected = -1;
            first_visible = 0;
            return 1;
        // Searches from row p1 to the end without wrapping, ignoring case. Row p1 itself counts,
        // so a search for the next match starts one past the current one. An empty prefix matches
        // at p1.
        case GWM_FINDPREFIX: {
            const char* prefix = reinterpret_cast<const char*>(p2);
            if (!prefix || p1 < 0 || p1 >= item_count) return 0;
            size_t n = std::strlen(prefix);
            for (i32 i = static_cast<i32>(p1); i < item_count; ++i) {
                const char* t = item_text(i);
                if (t && strncasecmp(t, prefix, n) == 0) {
                    move_selection(i - std::max(selected, 0), true);
                    return 1;
                }
            }
            return 0;
        }
        case GWM_SETROWS: {
            row_height = p2 >= 1 ? static_cast<i32>(p2) : 1; // a zero row height would divide by zero
            visible_rows = h / row_height;
            // Cut from the current height, so changes add up: 96 becomes 80 with rows of 20, and
            // stays 80 when rows go back to 16.
            h = visible_rows * row_height;
            update_screen_rect();
            bool framed = !(style & GWS_NOFRAME);
            scroll_bar->h = framed ? h - 2 : h;
            scroll_bar->update_screen_rect();
            reset_scroll_bar();
            return 1;
        }
        case GWM_GETITEMTEXT:
            return reinterpret_cast<intptr_t>(item_text(static_cast<i32>(p1)));
        case GWM_ITEMATPOINT: {
            if (!contains_point(static_cast<i32>(p1), static_cast<i32>(p2))) return -1;
            i32 i = (static_cast<i32>(p2) - screen_rect.top) / row_height + first_visible;
            return i < item_count ? i : -1;
        }
        default:
            return cWindow::handle_message(msg, p1, p2);
    }
}

void cListBox::draw_self() {
    if ((style & GWS_HIDDEN) || !g_display) return;
    // Tests the disabled mark alone: GWS_DISABLED also holds the GWS_NOINPUT bit, and would dim a
    // box that merely takes no input.
    bool dim = (style & 0x20000000) != 0;
    Vector3 t = text_colour, b = back_colour;
    if (dim) {
        t = Vector3(t.x / 2, t.y / 2, t.z / 2);
        // Halving keeps a negative red negative, so a box without a background stays without one.
        b = Vector3(b.x / 2, b.y / 2, b.z / 2);
    }
    if (b.x >= 0) g_display->fill_rect(&screen_rect, &b);
    // The double bevel goes under the rows: the GUI font's descenders reach the last row's
    // second pixel row from the bottom, where the inner bevel line lies. The rows keep off the
    // bevel but for that ink: bands stay inside both lines, ink may cover the inner bottom one.
    const bool framed = !(style & GWS_NOFRAME);
    if (framed) {
        g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, 0);
        g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, -1);
    }
    const i32 edge = framed ? FRAME_INSET : 0;
    const Rect ink_area{screen_rect.left + edge, screen_rect.top + edge, screen_rect.right,
                        screen_rect.bottom - (framed ? 1 : 0)};
    const Rect band_area{ink_area.left, ink_area.top, ink_area.right, screen_rect.bottom - edge};
    i32 tw = text_width();
    for (i32 i = 0; i < visible_rows; ++i) {
        i32 index = first_visible + i;
        const char* text = item_text(index);
        // Skipped before push_clip, so pushes and pops stay paired.
        if (!text) continue;
        Rect row{screen_rect.left, screen_rect.top + i * row_height, screen_rect.left + tw,
                 screen_rect.top + (i + 1) * row_height};
        Rect clip;
        row.intersection(&ink_area, &clip);
        g_display->push_clip(&clip);
        if (style & 0x01) {
            if (parent) {
                OwnerDrawInfo info;
                // Owner-draw gets the box's own x and y, relative to the parent, while the row and
                // clip rectangles are in screen coordinates. The record lives only for the
                // duration of the call.
                info.a = x;
                info.b = y + i * row_height;
                info.c = info.a + tw;
                info.d = info.b + row_height;
                info.state = (index == selected ? 1u : 0u) | (dim ? 2u : 0u);
                info.text = text;
                info.item = index;
                parent->handle_message(GWM_OWNERDRAW, id, reinterpret_cast<intptr_t>(&info));
            }
        } else if (g_gui_font) {
            // The selected row swaps the two colours. A view-only box shows no band, as its
            // selection merely follows the top row.
            bool sel = index == selected && !view_only();
            const Vector3& fg = sel ? b : t;
            const Vector3& band = sel ? t : b;
            Rect band_rect;
            row.intersection(&band_area, &band_rect);
            if (band.x >= 0) g_display->fill_rect(&band_rect, &band);
            g_gui_font->draw_text(row.left + edge, row.top, text, -1, &fg, &g_no_colour, &fg, 0);
        }
        g_display->pop_clip();
    }
}
