// A picture stretched over its rectangle: a texture from the dialog's cache, or one the static
// loads itself from an image list or a texture file of its name.
#pragma once

#include "gui/static.h"

class cTexture;

class cStaticImage : public cStatic {
  public:
    cStaticImage(cWindow* parent, i32 id, i32 x, i32 y, i32 w, i32 h, u32 style, Vector3 text_colour,
                 Vector3 back_colour, const char* name);
    ~cStaticImage() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;

    // Stays the caller's; a texture the static loaded itself is released first.
    void set_texture(cTexture* t);
    void load_image();

    i32 src_x = 0, src_y = 0, src_w = 0, src_h = 0;
    cTexture* texture = nullptr;
    u8 owns_texture = 0;
};
