// Special-event objects: clone, turning, placement and record.
#include "world/event_object.h"

#include "engine/render/model.h"

#include <new>

// Copies, turns, places and stores special-event objects, leaving the shared fields to the base
// class. Both moving and turning end in update_transform, so the transform follows the new cell or
// rotation. The record is the base part followed by the name, and load and save must keep that
// order.
cEventObject::~cEventObject() {
    delete[] name;
}

void cEventObject::set_name(const char* text) {
    replace_text(&name, text);
}

cEventObject* cEventObject::clone() const {
    cEventObject* c = new (std::nothrow) cEventObject();
    if (!c) return nullptr;
    c->id = id;
    c->set_name(name);
    copy_placeable_fields_to(c);
    return c;
}

void cEventObject::update_transform() {
    fit_to_footprint(false);
}

void cEventObject::set_position(i32 x, i32 y, i32 f) {
    cMallObject::set_position(x, y, f);
    update_transform();
}

void cEventObject::rotate(bool right) {
    // Turning left adds 3 instead of subtracting 1, which keeps rotation in 0 to 3.
    rotation = (rotation + (right ? 1 : 3)) & 3;
    update_transform();
}

i32 cEventObject::load(cBinFile* f, i32 version) {
    u32 failed = load_with_model(f, version, "SpecEvents", true);
    failed += rec_read_string(f, &name);
    return static_cast<i32>(failed);
}

i32 cEventObject::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write_string(f, name);
    return static_cast<i32>(failed);
}
