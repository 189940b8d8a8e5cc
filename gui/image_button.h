// A button drawn with one picture per visual state from an image list: image i is look i mod 4
// (normal, hot, pressed, disabled) of state index i div 4.
#pragma once

#include "gui/button.h"

#include <vector>

struct DialogTemplate;
class cTexture;

constexpr i32 BLINK_HALF_MS = 400;
constexpr i32 BLINK_PERIOD_MS = 800;

class cImageButton : public cButton {
  public:
    cImageButton(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
                 Vector3 back_colour, const char* image_list);
    explicit cImageButton(i32 id);
    ~cImageButton() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;

    void set_state_image(u32 i, cTexture* texture, i32 src_x, i32 src_y);
    void set_image_size(i32 w, i32 h);
    // From the image list of the button's name: through the template's cache (not owned), or
    // loaded by file name through the display when tpl is null (owned).
    void load_images(DialogTemplate* tpl);
    u32 image_count() const { return static_cast<u32>(images.size()); }
    // The image drawn now: visual part + 4 x state index; -1 when none.
    i32 current_image();

    char* image_list = nullptr; // owned
    std::vector<i32> positions; // x, y per image
    std::vector<cTexture*> images;
    i32 src_w = 0, src_h = 0;
    u8 owns_textures = 0;

  private:
    void free_images();
};
