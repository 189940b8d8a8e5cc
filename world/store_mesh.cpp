// Store meshes: the shell and wall parts fitted to the footprint, the storefront, the world
// transform and door cell, turning the held store, and drawing.
#include "world/store.h"

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/hierarchy.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/commod.h"
#include "world/map.h"
#include "world/mall_object.h"
#include "world/store_object.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cstdio>
#include <new>
#include <string>

// Models are loaded from files, fitted to the footprint in the store's own unturned frame at 4
// units per tile, and kept there; one store transform then turns and moves them into the world
// when drawing. That transform and the door cell are derived from position, floor, rotation and
// extents, so they must be recomputed after any of these change, as turning the held store does.
// Drawing combines the fitted parts with the goods' icons, the shell texture and the hidden-wall
// bits, and drops detail as the camera moves away.
const Vector3 g_store_wall_offsets[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}};

namespace {

constexpr f32 HALF_PI = 1.5707964f;
// Indexed by store type, so the order must follow the type constants.
const char* const SHELL_FOLDERS[STORE_TYPES] = {"3x3", "6x3", "3x6", "6x6"};
// The index is also the wall part number. Part 0 becomes the shell, which is why walls[0] stays
// empty.
const char* const SHELL_PARTS[4] = {"inside", "right", "back", "left"};

std::string data_path(const std::string& rel) {
    // With no base directory set, the path stays relative.
    return (g_base_dir && *g_base_dir) ? std::string(g_base_dir) + "\\" + rel : rel;
}

cModel* load_hierarchy(const std::string& rel) {
    cHierarchy h(data_path(rel).c_str());
    if (!h.root) return nullptr;
    cModel* m = h.create_model(MALL_MODEL_RENDER_FLAGS);
    // A model without a root counts as a failed load, so callers can use the root of whatever they
    // get. The caller owns the model.
    if (m && !m->root) {
        delete m;
        return nullptr;
    }
    return m;
}

void measure(cSceneNode* root, const Transform* t, Vector3* min, Vector3* max) {
    // The transforms must be brought up to date before the box is gathered. The limits start
    // inverted so that the first point replaces both; a model without geometry keeps them
    // inverted.
    root->update_transforms(t);
    *min = Vector3(1e7f, 1e7f, 1e7f);
    *max = Vector3(-1e7f, -1e7f, -1e7f);
    root->extend_bounds(min, max);
}

f32 fit(f32 want, f32 extent) {
    // A flat or inverted box would give a division by zero or a negative scale, so that axis keeps
    // its size.
    return extent > 0 ? want / extent : 1.0f;
}

// Scales the model along its own axes, turns it -pi/2 about X (its z becomes up) and puts the
// lowest corner of its box on the origin: the root's new local transform.
Transform fit_turned(cSceneNode* root, f32 sx, f32 sy, f32 sz) {
    Vector3 m, M;
    measure(root, nullptr, &m, &M);
    // The factors come from the box before the turn, so sz is the final height: a wanted 12 over
    // an extent of 6 scales that axis by 2.
    const f32 s[3] = {fit(sx, M.x - m.x), fit(sy, M.y - m.y), fit(sz, M.z - m.z)};
    Transform t;
    mat3_rotation_x(t.rotation(), -HALF_PI);
    for (i32 i = 0; i < 3; ++i)
        for (i32 j = 0; j < 3; ++j) t.m[i][j] *= s[i];
    root->set_local_transform(&t);
    // Scaling and turning move the box, so it is measured again to find the shift to the origin.
    measure(root, nullptr, &m, &M);
    // The shift is just in the returned transform; the root still has the unshifted one until the
    // caller sets it.
    t.t = Vector3(-m.x, -m.y, -m.z);
    return t;
}

// Renders a model placed by T after its root's own transform.
void render_placed(cModel* m, cCamera* cam, const Transform& T, u32 flags) {
    if (!m || !m->root) return;
    // Without a camera the placement is pushed through the node tree and the root is drawn
    // directly.
    if (cam) {
        m->render_with_transform(cam, &T, flags);
        return;
    }
    m->root->update_transforms(&T);
    m->root->render(flags);
}

// own followed by parent.
Transform compose(const Transform& own, const Transform& parent) {
    Transform out;
    mat3_multiply(out.rotation(), parent.rotation(), own.rotation());
    // The own offset is turned by the parent before the parent's position is added; otherwise
    // goods in a turned store would be drawn at their unturned places.
    mat3_mul_vec3(&out.t, parent.rotation(), &own.t);
    vec3_add(&out.t, &out.t, &parent.t);
    return out;
}

cCamera* map_camera() {
    return g_map ? g_map->camera : nullptr;
}

} // namespace

