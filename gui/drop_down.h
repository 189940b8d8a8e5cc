// A drop-down box: the chosen item in a label, an arrow button beside it, and a pick list that
// opens below the label, in front of the other controls while it is open.
#pragma once

#include "gui/window.h"

class cList;
class cStatic;
class cImageButton;
class cListBox;
class cTexture;

constexpr i32 DROP_LIST = 21;
constexpr i32 DROP_LABEL = 22;
constexpr i32 DROP_ARROW = 23;
constexpr size_t DROP_TEXT_BUFFER = 256; // the text shared by all drop-downs, its end included

class cDropDown : public cWindow {
  public:
    cDropDown(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
              Vector3 back_colour, cList* items);
    ~cDropDown() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override {}
    virtual const char* control_type_name() { return "DDBOX"; }

    void open_list();
    void close_list();
    // The text of item index, copied into the shared buffer (kept when there is no such item).
    const char* item_text(i32 index);

    cStatic* label = nullptr;      // owned child, id 22
    cImageButton* arrow = nullptr; // owned child, id 23
    cListBox* list = nullptr;      // owned child, id 21
    i32 chosen = 0;
    u8 open = 0;

  private:
    void set_items(intptr_t flag, cList* items);
};

extern char g_drop_down_text[DROP_TEXT_BUFFER];
// The arrow picture every drop-down shares, freed (destroy_root_window calls it).
void free_drop_down_arrow();
