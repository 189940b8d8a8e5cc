// Reading dialog entries and image lists; the dialog's texture cache.
#include "gui/dialog_template.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/window.h"

#include <strings.h>

#include <cstring>
#include <new>

// Reads dialog and image-list entries from a cBinFile into singly linked chains that keep the
// file's order, appending through a pointer to the last link. A dialog's read takes the header,
// then one record at a time, and a record that answers 0 ends it. Each image list puts itself on
// the global chain when constructed and takes itself off when destroyed, so lookups by name need
// no separate registration. Textures are loaded on demand and cached in the template, which owns
// them until it is destroyed.
cImageList* g_image_lists = nullptr;

namespace {

char* copy_or_null(const char* s) {
    return s ? str_dup(s) : nullptr;
}

// The reader and the destructor of ControlRecord must agree with this set: for these types value1
// holds a heap pointer, for the others a plain number or zero.
bool type_has_string(u32 type) {
    return type == 1 || type == 2 || type == 6 || type == 7;
}

// A string field: null when it could not be read (the reader has set the error flag then, or
// the string was cut short).
char* read_str(cBinFile* f, u32* bytes) {
    u32 n = 0;
    char* s = f->read_string(&n);
    *bytes += n;
    return s;
}

// A short read leaves *out as it was, so callers set a default first; the bytes that were read are
// still counted.
u32 read_u32(cBinFile* f, u32* out) {
    u32 v = 0;
    u32 n = f->read_dword(&v);
    if (n == 4) *out = v;
    return n;
}

} // namespace

// Which values are freed depends on the type, so the type must not change once the strings are
// read. Only type 1 has a second string.
ControlRecord::~ControlRecord() {
    delete control;
    delete[] name;
    if (value1_is_string()) {
        delete[] reinterpret_cast<char*>(value1);
        if (type == 1) delete[] reinterpret_cast<char*>(value2);
    }
}

bool ControlRecord::value1_is_string() const {
    return type_has_string(type);
}

u32 read_control_record(cBinFile* f, ControlRecord* r) {
    u32 bytes = 0;
    bytes += read_u32(f, &r->type);
    if (r->type < CONTROL_TYPE_FIRST || r->type > CONTROL_TYPE_LAST) {
        // Type 0 also makes the destructor treat both values as numbers, so it deletes neither.
        r->type = 0; // nothing of it is kept
        return 0;
    }
    u32 v = 0;
    // The order of this array is the order of the fields in the file.
    i32* ints[] = {&r->id, &r->x, &r->y, &r->w, &r->h};
    for (i32* p : ints) {
        v = 0;
        bytes += read_u32(f, &v);
        *p = static_cast<i32>(v);
    }
    bytes += read_u32(f, &r->style);
    bytes += read_u32(f, &r->text_colour);
    bytes += read_u32(f, &r->back_colour);
    r->name = read_str(f, &bytes);
    switch (r->type) {
        case 1:
            r->value1 = reinterpret_cast<uintptr_t>(read_str(f, &bytes));
            r->value2 = reinterpret_cast<uintptr_t>(read_str(f, &bytes));
            break;
        case 2:
        case 6:
        case 7:
            r->value1 = reinterpret_cast<uintptr_t>(read_str(f, &bytes));
            // The 0 stops the template's reading even though bytes were consumed. Type 1 has no
            // such check: a missing caption stays null and reading goes on.
            if (!r->value1) return 0;
            break;
        case 3:
            v = 0;
            bytes += read_u32(f, &v);
            r->value1 = v;
            break;
        case 4: {
            u32 a = 0, b = 0;
            bytes += read_u32(f, &a);
            bytes += read_u32(f, &b);
            r->value1 = a;
            r->value2 = b;
            break;
        }
        default:
            break;
    }
    return bytes;
}

cDialogBitmap::~cDialogBitmap() {
    delete texture;
    delete[] file;
}

DialogTemplate::~DialogTemplate() {
    while (bitmaps) {
        cDialogBitmap* b = bitmaps;
        bitmaps = b->next;
        delete b;
    }
    delete[] backdrop;
    while (records) {
        ControlRecord* r = records;
        records = r->next;
        delete r;
    }
}

void DialogTemplate::set_rect(u16 x_, u16 y_, u16 w_, u16 h_, u32 style_) {
    x = x_;
    y = y_;
    w = w_;
    h = h_;
    style = style_;
}

// The old string is freed before the copy is made, so name must not point to the present backdrop.
void DialogTemplate::set_backdrop(const char* name) {
    delete[] backdrop;
    backdrop = copy_or_null(name);
}