// The extents are those of the turned rectangle, and the door lies one cell outside it. An even
// side has two middle cells, and the formulas pick the same one as seen from the store: for a 6 x
// 3 store at (10, 20) the door is (13, 23) unturned, (13, 22) at rotation 1, (12, 19) at rotation
// 2 and (9, 23) at rotation 3.
void store_entrance(i32 x, i32 z, i32 w, i32 d, i32 rotation, i32* door_x, i32* door_z) {
    switch (rotation) {
        case 1:
            *door_x = x + w;
            *door_z = z - d / 2 + d - 1;
            break;
        case 2:
            *door_x = x - w / 2 + w - 1;
            *door_z = z - 1;
            break;
        case 3:
            *door_x = x - 1;
            *door_z = z + d / 2;
            break;
        default:
            *door_x = x + w / 2;
            *door_z = z + d;
            break;
    }
}

bool cStore::build_shell(u32 t) {
    if (t >= STORE_TYPES) return false;
    // The four parts are loaded before any old one is deleted, so a failed load leaves the store's
    // current meshes in place.
    cModel* parts[4] = {};
    for (i32 i = 0; i < 4; ++i) {
        parts[i] =
            load_hierarchy(std::string("meshes\\") + SHELL_FOLDERS[t] + "\\" + SHELL_PARTS[i] + ".hrc");
        if (!parts[i]) {
            for (cModel* p : parts) delete p;
            return false;
        }
    }
    // The shell is fitted in the store's own frame: the type's unturned extents.
    const i32 w = width, d = depth;
    // The third size is the height: 3.95 stays just under the 4 units between floors.
    Transform inside = fit_turned(parts[0]->root, w * 4.0f, d * 4.0f, 3.95f);
    parts[0]->root->set_local_transform(&inside);
    parts[0]->root->update_transforms(nullptr);
    delete shell;
    shell = parts[0];
    for (i32 i = 1; i < 4; ++i) {
        cSceneNode* root = parts[i]->root;
        Vector3 m, M;
        measure(root, nullptr, &m, &M);
        // The part keeps the file's rotation and is not scaled; its box starts at its offset.
        Transform own = root->local;
        // Subtracting the box's lowest corner brings the part to the origin before the offset is
        // added. In a 6 x 3 store the right wall then starts at x 24, the far edge of the
        // footprint.
        own.t = Vector3(own.t.x - m.x + g_store_wall_offsets[i].x * w * 4.0f, own.t.y - m.y,
                        own.t.z - m.z + g_store_wall_offsets[i].z * d * 4.0f);
        root->set_local_transform(&own);
        root->update_transforms(nullptr);
        delete walls[i];
        walls[i] = parts[i];
    }
    return true;
}

cModel* cStore::set_storefront(i32 style) {
    // These point into the front model, so they are cleared before it is deleted.
    for (SubMesh*& s : front_slots) s = nullptr;
    delete front;
    front = nullptr;
    // The style is recorded even when no model loads; the store then has no front and the result
    // is null.
    front_style = style;
    char rel[260];
    std::snprintf(rel, sizeof rel, "storefronts\\storefront%d\\stf%d%dx%d\\stf%d%dx%d_hrc\\stf%d%dx%d.hrc",
                  style, style, width, depth, style, width, depth, style, width, depth);
    cModel* m = load_hierarchy(rel);
    if (!m) return nullptr;
    // Odd rotations have swapped width and depth, so they are swapped back here: the front is
    // fitted unturned and the store transform turns it later.
    const bool turned = (rotation & 1) != 0;
    const i32 w = turned ? depth : width;
    const i32 d = turned ? width : depth;
    Transform t = fit_turned(m->root, w * 4.0f, 4.0f, 3.5f);
    // Moves the one-tile-deep front to the last row of tiles: with a depth of 3 it covers z 8 to
    // 12, the side where the unturned store has its door.
    t.t.z += (d - 1) * 4.0f;
    m->root->set_local_transform(&t);
    m->root->update_transforms(nullptr);
    for (i32 i = 0; i < 4; ++i) {
        char tex[16];
        std::snprintf(tex, sizeof tex, "stempty%d.tex", i + 1);
        // Entry i belongs to display slot i. A front without that placeholder texture gets null
        // here, which draw_front skips.
        front_slots[i] = find_submesh_by_texture(tex, 0, m->root);
    }
    front = m;
    return front;
}

cModel* cStore::storefront_preview(i32 style) const {
    char rel[260];
    std::snprintf(rel, sizeof rel, "storefronts\\storefront%d\\stf%d%dx%d\\stf%d%dx%d_hrc\\stf%d%dx%d.hrc",
                  style, style, width, depth, style, width, depth, style, width, depth);
    // The caller owns the result; the store's own front and style are left alone.
    cModel* m = load_hierarchy(rel);
    if (!m) return nullptr;
    const i32 w = (rotation & 1) != 0 ? depth : width;
    Transform t = fit_turned(m->root, w * 4.0f, 4.0f, 4.0f);
    m->root->set_local_transform(&t);
    m->root->update_transforms(nullptr);
    return m;
}

