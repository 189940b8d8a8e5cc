// Drop-down boxes: layout, opening and closing, choosing, and the command table.
#include "gui/drop_down.h"

#include "engine/platform/colour.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/image_button.h"
#include "gui/list_box.h"
#include "gui/static.h"

#include <cstring>

// Builds one control out of a label, an arrow button and a pick list, and steers them through
// handle_message. A GWM_SELECT from the arrow toggles the list; one from the list stores the
// index, copies the text to the label, closes the list and then tells the parent. Several message
// codes have their own meaning here: GWM_GETVALUE fills the list, while GWM_SETVALUE reads the
// choice out. This buffer is shared, so a text from item_text holds only until the next call on
// any drop-down.
char g_drop_down_text[DROP_TEXT_BUFFER] = "";

namespace {
// The style bits children inherit from the box: 24 and 26 to 31. Bit 25 and the low 24 bits are
// dropped.
constexpr u32 WINDOW_BITS = 0xFD000000;
cTexture* g_drop_down_arrow = nullptr; // shared by every drop-down; freed with the root window
} // namespace

cDropDown::cDropDown(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_,
                     Vector3 text, Vector3 back, cList* items)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_, text, back) {
    open = 0;
    chosen = 0;
    i32 lh = (g_gui_font ? g_gui_font->line_height() : 0) + 2;
    // Leaves the list at least 64 pixels below the label. With a line height of 14, lh is 16, so a
    // box asked for at 40 becomes 80 high and its list starts at 16.
    if (h < lh + 64) h = lh + 64;
    update_screen_rect();
    u32 cs = (style & WINDOW_BITS) | GWS_CONTROL;
    // 0x01 wins when both bits are set: the children then get 0x40 and not 0x80.
    if (style & 0x01)
        cs |= 0x40;
    else if (style & 0x02)
        cs |= 0x80;
    if (style & 0x04) cs |= 0x04;
    label = new cStatic(this, DROP_LABEL, 0, 0, w - 26, lh, cs, text_colour, back_colour, " ");
    // The first box built with a display loads the picture; while the pointer is null, each new
    // box tries again.
    if (!g_drop_down_arrow && g_display)
        g_drop_down_arrow = g_display->load_texture("tex\\dropdown.tex", 0, 1);
    arrow = new cImageButton(this, DROP_ARROW, w - 26, 0, 26, 20, cs, text_colour, back_colour, nullptr);
    // The four state pictures share one texture, at offsets 0, 20, 40 and 60.
    for (u32 i = 0; i < 4; ++i) arrow->set_state_image(i, g_drop_down_arrow, 0, static_cast<i32>(i) * 20);
    arrow->set_image_size(26, 20);
    list = new cListBox(this, DROP_LIST, 0, lh, w, h - lh, cs | 0x08, text_colour, back_colour, nullptr);
    // The list starts disabled and hidden, to agree with open being 0.
    list->handle_message(GWM_DISABLE, 0, 0);
    list->handle_message(GWM_SHOW, 0, 0);
    if (items) set_items(0, items);
}

cDropDown::~cDropDown() {
    delete list;
    delete arrow;
    delete label;
}

const char* cDropDown::item_text(i32 index) {
    // The list copies into a buffer of DROP_TEXT_BUFFER bytes, cutting a longer item.
    list->handle_message(GWM_SETNUMBER, index, reinterpret_cast<intptr_t>(g_drop_down_text));
    return g_drop_down_text;
}

void cDropDown::set_items(intptr_t flag, cList* items) {
    list->handle_message(GWM_SETDATA, flag, reinterpret_cast<intptr_t>(items));
    // New items put the choice back to the first one; the parent is not told.
    list->handle_message(GWM_SETVALUE, 0, 0);
    label->set_text(item_text(0));
    chosen = 0;
}

void cDropDown::open_list() {
    // The box itself changes layer, not just the list, as the list is its child; close_list sets
    // -10 again.
    z_layer = 10;
    raise();
    list->handle_message(GWM_ENABLE, 0, 0);
    list->handle_message(GWM_SHOW, 1, 0);
    open = 1;
}

void cDropDown::close_list() {
    z_layer = -10;
    raise();
    list->handle_message(GWM_DISABLE, 0, 0);
    list->handle_message(GWM_SHOW, 0, 0);
    open = 0;
}