u32 DialogTemplate::read(cBinFile* f) {
    u16 v[4] = {};
    u32 header = f->read(v, 2, 4) * 2;
    u32 st = 0;
    header += read_u32(f, &st);
    u16 count = 0;
    header += f->read(&count, 2, 1) * 2;
    u32 n = 0;
    char* back = read_str(f, &n);
    header += n;
    set_rect(v[0], v[1], v[2], v[3], st);
    // The count is signed in the file: 0xFFFF is -1 and gives no controls, while 3 stays 3.
    control_count = static_cast<i16>(count) > 0 ? count : 0;
    set_backdrop(back && *back ? back : nullptr);
    delete[] back;
    if (header == 0) return 0;
    // tail points at the link to fill next, first the head and then each record's next, so
    // appending needs no walk and no special case for the first record.
    ControlRecord** tail = &records;
    for (u32 i = 0; i < control_count; ++i) {
        // A record cut short by the end of the file keeps what was read and zero for the rest.
        ControlRecord* r = new (std::nothrow) ControlRecord();
        if (!r) break;
        u32 got = read_control_record(f, r);
        *tail = r;
        tail = &r->next;
        if (got == 0) break; // kept, so its strings are freed with the others; no widget
    }
    return header;
}

cImageListItem::cImageListItem(cBinFile* f, u32* bytes) {
    file = read_str(f, bytes);
    *bytes += read_u32(f, &x);
    *bytes += read_u32(f, &y);
}

cImageListItem::~cImageListItem() {
    delete[] file;
}

cImageList::cImageList() {
    cImageList** p = &g_image_lists;
    while (*p) p = &(*p)->next;
    *p = this;
}

cImageList::~cImageList() {
    // Frees the name and the items; the values passed no longer matter here.
    reset(0, 0);
    for (cImageList** p = &g_image_lists; *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            break;
        }
}

void cImageList::reset(u32 a, u32 b) {
    delete[] name;
    name = nullptr;
    while (items) {
        cImageListItem* i = items;
        items = i->next;
        delete i;
    }
    count = 0;
    value_a = a;
    value_b = b;
}

void cImageList::set_name(const char* n) {
    delete[] name;
    name = copy_or_null(n);
}

// Walks index links from the head: with two items, 1 gives the second, and 2 runs off the end and
// gives null.
cImageListItem* cImageList::item(u32 index) const {
    cImageListItem* i = items;
    while (i && index--) i = i->next;
    return i;
}

u32 cImageList::read(cBinFile* f) {
    u32 bytes = 0;
    delete[] name;
    name = read_str(f, &bytes);
    bytes += read_u32(f, &value_a);
    bytes += read_u32(f, &value_b);
    u32 announced = 0;
    bytes += read_u32(f, &announced);
    // Starts at the end of the present chain, so items already there are kept and count goes on
    // from its old value; only the name is replaced.
    cImageListItem** tail = &items;
    while (*tail) tail = &(*tail)->next;
    for (u32 i = 0; i < announced; ++i) {
        // An item is at least a string length and two numbers.
        if (f->error() || f->bytes_left() < 10) break;
        cImageListItem* it = new (std::nothrow) cImageListItem(f, &bytes);
        if (!it) break;
        *tail = it;
        tail = &it->next;
        ++count;
    }
    return bytes;
}

// New lists are appended, so among lists of the same name the one constructed first is found.
cImageList* find_image_list(const char* name) {
    if (!name || !*name) return nullptr;
    for (cImageList* l = g_image_lists; l; l = l->next)
        if (l->name && std::strcmp(l->name, name) == 0) return l;
    return nullptr;
}

// The loop ends because each destructor unlinks its list, which moves g_image_lists on to the
// next.
void free_image_lists() {
    while (g_image_lists) delete g_image_lists;
}

// The template keeps ownership of the texture, so callers must not delete it. A failure is not
// cached: the next call for that name tries the file again.
cTexture* get_dialog_bitmap(DialogTemplate* tpl, const char* file) {
    if (!tpl || !file || !*file) return nullptr;
    cDialogBitmap** tail = &tpl->bitmaps;
    for (cDialogBitmap* b = tpl->bitmaps; b; b = b->next) {
        if (b->file && strcasecmp(b->file, file) == 0) return b->texture;
        tail = &b->next;
    }
    {
        // Checks that the file opens and is not empty before the display is asked for it; the
        // block closes it again before the load.
        cBinFile f(file, 0);
        if (!f.is_open() || f.range_size() == 0) return nullptr;
    }
    if (!g_display) return nullptr;
    cTexture* t = g_display->load_texture(file, 0, 1);
    if (!t) return nullptr;
    cDialogBitmap* b = new (std::nothrow) cDialogBitmap();
    if (!b) {
        // Without a cache entry nothing would own the texture, so it is freed here.
        delete t;
        return nullptr;
    }
    b->file = str_dup(file);
    b->texture = t;
    *tail = b;
    return t;
}
