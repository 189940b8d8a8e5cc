// Dialog entries of .res archives as kept in memory: the template a dialog is built from, one
// record per control, the dialog's texture cache, and the image lists image buttons take their
// pictures from.
//
// Entry layout (little-endian; strings are a u16 byte count, at most 64000, and the bytes):
// i16 x, y, w, h; u32 style; i16 control count; string backdrop model; then per control u32 type
// (1 to 8), i32 id, x, y, w, h, u32 style, u32 text colour id, u32 back colour id, string name
// and the type's values: 1 caption and second caption, 2 text or texture file, 3 u32 maximum
// length, 4 u32 range and u32 page, 5 none, 6 image-list name, 7 model file, 8 none.
// Image-list entry: string name, u32 a, u32 b, u32 count, count x {string file, u32 x, u32 y}.
#pragma once

#include "engine/platform/types.h"

class cBinFile;
class cTexture;
class cWindow;

constexpr u32 CONTROL_TYPE_FIRST = 1;
constexpr u32 CONTROL_TYPE_LAST = 8;

struct ControlRecord {
    cWindow* control = nullptr; // the widget made from the record, owned
    u32 type = 0;
    char* name = nullptr; // owned
    i32 id = 0, x = 0, y = 0;
    ControlRecord* next = nullptr;
    i32 w = 0, h = 0;
    u32 style = 0;
    u32 text_colour = 0, back_colour = 0; // colour ids
    // A string (owned, may be null) or a number, by type: captions, text, file or list name,
    // model (value 1; a text button's second caption in value 2); the edit box's maximum length
    // and the scroll bar's range and page.
    uintptr_t value1 = 0, value2 = 0;

    ~ControlRecord();
    const char* string1() const { return reinterpret_cast<const char*>(value1); }
    const char* string2() const { return reinterpret_cast<const char*>(value2); }
    // Whether value 1 (and value 2 for a text button) are strings.
    bool value1_is_string() const;
};

class cDialogBitmap {
  public:
    ~cDialogBitmap();
    cTexture* texture = nullptr; // owned
    char* file = nullptr;        // owned
    cDialogBitmap* next = nullptr;
};

struct DialogTemplate {
    u16 control_count = 0;
    u16 x = 0, y = 0, w = 0, h = 0; // taken as signed 16-bit when applied
    u32 style = 0;
    char* backdrop = nullptr;         // owned, null for none
    cDialogBitmap* bitmaps = nullptr; // owned chain
    ControlRecord* records = nullptr; // owned chain

    DialogTemplate() = default;
    // Frees the bitmaps first, then every record with its strings and its widget.
    ~DialogTemplate();
    DialogTemplate(const DialogTemplate&) = delete;
    DialogTemplate& operator=(const DialogTemplate&) = delete;

    void set_rect(u16 x, u16 y, u16 w, u16 h, u32 style);
    void set_backdrop(const char* name);
    // Reads the header (x to backdrop) and then the records; answers the bytes the header
    // took (0 for an empty entry, which reads no record). A record cut short by the end of the
    // file keeps zero for what is missing; reading stops after one that answers 0 (no type, or
    // its string missing). At most control count of them are kept.
    u32 read(cBinFile* f);
};

// Reads one record into a zeroed record; the bytes read, 0 for a type outside 1 to 8 or for a
// type 2, 6 or 7 record whose string is missing.
u32 read_control_record(cBinFile* f, ControlRecord* r);

class cImageListItem {
  public:
    // Reads a texture file, x and y; adds the bytes read to *bytes.
    cImageListItem(cBinFile* f, u32* bytes);
    ~cImageListItem();
    cImageListItem(const cImageListItem&) = delete;
    cImageListItem& operator=(const cImageListItem&) = delete;
    u32 x = 0, y = 0;
    char* file = nullptr; // owned, null when it could not be read
    cImageListItem* next = nullptr;
};

class cImageList {
  public:
    // Empty, appended at the end of g_image_lists.
    cImageList();
    // Unlinks itself from g_image_lists.
    ~cImageList();
    cImageList(const cImageList&) = delete;
    cImageList& operator=(const cImageList&) = delete;

    // Name, values, count and the items; an item count larger than the bytes left could hold
    // (six bytes an item at least) reads only what is there. Answers the bytes read.
    u32 read(cBinFile* f);
    void reset(u32 a, u32 b);
    void set_name(const char* name);
    cImageListItem* item(u32 index) const;

    cImageListItem* items = nullptr; // owned chain
    char* name = nullptr;            // owned
    u32 count = 0;
    u32 value_a = 0, value_b = 0;
    cImageList* next = nullptr;
};

// Every image list read, in reading order; they stay until free_image_lists.
extern cImageList* g_image_lists;
// The first list of that exact name; null for a null or empty name or none.
cImageList* find_image_list(const char* name);
void free_image_lists();

// A texture of the template's cache, loaded on first use (names compared without case); null
// when the file is missing, empty or not a texture.
cTexture* get_dialog_bitmap(DialogTemplate* tpl, const char* file);