intptr_t cDropDown::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_MOUSEMOVE:
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONUP: {
            i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
            for (cWindow* c = first_child; c; c = c->next_sibling) {
                // A closed list still has its rectangle below the label, so without this test it
                // would catch the pointer there.
                if (c == list && !open) continue;
                if (c->contains_point(px, py)) return c->handle_message(msg, p1, p2);
            }
            return 0;
        }
        case GWM_LBUTTONDBLCLK:
        case GWM_MOUSEWHEEL:
            return 0;
        case GWM_SELECT:
            if (p1 == DROP_ARROW) {
                if (open)
                    close_list();
                else
                    open_list();
                return 1;
            }
            if (p1 == DROP_LIST) {
                chosen = static_cast<i32>(list->handle_message(GWM_GETVALUE, 0, 0));
                label->set_text(item_text(chosen));
                // Takes the arrow's path, which toggles: the list is open at a pick, so this
                // closes it before the parent hears of the choice.
                handle_message(GWM_SELECT, DROP_ARROW, 0);
                // The parent gets this box's id, not the list's, and can fetch index and text with
                // GWM_SETVALUE.
                return parent ? parent->handle_message(GWM_SELECT, id, 0) : 0;
            }
            return cWindow::handle_message(msg, p1, p2);
        case GWM_ENABLE:
        case GWM_DISABLE:
            // The list is left out, because its enabled state follows open; enabling the box must
            // not wake a closed list.
            cWindow::handle_message(msg, p1, p2);
            label->handle_message(msg, p1, p2);
            arrow->handle_message(msg, p1, p2);
            return 1;
        case GWM_SHOW:
            // Hiding also shuts an open list. Showing the box again brings back the label and
            // arrow only, and the list waits for the arrow.
            if (!p1) {
                style |= GWS_HIDDEN;
                if (open) {
                    list->handle_message(GWM_DISABLE, 0, 0);
                    list->handle_message(GWM_SHOW, 0, 0);
                    open = 0;
                }
            } else {
                style &= ~GWS_HIDDEN;
            }
            label->handle_message(msg, p1, p2);
            arrow->handle_message(msg, p1, p2);
            return 0;
        case GWM_GETVALUE:
            set_items(p1, reinterpret_cast<cList*>(p2));
            return 1;
        case GWM_SETVALUE: {
            // The text and its end, at most DROP_TEXT_BUFFER bytes; nothing past them.
            if (p2) {
                const char* t = label->text ? label->text : "";
                char* out = reinterpret_cast<char*>(p2);
                // At most 255 characters, which leaves the last of the 256 bytes for the end. The
                // caller's buffer needs room for that many.
                size_t n = strnlen(t, DROP_TEXT_BUFFER - 1);
                std::memcpy(out, t, n);
                out[n] = 0;
            }
            // Both outputs are optional: a null p1 skips the index, a null p2 the text.
            if (p1) *reinterpret_cast<i32*>(p1) = chosen;
            return 1;
        }
        case GWM_SETDATA:
            colour_by_id(&label->text_colour, static_cast<i32>(p1));
            colour_by_id(&label->back_colour, static_cast<i32>(p2));
            return 1;
        case GWM_SETNUMBER:
            colour_by_id(&list->text_colour, static_cast<i32>(p1));
            colour_by_id(&list->back_colour, static_cast<i32>(p2));
            return 1;
        // Resizes the closed part: the label becomes lw by lh, the arrow moves to its right edge,
        // and the list takes the remaining height. In a box 100 high, lh 20 gives a list at 20
        // that is 80 high.
        case GWM_ADDITEM: {
            i32 lw = static_cast<i32>(p1), lh = static_cast<i32>(p2);
            label->handle_message(GWM_SIZE, lw, lh);
            arrow->handle_message(GWM_MOVE, lw, 0);
            arrow->handle_message(GWM_SIZE, arrow->w, lh);
            list->y = lh;
            list->h = h - lh;
            // y and h were written directly, so the screen rectangle must be recomputed by hand.
            list->update_screen_rect();
            return 1;
        }
        case GWM_GETCOUNT:
            list->handle_message(GWM_SETROWS, p1, p2);
            label->handle_message(GWM_SIZE, label->w, p2);
            arrow->handle_message(GWM_SIZE, arrow->w, p2);
            return 1;
        case GWM_CLEAR:
            // Only the shown text changes; chosen and the list keep their values.
            label->set_text(reinterpret_cast<const char*>(p2));
            return 1;
        default:
            return cWindow::handle_message(msg, p1, p2);
    }
}

void free_drop_down_arrow() {
    delete g_drop_down_arrow;
    // Null again, so that a box built later reloads the picture.
    g_drop_down_arrow = nullptr;
}
