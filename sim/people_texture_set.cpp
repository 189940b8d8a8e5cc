// Person sprite sets, the looks, the shadow quad and the view arithmetic.
#include "sim/people_texture_set.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/colour.h"
#include "engine/platform/log.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "world/table_reader.h"
#include "world/texture_cache.h"

#include <cmath>
#include <string>

// Turns each look's table into poses indexed by view and frame, and keeps the global sets, the
// shared shadow quad and the view arithmetic that drawing needs. A set fills its poses once, on
// construction, and pose() then only looks them up. The view that sim_view answers fits the range
// pose() accepts, with the mirror flag standing in for the three views that have no pictures. The
// shadow quad can only be made once g_display exists.
cPeopleTextureSet* g_people_sets[PEOPLE_SETS] = {};
cPeopleTextureSet* g_janitor_set = nullptr;
cPeopleTextureSet* g_security_set = nullptr;
cPeopleTextureSet* g_greeter_set = nullptr;
cPeopleTextureSet* g_extra_people_sets[EXTRA_PEOPLE_SETS] = {};
cVertexBuffer* g_shadow_quad = nullptr;
cTexture* g_shadow_texture = nullptr;
u8 g_shadows = 1;

const char* const PEOPLE_SET_NAMES[PEOPLE_SETS] = {
    "boy",    "man",    "Oldman",    "girl",    "woman",    "Oldwoman",
    "boyBag", "manBag", "OldmanBag", "girlBag", "womanBag", "OldwomanBag",
};
const char* const EXTRA_PEOPLE_SET_NAMES[EXTRA_PEOPLE_SETS] = {
    "Event4",     "Event0",      "Event1",        "Event2",         "Event3",
    "JanitorPro", "SecurityPro", "JanitorExpert", "SecurityExpert",
};

namespace {
cLog* app_log() {
    return g_app ? g_app->log : nullptr;
}
} // namespace

cPeopleTextureSet::cPeopleTextureSet(const char* name) {
    std::string stem(name ? name : "");
    // Without a '.' find gives npos and the whole name stays; "boy.x" becomes "boy".
    stem = stem.substr(0, stem.find('.'));
    const std::string path = "people\\" + stem + ".csv";
    cBinFile file(path.c_str(), 0);
    if (!file.is_open()) return;
    // Set before parsing, so a table without one usable line still counts as opened.
    m_opened = true;
    parse(&file);
}

i32 cPeopleTextureSet::parse(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> f;
    i32 read = 0;
    while (reader.next(&f)) {
        // Column 7 names the texture, so shorter lines are skipped; column 6 is not used.
        if (f.size() < 8) continue;
        const i32 angle = cTableReader::to_int(f[0]);
        const i32 frame = cTableReader::to_int(f[1]);
        const i32 w = cTableReader::to_int(f[2]);
        const i32 h = cTableReader::to_int(f[3]);
        const i32 x = cTableReader::to_int(f[4]);
        const i32 y = cTableReader::to_int(f[5]);
        // Only the forty entries of the table exist; a picture without height has no proportions,
        // and every picture lies in a texture of PEOPLE_TEXTURE_SIZE pixels a side.
        auto in_texture = [](i32 v) { return v >= 0 && v <= PEOPLE_TEXTURE_SIZE; };
        // Angles 0, 45, 90, 135 and 180 map to views 0 to 4; 225 would give 5 and is refused. The
        // height must be positive because the quad's width is divided by it.
        if (angle < 0 || angle % 45 != 0 || angle / 45 >= PEOPLE_VIEWS || frame < 0 ||
            frame >= PEOPLE_FRAMES || h <= 0 || !in_texture(w) || !in_texture(h) || !in_texture(x) ||
            !in_texture(y)) {
            cLog::printf(app_log(), "People table line for view %d, frame %d ignored\n", angle, frame);
            continue;
        }
        cTexture* tex = get_texture(("people\\" + f[7]).c_str(), 1);
        // Tested before the entry is touched, so a failed texture leaves the pose as it was.
        if (!tex) continue;
        PoseEntry& e = poses[angle / 45][frame];
        constexpr f32 SIZE = PEOPLE_TEXTURE_SIZE;
        // SIZE is a float, so these divisions keep their fractions: x = 64 and w = 32 give 0.25
        // and 0.375.
        e.tex_left = x / SIZE;
        e.tex_top = y / SIZE;
        e.tex_right = (x + w) / SIZE;
        e.tex_bottom = (y + h) / SIZE;
        // The quad is always 2 high and 2 * w / h wide, centred on x = 0: a 32 x 64 picture spans
        // -0.5 to 0.5.
        e.quad_left = -static_cast<f32>(w) / h;
        e.quad_bottom = 0.0f;
        e.quad_right = static_cast<f32>(w) / h;
        e.quad_top = 2.0f;
        e.texture = tex;
        ++read;
    }
    return read;
}