void cStore::update_transform() {
    mat3_rotation_y(transform.rotation(), rotation * HALF_PI);
    // Turning about the origin swings the store off its footprint, so the origin moves to the
    // corner that brings it back. At (10, 20) with a depth of 6, rotation 1 puts it at x 40, z
    // 104. Floor 1 is at height 0.
    i32 ox = x, oz = z;
    if (rotation == 1) oz += depth;
    if (rotation == 2) {
        ox += width;
        oz += depth;
    }
    if (rotation == 3) ox += width;
    transform.t = Vector3(ox * 4.0f, (floor - 1) * 4.0f, oz * 4.0f);
    compute_entrance();
}

void cStore::compute_entrance() {
    store_entrance(x, z, width, depth, rotation, &door_x, &door_z);
}

namespace {
bool turn_held(i32 step) {
    cStore* s = g_map ? g_map->held_store : nullptr;
    if (!s) return false;
    // Adding 4 keeps the remainder from going negative: a left turn from 0 gives 3.
    s->rotation = static_cast<u8>((s->rotation + step + 4) % 4);
    // A quarter turn swaps the sides of the grid rectangle while x and z stay its smallest corner.
    // This must precede update_transform, which reads the new extents.
    const i8 w = s->width;
    s->width = s->depth;
    s->depth = w;
    s->update_transform();
    return true;
}
} // namespace

bool rotate_held_store_left() {
    return turn_held(-1);
}

bool rotate_held_store_right() {
    return turn_held(1);
}

void cStore::draw_front(cCamera* cam) {
    if (!front) return;
    // Icons replace the placeholder textures just for this drawing and are taken off again below.
    // Four entries are enough, as no store type has more than four real slots.
    for (i32 i = 0; i < 4; ++i)
        if (cCommod* c = commod_at_slot(i); c && front_slots[i])
            SubMesh::set_texture(front_slots[i], c->icon);
    render_placed(front, cam, transform, 0);
    for (SubMesh* s : front_slots)
        if (s) SubMesh::restore_texture(s);
}

void cStore::draw() {
    if (!shown) return;
    cCamera* cam = map_camera();
    // Bit i of the flags hides wall part i.
    for (i32 i = 0; i < 4; ++i)
        if (!(flags & (1u << i)) && walls[i]) walls[i]->render_with_transform(cam, &transform, 0);
    draw_front(cam);
    if (!goods || covered_from_above()) return;
    const f32 d = g_map ? g_map->camera_distance : 0.0f;
    u32 render_flags = 0;
    // The bits add up with distance: at 85 the goods are drawn with 0x300.
    if (d >= 60) render_flags |= 0x100;
    if (d >= 80) render_flags |= 0x200;
    if (d >= 100) render_flags |= 0x400;
    for (cListNode* n = goods; n; n = n->next) {
        cCommod* c = static_cast<cCommod*>(n);
        if (!commod_in_view(c)) continue;
        // Up to 125 the goods' models are drawn, and beyond that their flat icons. The icon quad
        // was built at its slot in the store's frame, so the store transform alone places it.
        if (d <= 125) {
            const Transform placed = compose(c->transform, transform);
            c->draw(&placed, render_flags);
        } else if (c->icon_quad && g_display) {
            g_display->set_matrix(&transform, 0);
            g_display->draw_vertex_buffer(c->icon_quad);
        }
    }
    if (d < 125)
        for (cStoreObject* f : fixtures)
            if (f) {
                const Transform placed = compose(f->transform, transform);
                f->draw(&placed, 0);
            }
}

void cStore::draw_shell() {
    if (!shown || !shell) return;
    draw_shell_with(map_camera());
}

// Does not look at shown, which lets draw_preview use it for a store that is not shown; draw_shell
// makes that check itself.
void cStore::draw_shell_with(cCamera* cam) {
    if (!shell || !shell->root) return;
    // Every mesh of the inside model takes the shell texture, or its own back.
    struct Walk {
        static void apply(cSceneNode* n, cTexture* t) {
            // Siblings are handled by the loop and children by recursion, so the whole tree under
            // the root is reached.
            for (; n; n = n->next_sibling) {
                if (n->node_type() == NODE_TYPE_MESH) {
                    if (cMesh* m = static_cast<cMeshNode*>(n)->mesh) {
                        if (t)
                            m->set_texture(t);
                        else
                            m->restore_textures();
                    }
                }
                apply(n->first_child, t);
            }
        }
    };
    Walk::apply(shell->root, shell_texture);
    render_placed(shell, cam, transform, 0);
}

// Ignores shown and the hidden-wall bits, so the walls that are loaded are drawn.
void cStore::draw_preview(cCamera* cam) {
    for (cModel* w : walls)
        if (w) render_placed(w, cam, transform, 0);
    draw_shell_with(cam);
    if (g_map) {
        for (i32 i = 0; i < width; ++i) {
            // The row is rebuilt before its tiles are drawn, and then just the tiles of the
            // footprint are rendered.
            g_map->rebuild_row(floor, x + i);
            for (i32 j = 0; j < depth; ++j)
                if (cTile* t = g_map->tile(x + i, z + j, floor)) t->render(0);
        }
    }
    draw_front(cam);
}
