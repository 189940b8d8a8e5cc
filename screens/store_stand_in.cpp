// The store stand-in (see store_stand_in.h). Not part of the game.
#include "screens/store_stand_in.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/rect.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "gui/font.h"
#include "screens/stand_in_scene.h"
#include "sim/game_loop.h"
#include "world/catalogues.h"
#include "world/commod.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds a small mall of stores in a new game and shows it as two pages of labelled 3D views.
// build_mall places the stores through put_store and records a View for each screen cell. Every
// frame then updates all stores, and draw_page renders its page's views before writing the title
// and labels over them. Catalogues and game must be ready before building, because stocking and
// placing use the goods templates, g_map and g_mall.
constexpr i32 PAGES = 2;
// Height of the strip kept free for the page title; the view cells start below it.
constexpr i32 TOP = 24;
const Vector3 kTitle(0.227f, 0.247f, 0.278f); // slate
const Vector3 kLabel(0.949f, 0.937f, 0.910f); // off-white
const Vector3 kAmber(0.961f, 0.722f, 0.255f);
// Indexed by store type, so the order must follow the type numbers.
const char* const TYPE_NAMES[STORE_TYPES] = {"3x3", "6x3", "3x6", "6x6"};
// Goods the stores are stocked with, a different line on each slot.
const i32 GOODS[] = {101, 201, 301, 401, 501, 601, 801, 102, 202, 302, 402, 502, 602, 802, 103, 203};

// One picture on a page: cell is its screen rectangle, focus is in world units of four to a tile,
// and floor is the highest floor drawn.
struct View {
    Rect cell;
    Vector3 focus;
    f32 distance;
    f32 yaw;
    u8 floor;
    std::string label;
};

// The new store joins the mall's list, so the returned pointer is only for reading or linking. A
// null next_goods leaves the store unstocked.
cStore* put_store(u8 type, i32 x, i32 z, u8 floor, u8 rotation, i32* next_goods) {
    cStore* s = new_store(type, x, z, floor, rotation);
    g_map->current_floor = floor;
    claim_store_footprint(s, s->door_x, s->door_z);
    s->append_to(&g_mall->stores);
    for (i32 i = 0; i < s->slots && next_goods; ++i) {
        // The counter runs on from store to store and wraps after the 16 ids, so the seventeenth
        // slot gets 101 again. It advances even when an id has no template.
        const i32 id = GOODS[(*next_goods)++ % static_cast<i32>(sizeof GOODS / sizeof GOODS[0])];
        if (const cCommod* t = cCommod::find_template(id)) s->add_commod(t, true, false);
    }
    return s;
}

// Both ends of the ranges are included. Existing tiles are reused and turned into walkway, and a
// tile that cannot be made is skipped.
void lay_floor(i32 floor, i32 x0, i32 z0, i32 x1, i32 z1) {
    cTexture* terrazzo = get_texture("tiles/floor_02.tex", 1);
    for (i32 x = x0; x <= x1; ++x)
        for (i32 z = z0; z <= z1; ++z) {
            cTile* t = g_map->tile(x, z, floor);
            if (!t) t = g_map->set_tile(x, z, floor, terrazzo);
            if (!t) continue;
            t->kind = TILE_KIND_WALKWAY;
            t->set_floor_texture(terrazzo);
        }
    // Done after all tiles are set, so each row is rebuilt once from its final state.
    for (i32 x = x0; x <= x1; ++x) g_map->rebuild_row(floor, x);
}

