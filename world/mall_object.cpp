// The placeable-object base: fields, record, model descriptors, fitting and the catalogue rules.
#include "world/mall_object.h"

#include "engine/platform/application.h"
#include "engine/platform/ascii_fold.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/render/anim_player.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/group_node.h"
#include "engine/render/hierarchy.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/placement_transform.h"
#include "world/world_globals.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// Gives placeable objects and catalogue templates their shared workings: the saved record, the
// model with its animation, the placement on the tile grid and the lookup in linked lists. Loading
// reads the record first and then builds the model from the descriptor it names, whereas a copy
// clones its template's node tree and loads the animation again. Placement is composed step by
// step into the transform, which the record keeps. The record helpers answer 0 or 1 and their
// callers add these up, so one failed field does not stop the reading of the rest.
cLog* app_log() {
    return g_app ? g_app->log : nullptr;
}

// The base directory, then each part, '\'-separated.
std::string data_path(const char* folder, const char* name) {
    // Without a base directory the path is relative to the working directory, and a null or empty
    // folder adds no part. Base "data", folder "goods" and name "a.txt" give data\goods\a.txt.
    std::string p = (g_base_dir && *g_base_dir) ? std::string(g_base_dir) + "\\" : std::string();
    if (folder && *folder) p += std::string(folder) + "\\";
    return p + name;
}

} // namespace

// The old text is freed before the new one is copied, so text must not point into *field.
void replace_text(char** field, const char* text) {
    delete[] * field;
    *field = text ? str_dup(text) : nullptr;
}

