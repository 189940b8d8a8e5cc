// The catalogue stand-in (see catalogue_stand_in.h). Not part of the game.
#include "screens/catalogue_stand_in.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/rect.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "gui/font.h"
#include "screens/stand_in_scene.h"
#include "world/atrium.h"
#include "world/catalogues.h"
#include "world/texture_cache.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/map_object.h"
#include "world/store_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page of 8 x 5 cells; QV_CATALOGUE_ONLY=<text> keeps the entries whose label holds the text
// and shows up to four of them large.
i32 COLS = 8;
i32 ROWS = 5;
// This is worked out once from the starting 8 and 5, giving 40, and does not follow later changes
// to COLS or ROWS. Code that changes those two must set this as well, as run_catalogue_stand_in
// does for its large cells.
i32 PER_PAGE = COLS * ROWS;
i32 CELL = 90;
constexpr i32 LABEL = 14;
constexpr i32 TOP = 28;

const Vector3 kCell(0.949f, 0.937f, 0.910f);  // off-white
const Vector3 kText(0.141f, 0.153f, 0.173f);  // charcoal
const Vector3 kTitle(0.227f, 0.247f, 0.278f); // slate
const Vector3 kAmber(0.961f, 0.722f, 0.255f);

// Holds a unique_ptr, so an entry can be moved but not copied. The centre and radius are measured
// once in add_list, and draw_cell frames the object from them on each draw.
struct Shown {
    std::unique_ptr<cMallObject> object; // a clone, so that its animation plays
    std::string label;
    std::string catalogue;
    Vector3 centre;
    f32 radius = 1;
};

// Appends to the list's end, so the order of the calls sets the order of the pages. The catalogue
// itself is only read.
void add_list(std::vector<Shown>* out, cListNode* head, const char* catalogue) {
    for (cListNode* n = head; n; n = n->next) {
        cMallObject* t = static_cast<cMallObject*>(n);
        if (t->placeholder || !t->model) continue;
        Shown s;
        s.object = std::make_unique<cMallObject>();
        s.object->copy_model_of(t);
        // The copy is tested again because the code below needs a root node. Leaving here frees
        // the clone with its entry.
        if (!s.object->model || !s.object->model->root) continue;
        const char* name = nullptr;
        // Each class has its own name field, so the kind must match the cast. Kinds not listed
        // fall back on the model's file name.
        switch (t->kind()) {
            case KIND_ATRIUM:
                name = static_cast<cAtrium*>(t)->name;
                break;
            case KIND_COMMOD:
                name = static_cast<cCommod*>(t)->name;
                break;
            case KIND_ENTRANCE:
                name = static_cast<cEntrance*>(t)->name;
                break;
            case KIND_LIFT:
                name = static_cast<cLift*>(t)->name;
                break;
            case KIND_MAP_OBJECT:
                name = static_cast<cMapObject*>(t)->name;
                break;
            default:
                name = t->model_file;
                break;
        }
        // QV_CATALOGUE_ONLY is matched against this whole string, so it can pick an entry by its
        // id as well as by its name.
        s.label = std::to_string(t->id) + " " + (name ? name : "");
        s.catalogue = catalogue;
        Transform identity;
        s.object->model->root->update_transforms(&identity);
        // The box starts inside out, so the first point met replaces both corners.
        Vector3 mn(1e7f, 1e7f, 1e7f), mx(-1e7f, -1e7f, -1e7f);
        s.object->model->root->extend_bounds(&mn, &mx);
        s.centre = Vector3((mn.x + mx.x) / 2, (mn.y + mx.y) / 2, (mn.z + mx.z) / 2);
        const f32 dx = mx.x - mn.x, dy = mx.y - mn.y, dz = mx.z - mn.z;
        // Half the box's diagonal gives a sphere that holds the model however it is turned: a 3 x
        // 4 x 12 box has a diagonal of 13 and a radius of 6.5. The floor of 0.1 keeps the camera
        // away from the centre of a model with almost no size.
        s.radius = std::max(0.5f * std::sqrt(dx * dx + dy * dy + dz * dz), 0.1f);
        out->push_back(std::move(s));
    }
}

// One object framed in its own square viewport, seen from the front, right and above.
void draw_cell(cCamera* camera, Shown& s, const Rect& cell) {
    g_display->set_viewport(&cell);
    g_display->begin_3d();
    // A sphere just touches the edges of the view at radius / sin(fov / 2), and 1.05 adds a small
    // margin. With a radius of 1 and a field of view of 60 degrees, the distance is 1 / 0.5 * 1.05
    // = 2.1.
    const f32 distance = s.radius / std::sin(g_display->fov * 0.5f) * 1.05f;
    Vector3 dir(0.55f, 0.6f, 1.0f);
    const f32 len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    Vector3 eye(s.centre.x + dir.x / len * distance, s.centre.y + dir.y / len * distance,
                s.centre.z + dir.z / len * distance);
    camera->set_position(&eye);
    camera->look_at(s.centre.x, s.centre.y, s.centre.z);
    camera->update_transforms(nullptr);
    Transform identity;
    camera->render_with_transform(s.object->model->root, &identity, 0);
    g_display->begin_2d(); // the cell's transparent parts, in its own viewport
}