// Page 1: rows of types at z 3, 13, 23, 33; columns of rotations at x 3, 13, 23, 33.
// Page 2 (around x 8..30, z 44..): a row of neighbours and a department-store stack.
void build_mall(std::vector<View>* page1, std::vector<View>* page2) {
    // Floors 2 and 3 carry the upper parts of the department store, so they are added before
    // anything is laid on them.
    g_map->add_floor();
    g_map->add_floor();
    lay_floor(1, 1, 1, 48, 48);
    lay_floor(2, 20, 38, 32, 48);
    lay_floor(3, 20, 38, 32, 48);
    i32 next = 0;
    // Four columns of 200 fill the width of 800, and four rows of (600 - 24) / 4 = 144 fill the
    // height under the title.
    const i32 w = 200, h = (600 - TOP) / 4;
    for (u8 type = 0; type < STORE_TYPES; ++type)
        for (u8 r = 0; r < 4; ++r) {
            cStore* s = put_store(type, 3 + 10 * r, 2 + 10 * type, 1, r, &next);
            View v;
            // Type 1 at turn 2 gets the cell from 400, 168 to 600, 312.
            v.cell = Rect{r * w, TOP + type * h, (r + 1) * w, TOP + (type + 1) * h};
            // Aims at the middle of the footprint: a store at x 3 with width 3 gives 12 + 6 = 18.
            v.focus = Vector3(4.0f * s->x + 2.0f * s->width, 0, 4.0f * s->z + 2.0f * s->depth);
            const f32 distances[STORE_TYPES] = {34.0f, 44.0f, 44.0f, 52.0f};
            v.distance = distances[type];
            v.yaw = 0.35f;
            v.floor = 1;
            v.label = std::string(TYPE_NAMES[type]) + ", turned " + std::to_string(r) + "x";
            page1->push_back(v);
        }
    // Neighbours: three boutiques and a 6 x 3 in a row, a 3 x 6 behind them.
    put_store(STORE_BOUTIQUE, 3, 42, 1, 0, &next);
    put_store(STORE_BOUTIQUE, 6, 42, 1, 0, &next);
    put_store(STORE_6X3, 9, 42, 1, 0, &next);
    put_store(STORE_3X6, 6, 36, 1, 2, &next);
    // A department store on floor 1 with its parts on floors 2 and 3.
    cStore* base = put_store(STORE_DEPARTMENT, 22, 40, 1, 0, &next);
    cStore* up1 = put_store(STORE_DEPARTMENT, 22, 40, 2, 0, nullptr);
    cStore* up2 = put_store(STORE_DEPARTMENT, 22, 40, 3, 0, nullptr);
    base->upper[0] = up1->id;
    base->upper[1] = up2->id;
    // The links must agree in both directions: store_stack goes up through upper, while base_store
    // goes down through parent.
    up1->parent = up2->parent = base->id;
    if (const cCommod* t = cCommod::find_template(804)) up2->add_commod(t, true, false);
    if (const cCommod* t = cCommod::find_template(105)) up1->add_commod(t, true, false);
    const i32 half = 400;
    page2->push_back(
        View{Rect{0, TOP, half, 600}, Vector3(28, 0, 168), 70.0f, 0.3f, 1, "Neighbours share walls"});
    // World 100, 172 is tile 25, 43, the centre of a 6 x 6 footprint at 22, 40.
    page2->push_back(View{Rect{half, TOP, 800, 600}, Vector3(100, 4, 172), 90.0f, 0.5f, 3,
                          "A department store over three floors"});
}

void draw_view(cMap* map, const View& v) {
    g_display->set_viewport(&v.cell);
    g_display->begin_3d();
    map->camera_focus = v.focus;
    map->camera_distance = v.distance;
    map->camera_yaw = v.yaw;
    map->current_floor = v.floor;
    // Takes no arguments, so the view's camera values are put into the map first.
    map->place_camera();
    for (i32 f = 1; f <= v.floor; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                if (cTile* t = map->tile(x, z, f)) {
                    t->drawn = 1;
                    // Upper floors show only their stores' cells, so the floors below stay in view.
                    if (f == 1 || t->kind != TILE_KIND_WALKWAY) t->render(0);
                }
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        cStore* s = static_cast<cStore*>(n);
        // Stores above the view's floor are left out, like the tiles above it.
        if (s->floor > v.floor) continue;
        s->draw_shell();
        s->draw();
    }
    g_display->begin_2d();
}

void draw_page(cMap* map, const std::vector<View>& views, i32 page) {
    Rect screen{0, 0, 800, 600};
    begin_stand_in_page();
    for (const View& v : views) draw_view(map, v);
    // The last view leaves its own cell as the viewport, so the whole screen is set again before
    // the title and labels are drawn.
    g_display->set_viewport(&screen);
    g_display->begin_2d();
    if (!g_gui_font) return;
    const std::string title =
        "Stores, page " + std::to_string(page + 1) + " of " + std::to_string(PAGES) +
        (page == 0 ? ": the four sizes at the four turns, stocked" : ": walls and floors");
    g_gui_font->draw_text(8, 4, title.c_str(), -1, &kTitle, &g_no_colour, &kAmber, 0);
    for (const View& v : views) {
        const i32 tw = g_gui_font->text_width(v.label.c_str(), -1);
        // The band leaves 6 on either side of the text and 2 above and below.
        Rect band{v.cell.left, v.cell.top, v.cell.left + tw + 12, v.cell.top + g_gui_font->line_height() + 4};
        g_display->fill_rect(&band, &kTitle);
        g_gui_font->draw_text(v.cell.left + 6, v.cell.top + 2, v.label.c_str(), -1, &kLabel, &g_no_colour,
                              &kLabel, 0);
    }
}

} // namespace

int run_store_stand_in() {
    load_gui_font();
    load_catalogues_or_exit();
    install_game_services();
    if (!start_new_game()) return 1;
    // The pages use the whole screen: no panel on the right.
    g_map->w = 800;
    g_map->screen_rect = Rect{0, 0, 800, 600};
    std::vector<View> pages[PAGES];
    build_mall(&pages[0], &pages[1]);
    i32 page = 0;
    // Text that is not a number counts as page 0, and 5 is clamped to 1, the last page.
    if (const char* p = std::getenv("QV_STORES_PAGE")) page = std::clamp(std::atoi(p), 0, PAGES - 1);

    run_stand_in_pages(PAGES, page, [&](i32 at, f32 dt) {
        // All stores are updated, including those that the current page does not show.
        for (cListNode* n = g_mall->stores; n; n = n->next) static_cast<cStore*>(n)->update(dt);
        draw_page(g_map, pages[at], at);
    });
    // The game ends first, before the textures, catalogues and font loaded for it are freed.
    finish_game();
    free_texture_cache();
    free_catalogues();
    free_gui_font();
    return 0;
}
