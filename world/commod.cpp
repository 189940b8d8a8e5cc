// Goods: class, catalogue reader, slot placement, icon quad, technology bonus and record.
#include "world/commod.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/colour.h"
#include "engine/platform/log.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "engine/render/vertex_buffer.h"
#include "world/table_reader.h"
#include "world/texture_cache.h"
#include "world/world_services.h"

#include <cmath>
#include <new>
#include <string>

// Describes goods for sale: table rows become templates in the catalogue, and copies of them are
// scaled and moved into a shop slot, given an icon quad and written to or read from a record.
// Copies own their strings and quad but share the icon texture, which the destructor leaves alone.
// A record holds no icon, so load looks it up again in the catalogue by id, and the catalogue must
// be read before saved goods are.
cListNode* g_commod_catalogue = nullptr;

namespace {
cLog* app_log() {
    return g_app ? g_app->log : nullptr;
}

// "tiles/" or "tex/commods/" and the table's text, at most 259 characters.
std::string prefixed(const char* prefix, const char* text) {
    std::string s = std::string(prefix) + text;
    if (s.size() > 259) s.resize(259);
    return s;
}

// The node transforms are updated first, since the bounds depend on them. The box starts inside
// out, so the first point sets both corners; if nothing is added the extents stay negative, and
// the tests for a size above zero in place_in_slot fail.
void measure(cSceneNode* root, const Transform* t, Vector3* min, Vector3* max) {
    root->update_transforms(t);
    *min = Vector3(1e7f, 1e7f, 1e7f);
    *max = Vector3(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(min, max);
}
} // namespace

cCommod::cCommod() = default;

// Makes a separate item from a template. icon_quad is not taken over, because both destructors
// would delete it; the copy gets its own from build_icon_quad. This body does not copy floor_tex,
// shell_tex or storefront either.
cCommod::cCommod(const cCommod* t) {
    copy_model_of(t);
    cost = t->cost;
    id = t->id;
    set_name(t->name);
    group = t->group;
    slot_x = t->slot_x;
    slot_y = t->slot_y;
    orientation = t->orientation;
    price = t->price;
    for (int i = 0; i < 6; ++i) appeal[i] = t->appeal[i];
    for (int i = 0; i < COMMOD_TECHS; ++i) tech[i] = t->tech[i];
    for (int i = 0; i < COMMOD_FIXTURES; ++i) fixture[i] = t->fixture[i];
    extra = t->extra;
    icon = t->icon;
    // Duplicated rather than shared, because each item deletes its own icon_name.
    replace_text(&icon_name, t->icon_name);
}

cCommod::~cCommod() {
    delete[] name;
    delete[] icon_name;
    for (char* s : floor_tex) delete[] s;
    for (char* s : shell_tex) delete[] s;
    delete icon_quad;
}

void cCommod::set_name(const char* text) {
    replace_text(&name, text);
}

// An index outside the looks is ignored, not reported.
void cCommod::set_floor_tex(const char* text, i32 i) {
    if (i >= 0 && i < COMMOD_LOOKS) replace_text(&floor_tex[i], text);
}

void cCommod::set_shell_tex(const char* text, i32 i) {
    if (i >= 0 && i < COMMOD_LOOKS) replace_text(&shell_tex[i], text);
}

void cCommod::add_to_catalogue() {
    append_to(&g_commod_catalogue);
}

cCommod* cCommod::find_template(i32 wanted) {
    return static_cast<cCommod*>(find_in_catalogue(g_commod_catalogue, wanted));
}

// Answers the number of templates added, so refused rows are not counted. Running out of memory
// ends the reading and keeps what was added so far.
i32 cCommod::csv_load(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> fields;
    i32 added = 0;
    while (reader.next(&fields)) {
        cCommod* o = new (std::nothrow) cCommod();
        if (!o) break;
        cFieldCursor c(fields);
        c.number(&o->id);
        o->set_name(c.text());
        c.number(&o->group);
        o->set_model_name(c.text());
        o->set_anim_name(c.text());
        c.number(&o->price, 0, MAX_CATALOGUE_COST);
        for (u8& a : o->appeal) c.number(&a, 0, 255);
        c.number(&o->cost, 0, MAX_CATALOGUE_COST);
        for (i32& t : o->tech) c.number(&t);
        // A missing text leaves its slot unset, and the following texts still land at their own
        // index.
        for (int i = 0; i < COMMOD_LOOKS; ++i)
            if (const char* s = c.text()) o->set_floor_tex(prefixed("tiles/", s).c_str(), i);
        for (int i = 0; i < COMMOD_LOOKS; ++i)
            if (const char* s = c.text()) o->set_shell_tex(prefixed("tiles/", s).c_str(), i);
        for (i32& s : o->storefront) c.number(&s);
        for (i32& f : o->fixture) c.number(&f);
        log_clamped_line(c, "commods.csv", o->id);
        // The icon and extra form an optional tail: without an icon text, extra is not read and
        // keeps its default.
        if (const char* s = c.text()) {
            std::string path = prefixed("tex/commods/", s);
            replace_text(&o->icon_name, path.c_str());
            o->icon = get_texture(path.c_str(), 1);
            c.number(&o->extra);
        }
        // A cost of zero marks the row as incomplete. It is dropped before its model is loaded and
        // before it joins the list, so the delete leaves no dangling node.
        if (o->cost == 0) {
            cLog::printf(app_log(),
                         "Invalid or incomplete entry commodity entry for %s cCommod::csv_load();\n",
                         o->name ? o->name : "");
            delete o;
            continue;
        }
        o->model = o->model_file ? load_model_from("commods", o->model_file) : nullptr;
        o->add_to_catalogue();
        ++added;
    }
    return added;
}

// Measures the unturned model, scales and turns it, measures again and then shifts its lowest
// corner to the slot's corner. Without a model just the slot fields are set.
void cCommod::place_in_slot(f32 x, f32 y, f32 orient) {
    slot_x = static_cast<i32>(x);
    slot_y = static_cast<i32>(y);
    i32 o = static_cast<i32>(orient);
    orientation = static_cast<u8>(o);
    cSceneNode* root = model ? model->root : nullptr;
    if (!root) return;
    Transform identity;
    Vector3 min, max;
    measure(root, &identity, &min, &max);
    f32 s = 1.0f;
    // Even orientations fit the model's x extent to 12 units, odd ones its z extent to 4, both
    // measured before the turn. A model 6 wide with orientation 0 is doubled. A flat extent keeps
    // scale 1 instead of dividing by zero.
    if (o == 0 || o == 2) {
        if (max.x - min.x > 0) s = 12.0f / (max.x - min.x);
    } else if (o == 1 || o == 3) {
        if (max.z - min.z > 0) s = 4.0f / (max.z - min.z);
    } else {
        cLog::printf(app_log(), "non-standard orientation for commod (not 1 or 0)\n");
    }
    Transform step;
    Matrix3 scale, turn;
    mat3_scale(&scale, s);
    mat3_rotation_y(&turn, static_cast<f32>(o) * 1.5707964f);
    // The scale is the same on all axes, so scaling and turning could be swapped without changing
    // the result.
    mat3_multiply(step.rotation(), &turn, &scale);
    apply_transform(step);
    // The turn and scale have moved the corners, so the first measurement no longer serves for the
    // shift.
    measure(root, &transform, &min, &max);
    Transform move;
    // Slots are 4 units apart: with min.x = -1.5 and slot_x = 3 the shift is 13.5, which brings
    // the lowest x to 12. The y part sets the model's bottom at height 0.
    move.t = Vector3(-min.x + slot_x * 4.0f, -min.y, -min.z + slot_y * 4.0f);
    apply_transform(move);
    // The last measurement left the nodes at the place before the shift, so they are updated once
    // more.
    root->update_transforms(&transform);
}

// The buffer and material are made on the first successful call, and the texture is bound then.
// Later calls just move the four corners, so another texture passed to them has no effect.
void cCommod::build_icon_quad(cTexture* texture, f32 x, f32 z, f32 orient) {
    if (!icon_quad) {
        if (!g_display) return;
        icon_quad = g_display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_DIFFUSE | 1, 4,
                                                    VB_UNLIT | VB_CLAMP_UV | VB_CULL_REVERSED);
        if (!icon_quad) return;
        cMaterial* m = g_display->create_material(1);
        if (m) {
            m->set_texture(0, texture);
            m->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
            m->set_color(&g_white);
            m->set_alpha(1.0f);
            icon_quad->set_material(m);
        }
        // The corner order matches the offsets below, and as a strip the four vertices form two
        // triangles.
        const f32 uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (u32 i = 0; i < 4; ++i) {
            icon_quad->set_color(i, 1, 1, 1, 1);
            icon_quad->set_uv(i, uv[i][0], uv[i][1], 0);
            icon_quad->add_index(static_cast<u16>(i));
        }
        icon_quad->end_indices();
    }
    // Finds the middle of a 12 by 4 area, or 4 by 12 for odd orientations: x = 8 and z = 4 give
    // (14, 6) or (10, 10). This uses the stored orientation, so it must be set before the call,
    // while the turn uses the argument.
    f32 cx = (orientation == 1 || orientation == 3) ? x + 2 : x + 6;
    f32 cz = (orientation == 1 || orientation == 3) ? z + 6 : z + 2;
    Matrix3 r;
    mat3_rotation_y(&r, orient * 1.5707964f);
    const Vector3 offsets[4] = {{2, 3.5f, -2}, {-2, 3.5f, -2}, {2, 3.5f, 2}, {-2, 3.5f, 2}};
    for (u32 i = 0; i < 4; ++i) {
        Vector3 p;
        // Turned around the origin first and moved afterwards; the other way round the quad would
        // swing away from its place.
        mat3_mul_vec3(&p, &r, &offsets[i]);
        icon_quad->set_position(i, p.x + cx, p.y, p.z + cz);
    }
}