// Draws in three passes: the flat cell backgrounds, then each model in its own viewport over them,
// then the text across the whole screen.
void draw_page(cCamera* camera, std::vector<Shown>& shown, i32 page, i32 pages) {
    Rect screen{0, 0, 800, 600};
    begin_stand_in_page();
    const i32 first = page * PER_PAGE;
    // The last page may be part full. With no entries both bounds are 0, and just the title is
    // drawn.
    const i32 last = std::min<i32>(first + PER_PAGE, static_cast<i32>(shown.size()));
    // The space left over is shared out between and around the cells: (800 - 720) / 9 = 8 pixels
    // across and (572 - 520) / 6 = 8 down, rounded down.
    const i32 gap_x = (800 - COLS * CELL) / (COLS + 1);
    const i32 gap_y = (600 - TOP - ROWS * (CELL + LABEL)) / (ROWS + 1);
    std::vector<Rect> cells;
    for (i32 i = first; i < last; ++i) {
        const i32 k = i - first, c = k % COLS, r = k / COLS;
        // Cells fill row by row. Entry 9 of a full page has c = 1 and r = 1, so x = 8 + 98 = 106
        // and y = 28 + 8 + 112 = 148.
        const i32 x = gap_x + c * (CELL + gap_x), y = TOP + gap_y + r * (CELL + LABEL + gap_y);
        Rect cell{x, y, x + CELL, y + CELL};
        g_display->fill_rect(&cell, &kCell);
        cells.push_back(cell);
    }
    for (i32 i = first; i < last; ++i) draw_cell(camera, shown[i], cells[i - first]);
    // draw_cell leaves the viewport on the last cell, so the full screen must be set again before
    // the title and labels are drawn.
    g_display->set_viewport(&screen);
    g_display->begin_2d();
    if (!g_gui_font) return;
    std::string title =
        "Catalogues, page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ": ";
    // A catalogue is named where it differs from the entry before. This names each once, since
    // add_list keeps a catalogue's entries together.
    std::string last_cat;
    for (i32 i = first; i < last; ++i)
        if (shown[i].catalogue != last_cat) {
            title += (last_cat.empty() ? "" : ", ") + shown[i].catalogue;
            last_cat = shown[i].catalogue;
        }
    g_gui_font->draw_text(10, 6, title.c_str(), -1, &kTitle, &g_no_colour, &kAmber, 0);
    for (i32 i = first; i < last; ++i) {
        const Rect& cell = cells[i - first];
        // A copy is shortened from its end until it fits, so the stored label stays whole. At
        // least three characters remain.
        std::string label = shown[i].label;
        while (label.size() > 3 && g_gui_font->text_width(label.c_str(), -1) > CELL + 4) label.pop_back();
        g_gui_font->draw_text((cell.left + cell.right) / 2, cell.bottom + 1, label.c_str(), -1, &kText,
                              &g_no_colour, &kText, TEXT_CENTRE_X);
    }
}

} // namespace

int run_catalogue_stand_in() {
    load_gui_font();
    load_catalogues_or_exit();
    std::vector<Shown> shown;
    add_list(&shown, g_map_object_catalogue, "map objects");
    add_list(&shown, g_dirt_catalogue, "dirt");
    add_list(&shown, g_commod_catalogue, "goods");
    add_list(&shown, g_lift_catalogue, "lifts");
    add_list(&shown, g_entrance_catalogue, "entrances");
    add_list(&shown, g_store_object_catalogue, "fixtures");
    add_list(&shown, g_atrium_catalogue, "atriums");
    if (const char* only = std::getenv("QV_CATALOGUE_ONLY")) {
        std::vector<Shown> kept;
        for (Shown& s : shown)
            if (s.label.find(only) != std::string::npos) kept.push_back(std::move(s));
        shown = std::move(kept);
        // These four values change together, and before the page count below is worked out from
        // PER_PAGE.
        if (shown.size() <= 4) {
            COLS = ROWS = 2;
            PER_PAGE = 4;
            CELL = 250;
        }
    }
    // Rounds up, so 41 entries at 40 a page give 80 / 40 = 2 pages. The minimum of 1 also keeps
    // the upper bound of the clamp below from falling under 0.
    const i32 pages = std::max<i32>(1, (static_cast<i32>(shown.size()) + PER_PAGE - 1) / PER_PAGE);
    i32 page = 0;
    if (const char* p = std::getenv("QV_CATALOGUE_PAGE")) page = std::clamp(std::atoi(p), 0, pages - 1);

    auto camera = std::make_unique<cCamera>();
    cLight* sun = g_display->create_light(LIGHT_DIRECTIONAL);
    // The sun from the upper left, a soft sky ambient.
    const Vector3 sun_colour(0.85f, 0.82f, 0.76f), ambient(0.42f, 0.43f, 0.46f);
    const Vector3 sun_dir(0.55f, -0.75f, -0.35f);
    if (sun) {
        sun->set_color(&sun_colour);
        sun->set_direction(&sun_dir);
        g_display->add_light(sun);
    }
    g_display->set_ambient(&ambient);

    // Only the clones on the current page are animated, so the others stand still until their page
    // is shown. The callback holds the entries and the camera by reference, so both must outlive
    // this call.
    run_stand_in_pages(pages, page, [&](i32 at, f32 dt) {
        for (i32 i = at * PER_PAGE; i < std::min<i32>((at + 1) * PER_PAGE, static_cast<i32>(shown.size()));
             ++i)
            shown[i].object->update(dt);
        draw_page(camera.get(), shown, at, pages);
    });
    if (sun) {
        // The light leaves the display before it is deleted, so the display keeps no pointer to
        // it.
        g_display->remove_light(sun);
        delete sun;
    }
    // The clones go first, so none outlives the catalogue it was copied from or the texture cache.
    shown.clear();
    free_catalogues();
    free_texture_cache(); // the textures the catalogues' objects read by name
    free_gui_font();
    return 0;
}