// Tests each part between separators, and the last one too, because the loop also handles the
// terminating null. "a\..\b" fails on its two-dot part and "a\" on the empty part at its end,
// while "..b" passes because that part has three characters.
bool is_plain_relative_name(const char* name) {
    if (!name || !*name) return false;
    if (name[0] == '\\' || name[0] == '/') return false;
    if (std::strchr(name, ':')) return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            size_t n = static_cast<size_t>(p - part);
            if (n == 0) return false;
            if (n == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return true;
}

// One leading separator is dropped before the plain-name test, so "\walk.x" passes, but a name
// starting with two separators still starts with one and fails.
bool is_valid_anim_name(const char* name) {
    if (!name || !*name || std::strcmp(name, "-") == 0) return true;
    if (name[0] == '\\' || name[0] == '/') ++name;
    return is_plain_relative_name(name);
}

cModel* load_model_file(const char* path) {
    cBinFile file(path, 0);
    if (!file.is_open()) return nullptr;
    char hrc[260] = {};
    file.read_string_fixed(hrc, sizeof hrc);
    Vector3 t;
    Matrix3 r;
    file.read_vector3(&t);
    file.read_matrix3(&r);
    file.close();
    if (!is_plain_relative_name(hrc)) {
        cLog::printf(app_log(), "Model descriptor %s names no plain hierarchy path\n", path);
        return nullptr;
    }
    // The hierarchy path counts from the base directory, not from the folder that holds the
    // descriptor.
    std::string hrc_path = data_path(nullptr, hrc);
    cHierarchy* h = new (std::nothrow) cHierarchy(hrc_path.c_str());
    if (!h) return nullptr;
    cModel* model = h->create_model(MALL_MODEL_RENDER_FLAGS);
    delete h;
    if (!model) return nullptr;
    cSceneNode* wrapper = new (std::nothrow) cGroupNode();
    if (!wrapper) {
        delete model;
        return nullptr;
    }
    // The hierarchy's root becomes the wrapper's child, which keeps its own transform apart from
    // the descriptor's. load_animation() relies on this nesting when it steps down to first_child.
    if (model->root) wrapper->add_child(model->root);
    model->root = wrapper;
    Transform local;
    *local.rotation() = r;
    local.t = t;
    wrapper->set_local_transform(&local);
    return model;
}

cModel* load_model_from(const char* folder, const char* name) {
    if (!is_plain_relative_name(name)) {
        cLog::printf(app_log(), "Refused model name %s under %s\n", name ? name : "(none)", folder);
        return nullptr;
    }
    return load_model_file(data_path(folder, name).c_str());
}

cMallObject::cMallObject() {
    reset();
}

cMallObject::~cMallObject() {
    delete[] anim_file;
    delete[] model_file;
    delete model;
}

// The pointers are overwritten, so an object that owns names or a model must release them before a
// call. The list link, the id and the placeholder mark stay as they are.
void cMallObject::reset() {
    transform = Transform();
    model_file = nullptr;
    anim_file = nullptr;
    model = nullptr;
    size_x = size_y = 1;
    cost = 0;
    grid_x = grid_y = 0;
    floor = 1;
    rotation = 0;
    age = 0;
}

void cMallObject::update(f32 dt) {
    age += dt;
    if (model && model->root) model->root->advance_animation(dt);
}

void cMallObject::draw(const Transform* parent, u32 flags) {
    if (!model || !model->root) return;
    if (g_display) g_display->push_matrix(0);
    // The view of the map's camera: the inverse of its pose.
    if (g_display && g_map && g_map->camera) {
        const Transform& c = g_map->camera->local;
        Transform view;
        // With a camera scaled by s, the transposed rotation has rows of length s, and dividing
        // them by s squared gives the true inverse: at scale 2, rows of length 2 divided by 4 have
        // length 1/2. The translation is then the camera position turned by this inverse and
        // negated.
        c.rotation()->transpose(view.rotation());
        view.divide_rows_by_length_squared();
        Vector3 moved;
        mat3_mul_vec3(&moved, view.rotation(), &c.t);
        vec3_negate(&view.t, &moved);
        g_display->set_view_matrix(&view);
    }
    model->root->update_transforms(parent);
    model->root->render(flags);
    if (g_display) g_display->pop_matrix(0);
}

void cMallObject::set_model_name(const char* name) {
    replace_text(&model_file, name);
}

void cMallObject::set_anim_name(const char* name) {
    replace_text(&anim_file, name);
}

void cMallObject::load_animation() {
    if (!model || !model->root || !anim_file || !*anim_file || std::strcmp(anim_file, "-") == 0) return;
    if (!is_valid_anim_name(anim_file)) {
        cLog::printf(app_log(), "Refused animation name %s\n", anim_file);
        return;
    }
    const char* rel = anim_file;
    if (rel[0] == '\\' || rel[0] == '/') ++rel;
    std::string path = data_path(nullptr, rel);
    // The animation binds to the hierarchy's own root, below the descriptor's wrapper.
    cSceneNode* wrapper = model->root;
    // The root is swapped just for the load and put back right after it, so drawing still starts
    // at the wrapper. A wrapper without a child is used as it is.
    if (wrapper->first_child) model->root = wrapper->first_child;
    model->load_animation(path.c_str());
    model->root = wrapper;
    if (model->player) model->player->play(2, 0, nullptr);
}

void cMallObject::set_transform(const f32 v[12]) {
    transform = Transform(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
}

// The step acts after the present transform: its rotation multiplies from the left and also turns
// or scales the old translation before its own is added. A scale of 2 moves an object from x = 3
// to x = 6. The result is built in a separate variable because both products read the old
// transform.
void cMallObject::apply_transform(const Transform& step) {
    Transform out;
    mat3_multiply(out.rotation(), step.rotation(), transform.rotation());
    mat3_mul_vec3(&out.t, step.rotation(), &transform.t);
    vec3_add(&out.t, &out.t, &step.t);
    transform = out;
}

void cMallObject::fit_to_footprint(bool turned_axis) {
    cSceneNode* root = model ? model->root : nullptr;
    if (!turned_axis || !(rotation & 1) || !root) {
        fit_model_to_footprint(root, &transform, size_x, grid_x, grid_y, floor, rotation);
        return;
    }
    // The entrances' rule at odd turns: the depth along z fills size_y tiles.
    transform = Transform();
    mat3_rotation_y(transform.rotation(), static_cast<f32>(rotation) * 1.5707964f);
    // The turn must reach the nodes before measuring, so that the depth is taken along the world's
    // z axis.
    root->update_transforms(&transform);
    Vector3 min(1e7f, 1e7f, 1e7f), max(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(&min, &max);
    f32 depth = max.z - min.z;
    f32 s = 1.0f;
    // Three tiles of 4 units over a depth of 6 give scale 2. A flat model has depth 0, and one
    // without geometry keeps the reversed start bounds and gets a negative depth; both stay at
    // scale 1, as does an infinite depth, which would otherwise shrink the model to nothing.
    if (depth > 0.0f && std::isfinite(depth))
        s = 4.0f * size_y / depth;
    else
        cLog::printf(app_log(), "Model without depth in fit_to_footprint(): scale 1\n");
    Transform scale;
    mat3_scale(scale.rotation(), s);
    apply_transform(scale);
    // Measured again because scaling also moved the lowest corner, which the next step brings to
    // the origin.
    root->update_transforms(&transform);
    min = Vector3(1e7f, 1e7f, 1e7f);
    max = Vector3(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(&min, &max);
    Transform move;
    move.t = Vector3(-min.x, -min.y, -min.z);
    apply_transform(move);
    // Tiles and storeys both measure 4 units here: grid 5, 7 on floor 2 puts the corner at (20, 4,
    // 28).
    move.t = Vector3(4.0f * grid_x, 4.0f * (floor - 1), 4.0f * grid_y);
    apply_transform(move);
    root->update_transforms(&transform);
}

// This changes the grid fields alone; the transform follows when fit_to_footprint() runs.
void cMallObject::set_position(i32 x, i32 y, i32 f) {
    grid_x = x;
    grid_y = y;
    floor = f;
}

// The template must be another object, since its names and model are read after this object's own
// are freed. The names come first because load_animation() reads the copied anim_file. A template
// without a model leaves this object without one.
void cMallObject::copy_model_of(const cMallObject* from) {
    set_model_name(from->model_file);
    set_anim_name(from->anim_file);
    delete model;
    model = nullptr;
    if (!from->model) return;
    model = new (std::nothrow) cModel();
    if (!model) return;
    if (from->model->root) model->root = from->model->root->clone();
    load_animation();
}

void cMallObject::copy_placeable_fields_to(cMallObject* c) const {
    c->size_x = size_x;
    c->size_y = size_y;
    c->rotation = rotation;
    c->cost = cost;
    c->copy_model_of(this);
}

// The object's y fields run along the world's z axis, hence the change of names. Masking folds the
// rotation into 0 to 3, so 5 becomes 1 and -1 becomes 3.
Footprint cMallObject::footprint() const {
    Footprint fp;
    fp.grid_x = grid_x;
    fp.grid_z = grid_y;
    fp.floor = floor;
    fp.size_x = size_x;
    fp.size_z = size_y;
    fp.rotation = static_cast<u8>(rotation & 3);
    fp.cost = cost;
    return fp;
}

// The order of fields must match save(). A field whose read fails keeps its earlier value, and the
// transform falls back to the identity entries of v. Records before version 1030 hold no age, and
// reading one would consume the bytes that follow.
i32 cMallObject::load(cBinFile* f, i32 version) {
    u32 failed = 0;
    failed += rec_read_string(f, &model_file);
    failed += rec_read_string(f, &anim_file);
    failed += rec_read(f, &size_x);
    failed += rec_read(f, &size_y);
    failed += rec_read(f, &cost);
    failed += rec_read(f, &grid_x);
    failed += rec_read(f, &grid_y);
    failed += rec_read(f, &floor);
    failed += rec_read(f, &rotation);
    f32 v[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (f32& x : v) failed += rec_read(f, &x);
    set_transform(v);
    if (version >= 1030) failed += rec_read(f, &age);
    return static_cast<i32>(failed);
}

u32 cMallObject::load_with_model(cBinFile* f, i32 version, const char* folder, bool stand_in) {
    // The qualified call reads just the base record; a virtual call would run a subclass's load()
    // instead.
    u32 failed = static_cast<u32>(cMallObject::load(f, version));
    delete model;
    model = model_file ? load_model_from(folder, model_file) : nullptr;
    if (!model) {
        ++failed;
        if (stand_in) model = new (std::nothrow) cModel();
    }
    return failed;
}

// Age is written without a condition, so load() must be given version 1030 or later for this
// record.
i32 cMallObject::save(cBinFile* f) {
    u32 failed = 0;
    failed += rec_write_string(f, model_file);
    failed += rec_write_string(f, anim_file);
    failed += rec_write(f, size_x);
    failed += rec_write(f, size_y);
    failed += rec_write(f, cost);
    failed += rec_write(f, grid_x);
    failed += rec_write(f, grid_y);
    failed += rec_write(f, floor);
    failed += rec_write(f, rotation);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) failed += rec_write(f, transform.m[i][j]);
    failed += rec_write(f, transform.t.x);
    failed += rec_write(f, transform.t.y);
    failed += rec_write(f, transform.t.z);
    failed += rec_write(f, age);
    return static_cast<i32>(failed);
}

void append_to_catalogue(cListNode** head, cMallObject* entry) {
    cMallObject* first = static_cast<cMallObject*>(*head);
    // The placeholder gives way just when it stands alone, and the head is cleared before its
    // deletion so that the entry starts a new list.
    if (first && first->placeholder && !first->next) {
        *head = nullptr;
        delete first;
    }
    entry->append_to(head);
}

cMallObject* find_in_catalogue(cListNode* head, i32 id) {
    for (cListNode* n = head; n; n = n->next) {
        cMallObject* o = static_cast<cMallObject*>(n);
        if (!o->placeholder && o->id == id) return o;
    }
    return nullptr;
}

cMallObject* find_by_model(cListNode* head, const char* file) {
    if (!file) return nullptr;
    for (cListNode* n = head; n; n = n->next) {
        cMallObject* o = static_cast<cMallObject*>(n);
        if (!o->placeholder && o->model_file && equal_folded(o->model_file, file)) return o;
    }
    return nullptr;
}

void delete_list(cListNode** head) {
    cListNode* n = *head;
    *head = nullptr;
    // The next pointer is fetched before its node is deleted.
    while (n) {
        cListNode* next = n->next;
        delete n;
        n = next;
    }
}

// Record fields, little-endian.
namespace {
// Reads into a temporary, so a short read leaves the caller's value untouched.
template <class T> u32 read_raw(cBinFile* f, T* v) {
    T tmp;
    if (f->read_block(&tmp, sizeof tmp) != sizeof tmp) return 1;
    *v = tmp;
    return 0;
}
template <class T> u32 write_raw(cBinFile* f, T v) {
    return f->write_block(&v, sizeof v) == sizeof v ? 0 : 1;
}
} // namespace

// The field's type picks the overload and with it the width in the file: u8 size_x takes 1 byte,
// i16 cost 2, i32 grid_x 4. Changing a member's type therefore changes the record layout.
u32 rec_read(cBinFile* f, u8* v) {
    return read_raw(f, v);
}
u32 rec_read(cBinFile* f, i16* v) {
    return read_raw(f, v);
}
u32 rec_read(cBinFile* f, u16* v) {
    return read_raw(f, v);
}
u32 rec_read(cBinFile* f, i32* v) {
    return read_raw(f, v);
}
u32 rec_read(cBinFile* f, u32* v) {
    return read_raw(f, v);
}
u32 rec_read(cBinFile* f, f32* v) {
    return read_raw(f, v);
}
u32 rec_read_string(cBinFile* f, char** text) {
    u32 bytes = 0;
    char* s = f->read_string(&bytes);
    if (!s) return 1;
    delete[] * text;
    *text = s;
    return 0;
}
// The id is read unsigned so that one comparison also catches negatives: -1 arrives as 4294967295
// and fails. *id is set even then, so callers must go by the count. Reading id 41 with *next_id at
// 10 raises it to 42.
u32 rec_read_name_and_id(cBinFile* f, char** name, i32* id, i32* next_id) {
    u32 failed = rec_read_string(f, name);
    u32 stored = 0;
    failed += rec_read(f, &stored);
    *id = static_cast<i32>(stored);
    if (stored > static_cast<u32>(MAX_SAVED_ID)) return failed + 1;
    if (*id >= *next_id) *next_id = *id + 1;
    return failed;
}
bool tallies_in_range(std::initializer_list<i32> tallies) {
    for (i32 v : tallies)
        if (v < 0 || v > MAX_MONEY) return false;
    return true;
}
i32 take_next_id(i32* counter) {
    return *counter < INT32_MAX ? (*counter)++ : *counter;
}
u32 rec_write(cBinFile* f, u8 v) {
    return write_raw(f, v);
}
u32 rec_write(cBinFile* f, i16 v) {
    return write_raw(f, v);
}
u32 rec_write(cBinFile* f, u16 v) {
    return write_raw(f, v);
}
u32 rec_write(cBinFile* f, i32 v) {
    return write_raw(f, v);
}
u32 rec_write(cBinFile* f, u32 v) {
    return write_raw(f, v);
}
u32 rec_write(cBinFile* f, f32 v) {
    return write_raw(f, v);
}
// Success means a byte count of the text's length plus 2: 5 for "abc", and 2 for null or empty
// text.
u32 rec_write_string(cBinFile* f, const char* text) {
    u32 n = text ? static_cast<u32>(std::strlen(text)) : 0;
    return f->write_string(text) == n + 2 ? 0 : 1;
}
