// A vertical (or, with style 0x01, horizontal) bar with an arrow button at each end and a
// thumb showing a position in a range; arrows step, the track pages, the thumb drags.
#pragma once

#include "gui/window.h"

class cImageButton;
class cTexture;

constexpr i32 SCROLL_BUTTON = 16;
constexpr i32 SCROLL_FIRST_ARROW = 11;
constexpr i32 SCROLL_SECOND_ARROW = 12;
// A held track press pages first after more than 140 ms, then every 71 ms or more.
constexpr u32 SCROLL_REPEAT_MS = 70;

// The arrow and thumb textures every scroll bar shares (loaded by the first one made).
struct ScrollBarTextures {
    cTexture* up = nullptr;
    cTexture* down = nullptr;
    cTexture* right = nullptr;
    cTexture* left = nullptr;
    cTexture* htab = nullptr;
    cTexture* vtab = nullptr;
    u8 loaded = 0;
};
extern ScrollBarTextures g_scroll_textures;
// Deletes the shared textures (at shutdown, or when the display goes).
void free_scroll_bar_textures();

class cScrollBar : public cWindow {
  public:
    cScrollBar(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
               Vector3 back_colour, i32 range, i32 page);
    ~cScrollBar() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;
    virtual const char* control_type_name() { return "SCROLL"; }

    void scroll_by(i32 delta);
    bool horizontal() const { return (style & 0x01) != 0; }
    i32 length() const { return horizontal() ? w : h; }
    void update_thumb();
    // The thumb's top left relative to the bar.
    void thumb_position(i32* tx, i32* ty);

    i32 range = 1;
    i32 page = 0;
    i32 position = 0;
    i32 thumb_offset = SCROLL_BUTTON;
    i32 button_size = SCROLL_BUTTON;
    u32 repeat_time = 0xffffffffu;        // -1: no track press
    cImageButton* first_arrow = nullptr;  // owned child, id 11
    cImageButton* second_arrow = nullptr; // owned child, id 12

  private:
    void page_track(i32 p, i32 o);
    void notify_parent(u32 msg);
    bool track_repeating() const { return repeat_time != 0xffffffffu; }
};
