// The text entry field: a bounded text word-wrapped over the lines that fit its height, or, in
// a one-line box that can hold more than it shows, scrolled sideways. Filters, insert and
// overwrite, a selection, the caret while focused, and the word hand-over of a stack of lines.
#pragma once

#include "gui/window.h"

#include <vector>

class cFont;
class cTextWrap;

// The longest text an edit box holds, as any string: also the bound of a length taken from the
// box's size when none is given.
constexpr i32 EDIT_MAX_LENGTH = 64000;

// The insert mode every edit box shares: 1 insert, 0 overwrite (the Insert key toggles it).
extern u8 g_edit_insert_mode;

class cEdit : public cWindow {
  public:
    // A max_length of 0 or less takes the characters that fit the box, at most EDIT_MAX_LENGTH.
    cEdit(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
          Vector3 back_colour, i32 max_length);
    ~cEdit() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;
    const char* type_name() override { return "EDIT"; }

    void set_text(const char* text);
    // At most n characters and a zero; the buffer holds n + 1 bytes.
    void get_text(char* buffer, i32 n) const;
    const char* get_text() const { return text.data(); }
    i32 length() const;
    bool multi_line() const { return line_count > 1; }
    bool scrolling() const { return (style & 0x80) != 0; }

    cFont* font = nullptr;
    cTextWrap* lines = nullptr; // owned
    std::vector<char> text;     // max_length + 2 bytes, zero-terminated
    i32 max_length = 0;         // at most EDIT_MAX_LENGTH when taken from the box
    i32 line_count = 1;
    i32 cursor = 0;
    i32 anchor = -1;
    i32 first_visible = 0;
    i32 caret_line = 0;

  private:
    i32 line_height() const;
    i32 wrap_width() const;
    void rewrap();
    bool fits();
    void update_view();
    void place_caret();
    // The start (index in the text) and length of line i; line 0 of an empty text is (0, 0).
    void line_span(i32 i, i32* start, i32* len) const;
    i32 line_total() const;
    void delete_selection();
    void notify(u32 msg);
    intptr_t key_down(intptr_t p1, intptr_t p2);
    intptr_t character(intptr_t p1, intptr_t p2);
    void position_from(i32 px, i32 py);
};
