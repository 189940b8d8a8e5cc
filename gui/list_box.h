// A list of text items, one per row, with its own vertical scroll bar: a selection list, a
// view-only list (style 0x02) or a pick list (0x08, a single click chooses); rows may be drawn
// by the parent (0x01).
#pragma once

#include "gui/window.h"

class cList;
class cScrollBar;

constexpr i32 LIST_SCROLL_BAR = 21;
constexpr size_t LIST_ITEM_TEXT_BUFFER = 256; // GWM_SETNUMBER copies at most this, its end included

class cListBox : public cWindow {
  public:
    cListBox(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
             Vector3 back_colour, cList* items);
    ~cListBox() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;
    virtual const char* control_type_name() { return "LISTBOX"; }

    bool view_only() const { return (style & 0x02) != 0; }
    i32 scroll_count() const;
    i32 text_width() const;
    // Moves the selection (or the first visible row of a view-only list) by delta.
    void move_selection(i32 delta, bool none_is_row_0);
    const char* item_text(i32 index);

    i32 first_visible = 0;
    i32 selected = -1;
    i32 item_count = 0;
    i32 visible_rows = 1;
    i32 row_height = 1;
    cScrollBar* scroll_bar = nullptr; // owned child, id 21
    cList* items = nullptr;           // held by pointer; deleted when replaced or cleared
    u8 owns_items = 0;                // the list was made by GWM_ADDITEM: deleted with the box

  private:
    void reset_scroll_bar();
    intptr_t handle_mouse(u32 msg, i32 px, i32 py);
    void choose();
};