const PoseEntry* cPeopleTextureSet::pose(i32 view, i32 frame) const {
    if (view < 0 || view >= PEOPLE_VIEWS || frame < 0 || frame >= PEOPLE_FRAMES) return nullptr;
    const PoseEntry* e = &poses[view][frame];
    return e->texture ? e : nullptr;
}

void init_sim_drawing() {
    if (g_shadow_quad || !g_display) return;
    g_shadow_quad = g_display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_DIFFUSE | 1, 4,
                                                    VB_NO_SORT | VB_CLAMP_UV | VB_UNLIT);
    // The pointer stays null here, so a later call tries again.
    if (!g_shadow_quad) return;
    g_shadow_texture = g_display->load_texture("tex\\Shadow.tex", 0, 0);
    if (cMaterial* m = g_display->create_material(1)) {
        m->set_texture(0, g_shadow_texture);
        // The screen colour is multiplied by the source colour: white leaves the ground as it is,
        // darker texels darken it.
        m->set_blend(0, BLEND_ZERO, BLEND_SRCCOLOR);
        m->set_color(&g_white);
        m->set_alpha(1.0f);
        g_shadow_quad->set_material(m);
    }
    // Without a texture the vertices turn black, since white ones would change nothing under this
    // blend.
    const f32 c = g_shadow_texture ? 1.0f : 0.0f;
    for (u32 i = 0; i < 4; ++i) {
        // Bit 0 of i picks the x side and bit 1 the z side, the corner order a triangle strip
        // needs; i = 3 gives (0.5, 0.1, 0.5).
        g_shadow_quad->set_position(i, static_cast<f32>(i % 2) - 0.5f, 0.1f, static_cast<f32>(i / 2) - 0.5f);
        g_shadow_quad->set_uv(i, static_cast<f32>(i % 2), static_cast<f32>(i / 2), 0);
        g_shadow_quad->set_color(i, c, c, c, 1.0f);
        g_shadow_quad->add_index(static_cast<u16>(i));
    }
    g_shadow_quad->end_indices();
}

void free_sim_drawing() {
    delete g_shadow_quad;
    g_shadow_quad = nullptr;
    delete g_shadow_texture;
    g_shadow_texture = nullptr;
}

const char* load_people_sets() {
    free_people_sets();
    const char* missing = nullptr;
    auto load = [&](const char* name) {
        auto* set = new cPeopleTextureSet(name);
        // Only the first missing name is kept, but loading goes on, so every slot gets a set, if
        // perhaps an empty one.
        if (!set->opened() && !missing) missing = name;
        return set;
    };
    for (i32 i = 0; i < PEOPLE_SETS; ++i) g_people_sets[i] = load(PEOPLE_SET_NAMES[i]);
    g_janitor_set = load("Janitor");
    g_security_set = load("Security");
    g_greeter_set = load("Greeter");
    for (i32 i = 0; i < EXTRA_PEOPLE_SETS; ++i) g_extra_people_sets[i] = load(EXTRA_PEOPLE_SET_NAMES[i]);
    return missing;
}

void load_people_sets_or_exit() {
    if (load_people_sets() && g_app) g_app->fatal_exit("Failed to open a people texture csv");
}

// Deletes the sets but not the textures of their poses, which belong to the texture cache.
void free_people_sets() {
    for (auto*& s : g_people_sets) {
        delete s;
        s = nullptr;
    }
    for (auto*& s : g_extra_people_sets) {
        delete s;
        s = nullptr;
    }
    for (cPeopleTextureSet** s : {&g_janitor_set, &g_security_set, &g_greeter_set}) {
        delete *s;
        *s = nullptr;
    }
}

i32 sim_view(i32 facing, f32 camera_angle, bool* mirrored) {
    constexpr f32 PI = 3.14159265358979f;
    // Heading in eighths of a turn, negated. The cast truncates towards zero, so half a step is
    // added away from zero to round to the nearest: PI / 2 gives -2.
    const i32 k = camera_angle >= 0 ? static_cast<i32>((camera_angle + PI / 8) * (-4 / PI))
                                    : static_cast<i32>((camera_angle - PI / 8) * (-4 / PI));
    // The mask also wraps negative differences: facing 0 with k = 1 gives 7.
    i32 v = (facing - k) & 7;
    *mirrored = v > 4;
    // Views 5, 6 and 7 become 3, 2 and 1, drawn flipped.
    if (v > 4) v = 8 - v;
    return v;
}