i32 cCommod::tech_bonus() const {
    i32 month = 1, day = 1, year = 2000;
    world_current_date(&month, &day, &year);
    i32 bonus = 0;
    // Having a technology before its year, or one with year 0, adds a point; lacking one whose
    // year has passed costs a point, and in the year itself nothing counts. In 2000, one of 2005
    // researched and one of 1995 not researched cancel out to 0. An entry of -1 ends the list.
    for (i32 t : tech) {
        if (t == -1) break;
        i32 y = 0;
        bool researched = false;
        // An unknown technology discards the points gathered so far.
        if (!world_find_tech(t, &y, &researched)) return 0;
        if (y == 0) {
            if (researched) ++bonus;
        } else if (y > year && researched) {
            ++bonus;
        } else if (y < year && !researched) {
            --bonus;
        }
    }
    return bonus;
}

// The walk does not stop at a match, so the last entry with this id wins; without a match the
// present icon stays.
cTexture* cCommod::refresh_icon() {
    for (cListNode* n = g_commod_catalogue; n; n = n->next) {
        cCommod* c = static_cast<cCommod*>(n);
        if (c->id == id) {
            icon = c->icon;
            replace_text(&icon_name, c->icon_name);
        }
    }
    return icon;
}

i32 cCommod::load(cBinFile* f, i32 version) {
    u32 failed = load_with_model(f, version, "commods", false);
    // Older records hold no id and get 100, which is then also the id refresh_icon looks for.
    if (version >= 1150)
        failed += rec_read(f, &id);
    else
        id = 100;
    if (version >= 1070) {
        failed += rec_read_string(f, &name);
        failed += rec_read(f, &group);
    }
    // Covers versions without a name as well as a read that left it null.
    if (!name) set_name("Commod");
    failed += rec_read(f, &slot_x);
    failed += rec_read(f, &slot_y);
    failed += rec_read(f, &orientation);
    if (version >= 1070)
        failed += rec_read(f, &price);
    else
        price = 35;
    for (u8& a : appeal) failed += rec_read(f, &a);
    // The two arrays alternate in the record: tech[0], fixture[0], tech[1] and so on. Splitting
    // the loop would read values into the wrong fields. Versions 1150 to 1419 hold the tech values
    // alone.
    for (int i = 0; i < 3; ++i) {
        if (version >= 1150) failed += rec_read(f, &tech[i]);
        if (version >= 1420) failed += rec_read(f, &fixture[i]);
    }
    if (version >= 1460) failed += rec_read(f, &extra);
    // Comes after the id is settled, since the lookup goes by it.
    refresh_icon();
    return static_cast<i32>(failed);
}

// Writes every field without version tests, so the file's version must be at least 1460 for load
// to read them all back. The order here has to stay in step with load.
i32 cCommod::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write(f, id);
    failed += rec_write_string(f, name);
    failed += rec_write(f, group);
    failed += rec_write(f, slot_x);
    failed += rec_write(f, slot_y);
    failed += rec_write(f, orientation);
    failed += rec_write(f, price);
    for (u8 a : appeal) failed += rec_write(f, a);
    for (int i = 0; i < 3; ++i) {
        failed += rec_write(f, tech[i]);
        failed += rec_write(f, fixture[i]);
    }
    failed += rec_write(f, extra);
    return static_cast<i32>(failed);
}
