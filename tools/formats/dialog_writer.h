// Writer of dialog entries and image-list entries for .res archives. All numbers little-endian;
// strings are a u16 byte count and the bytes.
//
// Dialog entry: i16 x, y, w, h; u32 style; i16 control count; string backdrop model; then the
// control records: u32 type, i32 id, x, y, w, h, u32 style, u32 text colour id, u32 back colour
// id, string name, then the type's values (below).
//
// Image-list entry: string name, u32 value a, u32 value b, u32 item count, then per item a
// string texture file, u32 x, u32 y.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

// Control types of a dialog entry.
enum : u32 {
    CONTROL_TEXT_BUTTON = 1,  // caption, second caption
    CONTROL_STATIC = 2,       // text, or with style 0x01 the image's texture file
    CONTROL_EDIT = 3,         // u32 maximum length
    CONTROL_SCROLL_BAR = 4,   // u32 range, u32 page
    CONTROL_LIST_BOX = 5,     // none
    CONTROL_IMAGE_BUTTON = 6, // image-list entry name
    CONTROL_3D_BUTTON = 7,    // model file
    CONTROL_DROP_DOWN = 8,    // none
};

struct ControlSource {
    u32 type = 0;
    i32 id = 0;
    i32 x = 0, y = 0, w = 0, h = 0;
    u32 style = 0;
    u32 text_colour = 0, back_colour = 0; // colour ids
    std::string name;
    std::string text;           // caption, static text, texture file, image-list name or model file
    std::string text2;          // second caption of a text button
    u32 value1 = 0, value2 = 0; // edit maximum length; scroll-bar range and page
};

struct DialogSource {
    i16 x = 0, y = 0, w = 0, h = 0;
    u32 style = 0;
    std::string backdrop;
    std::vector<ControlSource> controls;
};

struct ImageListItemSource {
    std::string file;
    u32 x = 0, y = 0;
};

struct ImageListSource {
    std::string name;
    u32 value_a = 0, value_b = 0;
    std::vector<ImageListItemSource> items;
};

// The entry's bytes; false (with the reason) for a string over 64000 bytes, a control type
// outside 1 to 8 or more than 32767 controls.
bool write_dialog_entry(const DialogSource& dialog, std::vector<u8>& out, std::string* error = nullptr);
bool write_image_list_entry(const ImageListSource& list, std::vector<u8>& out, std::string* error = nullptr);
