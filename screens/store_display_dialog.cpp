// The store appearance dialog.
#include "screens/store_display_dialog.h"

#include "engine/platform/list.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "engine/render/texture.h"
#include "gui/owner_draw.h"
#include "screens/dialog_registry.h"
#include "screens/store_info_dialog.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include "dialogs/mall/StoreDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Edits the look of a store and its upper parts in a modal dialog with live previews.
// run_store_display_dialog sets the store, loads the backdrop and keeps the old look before the
// dialog starts, because StoreDisplayProc does nothing without a store. On opening, the proc fills
// three lists, each backed by a global vector in the same order, so a chosen row number leads
// straight to a texture or a style. The store preview and the storefront rows share one camera and
// one light, which aim moves before each drawing. After the modal run the same function frees or
// empties this state.
cStore* g_store_display_store = nullptr;
StoreLook g_store_look_backup;
cTexture* g_store_display_textures[8] = {};
cCamera* g_store_display_camera = nullptr;
cLight* g_store_display_light = nullptr;
std::vector<cTexture*> g_store_display_walls;
std::vector<cTexture*> g_store_display_floors;
std::vector<StorefrontRow> g_store_display_fronts;

namespace {

constexpr i32 SWATCH_ROW_HEIGHT = 116, FRONT_ROW_HEIGHT = 130;
// The backdrop: four tiles 256 high along the top, four 98 high under them.
constexpr i32 BACKDROP_X[4] = {0, 256, 512, 768}, BACKDROP_W[4] = {256, 256, 256, 32};
// Together the tiles cover 3 * 256 + 32 = 800 by 256 + 98 = 354 pixels. Tile n takes column n % 4
// and row n / 4, so n = 6 lands at (512, 256).
constexpr i32 BACKDROP_Y[2] = {0, 256}, BACKDROP_H[2] = {256, 98};
// The preview camera's offsets from the store's centre by type: sideways, up and out of the
// front, in world units (a tile is 4).
constexpr f32 PREVIEW_OFFSETS[5][3] = {{5, 15, 20}, {10, 20, 30}, {15, 30, 40}, {15, 35, 55}, {20, 55, 75}};
// A storefront row's camera, from the front's centre: up, and out of the front for a front 3 or 6
// tiles wide.
constexpr f32 FRONT_EYE_UP = 7.5f, FRONT_EYE_NEAR = 26.25f, FRONT_EYE_FAR = 41.25f, FRONT_LOOK_UP = 0.5f;
const Vector3 LIGHT_COLOUR(0.95f, 0.93f, 0.88f);
const Rect SCREEN{0, 0, 800, 600}; // the logical screen

// Puts the camera at the eye and the light in the same place, shining along the view, so the side
// facing the viewer is lit. Both globals must exist; the callers test them first.
void aim(const Vector3& eye, const Vector3& target) {
    g_store_display_camera->set_position(&eye);
    g_store_display_camera->look_at(target.x, target.y, target.z);
    g_store_display_camera->update_transforms(nullptr);
    Vector3 dir(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    const f32 len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // With eye and target in one place the length is 0, and the direction stays zero rather than
    // being divided by it.
    if (len > 0) dir = Vector3(dir.x / len, dir.y / len, dir.z / len);
    g_store_display_light->set_position(&eye);
    g_store_display_light->set_direction(&dir);
}

// 3D drawing into a screen rectangle, the display back to 2D over the whole screen after it.
void begin_box(const Rect& box) {
    // Depth left by earlier drawing could hide parts of the new model, so it is cleared before 3D
    // begins. Each call needs its end_box, or the next box would add the same light again.
    g_display->set_clip_rect(&box);
    g_display->set_viewport(&box);
    g_display->clear_depth();
    g_display->begin_3d();
    g_display->add_light(g_store_display_light);
}
void end_box() {
    // The light is off the display between boxes, so delete_camera_and_light can delete it without
    // the display still listing it.
    g_display->remove_light(g_store_display_light);
    g_display->begin_2d();
    g_display->set_viewport(&SCREEN);
    g_display->set_clip_rect(&SCREEN);
}

void draw_store_preview() {
    cStore* s = g_store_display_store;
    if (!s || !g_display || !g_store_display_camera || !g_store_display_light) return;
    Vector3 eye, target;
    store_preview_camera(s, &eye, &target);
    aim(eye, target);
    begin_box(Rect{STORE_PREVIEW_LEFT, STORE_PREVIEW_TOP, STORE_PREVIEW_RIGHT, STORE_PREVIEW_BOTTOM});
    s->draw_preview(g_store_display_camera);
    end_box();
}

void draw_swatch_row(cDialog* dialog, const std::vector<cTexture*>& rows, const OwnerDrawInfo& info) {
    if (!g_display || info.item < 0 || info.item >= static_cast<i32>(rows.size())) return;
    cTexture* t = rows[static_cast<size_t>(info.item)];
    if (!t) return;
    // The row's rectangle comes as left, top, right and bottom relative to the dialog, so its
    // width is c - a. The whole texture is stretched to fill it.
    const i32 x = dialog->screen_rect.left + info.a, y = dialog->screen_rect.top + info.b;
    const Vector3 white(1, 1, 1);
    g_display->draw_sprite_ex(t, x, y, info.c - info.a, info.d - info.b, 0, 0,
                              static_cast<i32>(t->get_width()), static_cast<i32>(t->get_height()), &white, 1);
}

void draw_front_row(cDialog* dialog, const OwnerDrawInfo& info) {
    if (!g_display || !g_store_display_camera || !g_store_display_light || !g_store_display_store) return;
    if (info.item < 0 || info.item >= static_cast<i32>(g_store_display_fronts.size())) return;
    cModel* m = g_store_display_fronts[static_cast<size_t>(info.item)].model;
    if (!m || !m->root) return;
    // The bounds start inside out, so the first point taken in replaces both corners. The
    // transforms are updated before measuring, since stale ones would give the wrong box.
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    m->root->update_transforms(nullptr);
    m->root->extend_bounds(&lo, &hi);
    const Vector3 centre((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f);
    // A front 3 tiles wide measures about 12 units and takes the near camera; one of 6 tiles
    // measures about 24 and takes the far one.
    const bool narrow = (hi.x - lo.x) <= 12.5f;
    const Vector3 eye(centre.x, centre.y + FRONT_EYE_UP, hi.z + (narrow ? FRONT_EYE_NEAR : FRONT_EYE_FAR));
    // The target lies 0.5 + 2 = 2.5 above the model's foot and the eye 7.5 above it, so the view
    // tilts down.
    aim(eye, Vector3(centre.x, centre.y + FRONT_LOOK_UP + 2.0f, centre.z));
    const Rect row{dialog->screen_rect.left + info.a, dialog->screen_rect.top + info.b,
                   dialog->screen_rect.left + info.c, dialog->screen_rect.top + info.d};
    // The band for state 1 is a 2D fill, so it goes in before begin_box switches to 3D and the
    // model is drawn over it.
    if (info.state == 1) {
        const Vector3 band(0.12f, 0.64f, 0.64f);
        g_display->fill_rect(&row, &band);
    }
    begin_box(row);
    m->render(g_store_display_camera, 0);
    end_box();
}

// Builds the list and its vector in step, so that row n of the list is rows[n]; draw_swatch_row
// and the two apply functions for swatches rely on this.
void fill_swatches(cDialog* dialog, i32 list_id, const char* prefix, cTexture* current,
                   std::vector<cTexture*>* rows) {
    rows->clear();
    i32 selected = 0;
    cList* found = make_texture_list(prefix, current, &selected);
    auto* items = new cList();
    if (found) {
        for (void* p = found->first(); p; p = found->next()) {
            auto* t = static_cast<cTexture*>(p);
            rows->push_back(t);
            char name[TEXTURE_NAME_SIZE] = "";
            texture_name(t, name);
            // The length includes the ending zero, so the copied item remains a complete string.
            items->append_copy(name, std::strlen(name) + 1);
        }
        delete found;
    }
    dialog->set_list(list_id, items);
    dialog->send_to_child(list_id, GWM_SETROWS, 0, SWATCH_ROW_HEIGHT);
    // An empty list gets no selection, because even row 0 would not exist.
    if (!rows->empty()) dialog->set_value(list_id, selected);
}

// Objects already made are kept. Without a display there is no light, and the preview functions
// then draw nothing.
void make_camera_and_light() {
    if (!g_store_display_camera) g_store_display_camera = new cCamera();
    if (!g_store_display_light && g_display) {
        g_store_display_light = g_display->create_light(LIGHT_DIRECTIONAL);
        if (g_store_display_light) g_store_display_light->set_color(&LIGHT_COLOUR);
    }
}

// Runs on the closing message and again after run_modal; the nulls leave the second run nothing to
// delete.
void delete_camera_and_light() {
    delete g_store_display_camera;
    g_store_display_camera = nullptr;
    delete g_store_display_light;
    g_store_display_light = nullptr;
}

// The store's upper parts as far as they are found, then the store: the order every choice
// goes in.
std::vector<cStore*> uppers_then_store(cStore* store) {
    // The stack comes with the store in front. Moving the front to the back turns {store, upper 1,
    // upper 2} into {upper 1, upper 2, store}. An empty stack stays empty, and a choice then
    // changes nothing.
    std::vector<cStore*> parts = store_stack(store);
    if (!parts.empty()) parts.push_back(parts.front());
    if (!parts.empty()) parts.erase(parts.begin());
    return parts;
}

} // namespace

// The offsets are meant for rotation 0 and turn with the store in quarter turns. A type 0 store of
// 3 by 3 tiles at x 10, z 20 on floor 1 has its centre at (46, 0, 86); unrotated the eye is at
// (51, 15, 106), with rotation 1 at (66, 15, 81).
void store_preview_camera(const cStore* s, Vector3* eye, Vector3* target) {
    const Vector3 c((s->x + s->width * 0.5f) * 4.0f, (s->floor - 1) * 4.0f, (s->z + s->depth * 0.5f) * 4.0f);
    // Types from 4 up share the last row, which also keeps the index inside the table.
    const f32* o = PREVIEW_OFFSETS[s->type < 4 ? s->type : 4];
    const f32 a = o[0], b = o[1], e = o[2];
    f32 dx = a, dz = e;
    switch (s->rotation & 3) {
        case 1:
            dx = e;
            dz = -a;
            break;
        case 2:
            dx = -a;
            dz = -e;
            break;
        case 3:
            dx = -e;
            dz = a;
            break;
        default:
            break;
    }
    *eye = Vector3(c.x + dx, c.y + b, c.z + dz);
    *target = c;
}

void copy_store_look() {
    const cStore* s = g_store_display_store;
    // Starting from an empty look means that, without a store or its tile, the fields hold their
    // defaults and nothing of an earlier store.
    g_store_look_backup = StoreLook{};
    if (!s) return;
    g_store_look_backup.shell = s->shell_texture;
    g_store_look_backup.style = s->front_style;
    if (g_map)
        if (const cTile* t = g_map->tile(s->x, s->z, s->floor)) g_store_look_backup.floor = t->floor_texture;
}

void reset_store_look() {
    g_store_look_backup = StoreLook{};
}

void apply_tile_to_store(cTexture* texture, cStore* s) {
    if (!s || !g_map) return;
    for (i32 i = 0; i < s->width && i < STORE_MAX_EXTENT; ++i) {
        for (i32 j = 0; j < s->depth && j < STORE_MAX_EXTENT; ++j)
            if (cTile* t = g_map->tile(s->x + i, s->z + j, s->floor)) {
                t->set_floor_texture(texture);
                // Both flags are cleared before rebuild_row, which runs once for each x, after the
                // inner loop has given its cells the new texture.
                t->flags &= ~(TILE_MERGED | TILE_BLOCKED);
            }
        g_map->rebuild_row(s->floor, s->x + i);
    }
}

void fill_storefront_list(cDialog* dialog) {
    // The vector owns its models, so those of an earlier fill are deleted before new ones are
    // added.
    free_storefront_list();
    auto* items = new cList();
    if (const cStore* s = g_store_display_store) {
        for (i32 style = 1; style <= STOREFRONT_STYLES; ++style) {
            cModel* m = s->storefront_preview(style);
            // A style without a model for this store gets no row, so row and style numbers can
            // drift apart: if only style 2 is missing, row 1 is style 3.
            if (!m) continue;
            g_store_display_fronts.push_back({style, m});
            char name[32];
            std::snprintf(name, sizeof name, "Style %d", style);
            items->append_copy(name, std::strlen(name) + 1);
        }
    }
    dialog->set_list(STOREDISPLAY_FRONTS, items);
    dialog->send_to_child(STOREDISPLAY_FRONTS, GWM_SETROWS, 0, FRONT_ROW_HEIGHT);
    if (!g_store_display_fronts.empty()) dialog->set_value(STOREDISPLAY_FRONTS, 0);
}

void free_storefront_list() {
    for (StorefrontRow& r : g_store_display_fronts) delete r.model;
    g_store_display_fronts.clear();
}

bool apply_store_wall_row(i32 row) {
    if (!g_store_display_store || row < 0 || row >= static_cast<i32>(g_store_display_walls.size()))
        return false;
    cTexture* t = g_store_display_walls[static_cast<size_t>(row)];
    // The textures are borrowed, so the old pointer is overwritten and nothing is deleted.
    for (cStore* s : uppers_then_store(g_store_display_store)) s->shell_texture = t;
    return true;
}

bool apply_store_floor_row(i32 row) {
    if (!g_store_display_store || row < 0 || row >= static_cast<i32>(g_store_display_floors.size()))
        return false;
    cTexture* t = g_store_display_floors[static_cast<size_t>(row)];
    for (cStore* s : uppers_then_store(g_store_display_store)) apply_tile_to_store(t, s);
    return true;
}

bool apply_storefront_row(i32 row) {
    if (!g_store_display_store || row < 0 || row >= static_cast<i32>(g_store_display_fronts.size()))
        return false;
    // The row's own style: the styles that exist need not follow one another.
    const i32 style = g_store_display_fronts[static_cast<size_t>(row)].style;
    for (cStore* s : uppers_then_store(g_store_display_store)) s->set_storefront(style);
    return true;
}

void restore_store_look() {
    const StoreLook kept = g_store_look_backup;
    // One kept look serves the whole stack, so the upper parts get the edited store's look too.
    // Shell and floor are put back without a comparison, while set_storefront is spared for parts
    // that already have the kept style.
    for (cStore* s : uppers_then_store(g_store_display_store)) {
        s->shell_texture = kept.shell;
        apply_tile_to_store(kept.floor, s);
        if (s->front_style != kept.style) s->set_storefront(kept.style);
    }
}

void load_store_display_textures() {
    if (!g_display) return;
    for (i32 i = 0; i < 8; ++i) {
        // Loading over a filled slot would lose the only pointer to its texture.
        if (g_store_display_textures[i]) continue;
        char file[64];
        std::snprintf(file, sizeof file, "tex/info/store/editstore%d.tex", i + 1);
        g_store_display_textures[i] = g_display->load_texture(file, 0, 1);
    }
}

void free_store_display_textures() {
    for (cTexture*& t : g_store_display_textures) {
        delete t;
        t = nullptr;
    }
}

bool StoreDisplayProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    cStore* store = g_store_display_store;
    // The store is already null when run_store_display_dialog deletes the dialog, so a message
    // sent during the deletion ends here.
    if (!store) return false;
    switch (msg) {
        case GWM_INIT:
            dialog->set_text(STOREDISPLAY_NAME, store->name ? store->name : "");
            fill_swatches(dialog, STOREDISPLAY_WALLS, "tiles/wall", g_mall ? g_mall->wall_texture : nullptr,
                          &g_store_display_walls);
            fill_swatches(dialog, STOREDISPLAY_FLOORS, "tiles/floor",
                          g_mall ? g_mall->floor_texture : nullptr, &g_store_display_floors);
            fill_storefront_list(dialog);
            make_camera_and_light();
            return true;
        case GWM_CLOSING:
            delete_camera_and_light();
            return true;
        case GWM_KEYDOWN:
            // Esc cancels; the dialog then ends as on any Esc.
            if (p2 == 27) restore_store_look();
            return false;
        case GWM_SELECT:
            switch (p1) {
                case STOREDISPLAY_WALLS:
                    // The two swatch lists take the row from p2, while the storefront row is read
                    // back from its list.
                    apply_store_wall_row(static_cast<i32>(p2));
                    return true;
                case STOREDISPLAY_FLOORS:
                    apply_store_floor_row(static_cast<i32>(p2));
                    return true;
                case STOREDISPLAY_FRONTS:
                    apply_storefront_row(dialog->value(STOREDISPLAY_FRONTS));
                    return true;
                case STOREDISPLAY_CANCEL:
                    // Has to run before the dialog ends, because run_store_display_dialog empties
                    // the kept look after run_modal returns.
                    restore_store_look();
                    dialog->end_dialog(1);
                    return true;
                case STOREDISPLAY_OK:
                    // There is nothing left to apply, since each choice went to the store when it
                    // was made.
                    dialog->end_dialog(1);
                    return true;
                default:
                    return false;
            }
        case GWM_PAINT:
            if (g_display)
                for (i32 n = 0; n < 8; ++n)
                    if (g_store_display_textures[n])
                        g_display->draw_sprite(g_store_display_textures[n],
                                               dialog->screen_rect.left + BACKDROP_X[n % 4],
                                               dialog->screen_rect.top + BACKDROP_Y[n / 4], BACKDROP_W[n % 4],
                                               BACKDROP_H[n / 4], 0, 0, 0);
            return true;
        case GWM_PAINT_OVER:
            draw_store_preview();
            return true;
        case GWM_OWNERDRAW:
            // p1 names the list and p2 carries the address of the row's OwnerDrawInfo; without
            // that address there is no row to draw.
            if (!p2) return true;
            if (p1 == STOREDISPLAY_WALLS)
                draw_swatch_row(dialog, g_store_display_walls, *reinterpret_cast<const OwnerDrawInfo*>(p2));
            else if (p1 == STOREDISPLAY_FLOORS)
                draw_swatch_row(dialog, g_store_display_floors, *reinterpret_cast<const OwnerDrawInfo*>(p2));
            else if (p1 == STOREDISPLAY_FRONTS)
                draw_front_row(dialog, *reinterpret_cast<const OwnerDrawInfo*>(p2));
            return true;
        default:
            return false;
    }
}

void run_store_display_dialog(cStore* store) {
    // A second dialog is refused while one runs, because both would share the same globals and the
    // kept look of the first would be lost.
    if (!store || g_store_display_store) return;
    g_store_display_store = store;
    load_store_display_textures();
    copy_store_look();
    const DialogRow& row = dialog_row(DIALOG_STORE_DISPLAY);
    cDialog* dialog = new_dialog(row);
    dialog->run_modal(row.proc);
    delete_camera_and_light(); // also when the dialog ended without its closing message
    // The storefront models are owned and must be deleted; the swatch textures are borrowed, so
    // their vectors are just cleared.
    free_storefront_list();
    g_store_display_walls.clear();
    g_store_display_floors.clear();
    reset_store_look();
    free_store_display_textures();
    g_store_display_store = nullptr;
    delete dialog;
}
