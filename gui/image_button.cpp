// Image buttons: images from lists, the hot look from the dialog's hover, blinking.
#include "gui/image_button.h"

#include "engine/platform/files.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/dialog.h"
#include "gui/dialog_template.h"

#include <cstring>

// Picks one picture for the button's state and stretches it over the button's box. The pictures
// come from a named image list or are set one by one, and sit in two parallel arrays, one texture
// and two source coordinates per image. GWM_INIT loads the list only if no picture is there yet;
// each draw then asks current_image for an index and draws nothing when it gets -1.
cImageButton::cImageButton(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_,
                           Vector3 text, Vector3 back, const char* list)
    : cButton(parent_window, id_, x_, y_, w_, h_, style_, text, back) {
    src_w = w_;
    src_h = h_;
    if (list) image_list = str_dup(list);
}

cImageButton::cImageButton(i32 id_) : cButton(id_) {}

cImageButton::~cImageButton() {
    free_images();
    delete[] image_list;
}

void cImageButton::free_images() {
    if (owns_textures)
        for (cTexture* t : images) delete t;
    images.clear();
    positions.clear();
}

// The first call on an empty button makes four slots, enough for state index 0; a later i past the
// end is ignored.
void cImageButton::set_state_image(u32 i, cTexture* texture, i32 sx, i32 sy) {
    if (images.empty()) {
        images.assign(4, nullptr);
        positions.assign(8, 0);
    }
    if (i >= images.size()) return;
    images[i] = texture;
    positions[2 * i] = sx;
    positions[2 * i + 1] = sy;
}

void cImageButton::set_image_size(i32 w_, i32 h_) {
    src_w = w_;
    src_h = h_;
}

// An unknown or empty list returns before free_images, so the pictures already held survive.
void cImageButton::load_images(DialogTemplate* tpl) {
    cImageList* list = find_image_list(image_list);
    if (!list || list->count == 0) return;
    free_images();
    images.assign(list->count, nullptr);
    positions.assign(2 * static_cast<size_t>(list->count), 0);
    u32 i = 0;
    // Bounded by both the chain and the count: a chain shorter than the count leaves null slots,
    // which current_image answers with -1.
    for (cImageListItem* it = list->items; it && i < list->count; it = it->next, ++i) {
        cTexture* t = nullptr;
        if (tpl)
            t = get_dialog_bitmap(tpl, it->file);
        else if (g_display && it->file)
            t = g_display->load_texture(it->file, 0, 1);
        images[i] = t;
        positions[2 * i] = static_cast<i32>(it->x);
        positions[2 * i + 1] = static_cast<i32>(it->y);
    }
    owns_textures = tpl ? 0 : 1;
}

intptr_t cImageButton::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    if (msg == GWM_INIT) {
        reset_state();
        if (images.empty()) load_images(nullptr);
        return 1;
    }
    return cButton::handle_message(msg, p1, p2);
}

i32 cImageButton::current_image() {
    if (visual_state == BUTTON_NORMAL || visual_state == BUTTON_HOT) {
        // The type name is checked before the cast, since hover exists only in a dialog. Pressed,
        // disabled and blinking looks don't come here, so hovering can't override them.
        bool hot = parent && std::strcmp(parent->type_name(), "DIALOG") == 0 &&
                   static_cast<cDialog*>(parent)->hover == this;
        visual_state = hot ? BUTTON_HOT : BUTTON_NORMAL;
    }
    i32 part = visual_state;
    if (visual_state == BUTTON_BLINKING) {
        part = blink_timer < BLINK_HALF_MS ? BUTTON_HOT : BUTTON_NORMAL;
        if (blink_timer > BLINK_PERIOD_MS) blink_timer = 0;
    }
    if (part < 0 || part > 3) return -1;
    // For example, the hot look (1) of state index 1 is image 1 + 4 * 1 = 5.
    i32 index = part + 4 * state_index;
    if (index < 0 || index >= static_cast<i32>(images.size()) || !images[static_cast<size_t>(index)])
        return -1;
    return index;
}

void cImageButton::draw_self() {
    if (style & GWS_HIDDEN) return;
    i32 i = current_image();
    if (i < 0 || !g_display) return;
    Vector3 white(1, 1, 1);
    size_t k = static_cast<size_t>(i);
    g_display->draw_sprite_ex(images[k], screen_rect.left, screen_rect.top, w, h, positions[2 * k],
                              positions[2 * k + 1], src_w, src_h, &white, 1);
}
