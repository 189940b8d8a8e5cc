// Dialog and image-list entries.
#include "tools/formats/dialog_writer.h"

#include "engine/platform/bin_file.h"
#include "tools/formats/byte_writer.h"

namespace {

// Serialises dialogs and image lists into a byte vector owned by the caller. Each public function
// builds its entry in a local cByteWriter and assigns it to `out` only after the last string has
// passed, so a failed call leaves `out` as it was. put_string does the length check and sets the
// reason for names, captions and files alike, and put_control picks the fields that follow a
// control's name by its type.
bool put_string(cByteWriter& w, const std::string& s, std::string* error) {
    if (s.size() > BINFILE_MAX_STRING) {
        if (error) *error = "a text longer than 64000 bytes";
        return false;
    }
    w.u16v(static_cast<u16>(s.size()));
    w.bytes(s.data(), s.size());
    return true;
}

// The numeric fields go out before the name is checked, so a failure leaves half a record in `w`;
// write_dialog_entry then drops the whole writer.
bool put_control(cByteWriter& w, const ControlSource& c, std::string* error) {
    if (c.type < CONTROL_TEXT_BUTTON || c.type > CONTROL_DROP_DOWN) {
        if (error) *error = "control type " + std::to_string(c.type) + " is not 1 to 8";
        return false;
    }
    w.u32v(c.type);
    w.i32v(c.id);
    w.i32v(c.x);
    w.i32v(c.y);
    w.i32v(c.w);
    w.i32v(c.h);
    w.u32v(c.style);
    w.u32v(c.text_colour);
    w.u32v(c.back_colour);
    if (!put_string(w, c.name, error)) return false;
    // The type alone decides the tail: text or values set on a control whose type has no use for
    // them are left out, so a list box ends after its name.
    switch (c.type) {
        case CONTROL_TEXT_BUTTON:
            return put_string(w, c.text, error) && put_string(w, c.text2, error);
        case CONTROL_STATIC:
        case CONTROL_IMAGE_BUTTON:
        case CONTROL_3D_BUTTON:
            return put_string(w, c.text, error);
        case CONTROL_EDIT:
            w.u32v(c.value1);
            return true;
        case CONTROL_SCROLL_BAR:
            w.u32v(c.value1);
            w.u32v(c.value2);
            return true;
        default:
            return true;
    }
}

} // namespace

bool write_dialog_entry(const DialogSource& d, std::vector<u8>& out, std::string* error) {
    // The count field is a signed 16-bit number, which ends at 32767.
    if (d.controls.size() > 32767) {
        if (error) *error = "more than 32767 controls";
        return false;
    }
    cByteWriter w;
    // The casts keep the bit pattern, so a negative position survives: x = -1 is stored as FF FF.
    w.u16v(static_cast<u16>(d.x));
    w.u16v(static_cast<u16>(d.y));
    w.u16v(static_cast<u16>(d.w));
    w.u16v(static_cast<u16>(d.h));
    w.u32v(d.style);
    w.u16v(static_cast<u16>(d.controls.size()));
    if (!put_string(w, d.backdrop, error)) return false;
    for (const ControlSource& c : d.controls)
        if (!put_control(w, c, error)) return false;
    out = w.data();
    return true;
}

bool write_image_list_entry(const ImageListSource& l, std::vector<u8>& out, std::string* error) {
    cByteWriter w;
    if (!put_string(w, l.name, error)) return false;
    w.u32v(l.value_a);
    w.u32v(l.value_b);
    w.u32v(static_cast<u32>(l.items.size()));
    for (const ImageListItemSource& it : l.items) {
        if (!put_string(w, it.file, error)) return false;
        w.u32v(it.x);
        w.u32v(it.y);
    }
    out = w.data();
    return true;
}
