// Store fixtures: catalogue reader, clones and their place in a store.
#include "world/store_object.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/table_reader.h"

#include <new>

// Keeps the catalogue of store fixtures and makes the copies that stand in stores. csv_load fills
// the list headed here, find_store_object_template looks an entry up by id, and clone makes a
// separate object that place_in_store scales, turns and moves into its cell. A clone is not added
// to the catalogue.
cListNode* g_store_object_catalogue = nullptr;

void cStoreObject::append(cStoreObject* entry) {
    (void)this;
    append_to_catalogue(&g_store_object_catalogue, entry);
}

cStoreObject* find_store_object_template(i32 id) {
    return static_cast<cStoreObject*>(find_in_catalogue(g_store_object_catalogue, id));
}

// Columns are taken in the order id, model, animation, size. A missing size stays 0, which
// place_in_store treats as small. Running out of memory ends the load and returns the count
// reached so far.
i32 cStoreObject::csv_load(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> fields;
    i32 added = 0;
    while (reader.next(&fields)) {
        cFieldCursor c(fields);
        i32 id = 0;
        c.number(&id);
        const char* model_name = c.text();
        if (!model_name) {
            // An id without a model gives nothing to load.
            cLog::printf(g_app ? g_app->log : nullptr, "Store fixture %d has no model: line skipped\n", id);
            continue;
        }
        cStoreObject* t = new (std::nothrow) cStoreObject();
        if (!t) break;
        t->id = id;
        t->set_model_name(model_name);
        t->set_anim_name(c.text());
        c.number(&t->size);
        t->model = load_model_from("scenery", t->model_file);
        append_to_catalogue(&g_store_object_catalogue, t);
        ++added;
    }
    return added;
}

// Slot, orientation and transform are not copied; they keep their defaults until place_in_store
// sets them.
cStoreObject* cStoreObject::clone() const {
    cStoreObject* c = new (std::nothrow) cStoreObject();
    if (!c) return nullptr;
    c->copy_model_of(this);
    c->id = id;
    c->size = size;
    return c;
}

void cStoreObject::place_in_store(const Vector3& p) {
    slot_x = static_cast<i32>(p.x);
    slot_z = static_cast<i32>(p.y);
    orientation = static_cast<u8>(static_cast<i32>(p.z));
    cSceneNode* root = model ? model->root : nullptr;
    if (!root) return;
    Transform identity;
    // Bounds are measured under the identity first, so an earlier placing does not affect the new
    // scale.
    root->update_transforms(&identity);
    Vector3 min(1e7f, 1e7f, 1e7f), max(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(&min, &max);
    const f32 s = size == 2 ? 2.0f : 1.5f;
    // An odd quarter turn brings the model's z side along the store's x axis, so that side is the
    // one to fit.
    const f32 extent = (orientation & 1) ? max.z - min.z : max.x - min.x;
    // A small fixture 3 units long gets 1.5 * 4 / 3 = 2 and ends up 6 long. A model without extent
    // would divide by zero, so it takes the plain factor.
    const f32 k = extent > 0 ? s * 4.0f / extent : s;
    transform = Transform();
    Matrix3 scale, turn;
    mat3_scale(&scale, k);
    mat3_rotation_y(&turn, static_cast<f32>(orientation) * 1.5707964f);
    mat3_multiply(transform.rotation(), &turn, &scale);
    root->update_transforms(&transform);
    min = Vector3(1e7f, 1e7f, 1e7f);
    max = Vector3(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(&min, &max);
    Transform move;
    // The bounds are taken again after scaling and turning, because both move the lowest corner.
    // Slot 2 puts that corner at 8, and -min.y sets the fixture on the floor.
    move.t = Vector3(-min.x + slot_x * 4.0f, -min.y, -min.z + slot_z * 4.0f);
    apply_transform(move);
    root->update_transforms(&transform);
}
