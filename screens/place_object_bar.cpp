// The scenery bar (see place_object_bar.h).
#include "screens/place_object_bar.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/list.h"
#include "engine/platform/string_table.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "engine/render/texture.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/list_box.h"
#include "gui/owner_draw.h"
#include "screens/build_bar.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "screens/format_thousands.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/side_bar.h"
#include "screens/start_up.h"
#include "screens/tutorial.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/tech.h"
#include "strings/messages_ids.h"
#include "strings/placeobjstr_ids.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/list_node.h"
#include "world/map_object.h"
#include "world/world_globals.h"

#include <cstdio>
#include <new>
#include <strings.h>

// Runs the side bar from which map objects are chosen for placing. open_place_object_bar pauses
// the game and shows the bar, and PlaceObjectProc then passes its messages to init, command, the
// drawing helpers and closing. A category command refills the list from the catalogue; choosing a
// row clones its entry and gives the clone to the map. The preview tools, textures and tip strings
// are globals made in init and freed by reset_place_object_bar_state, while the chosen category
// stays for the next opening.
i32 g_place_category = 0;
cStringTable* g_place_object_strings = nullptr;
cCamera* g_place_preview_camera = nullptr;
cLight* g_place_preview_light = nullptr;
cTexture* g_place_object_textures[3] = {};

namespace {

constexpr const char* BACKDROP_FILES[BAR_BACKDROP_PIECES] = {
    "tex/build/placeobj1.tex", "tex/build/placeobj2.tex", "tex/build/placeobj3.tex"};
constexpr i32 PREVIEW_GAP = 20; // pixels between a row's top and its square preview

// The research a category waits for: (category, research category, bits).
struct Gate {
    i32 category;
    u32 tech_category, bits;
};
constexpr u32 SEASONAL_DECORATIONS = 0x80, SECURITY_CAMERAS = 0x20;
// Only categories that wait for research are listed; place_category_available treats the other
// valid ones as open. Category 10, for one, waits for bit 0x20 of TECH_EMPLOYEE.
constexpr Gate GATES[] = {
    {3, TECH_ADDON, SEASONAL_DECORATIONS},  {10, TECH_EMPLOYEE, SECURITY_CAMERAS},
    {14, TECH_ADDON, SEASONAL_DECORATIONS}, {15, TECH_ADDON, SEASONAL_DECORATIONS},
    {20, TECH_ADDON, SEASONAL_DECORATIONS},
};

// A row of the list: its text first, so that the list box draws and hands it out.
struct PlaceRow {
    // Must stay the first member: the list hands out a pointer to this text, and draw_preview and
    // place_object_entry cast that pointer back to the whole PlaceRow.
    char name[64] = {};
    cMapObject* entry = nullptr; // borrowed from the catalogue
};

void close_bar(cDialog* bar) {
    // Puts back the speed that was saved when the bar paused the game.
    g_game_speed = g_saved_game_speed;
    record_note("scenery close speed %d", g_game_speed);
    if (!g_master_dialog) open_master_panel();
    end_bar(bar);
}

// A command of the bar; the answer of the procedure, or -1 when the parent window answers.
i32 command(cDialog* bar, i32 id, i32 row) {
    // Each command first drops the cursor and tool in use, so a branch that needs a tool has to
    // set it again, as demolish does.
    reset_mouse_cursor();
    select_tool(g_master_dialog, -1);
    g_tool_mode = TOOL_NONE;
    if (id >= PLACE_FIRST_CATEGORY && id <= PLACE_LAST_CATEGORY) {
        // The button ids are consecutive, so the distance from the first one is the category:
        // PLACE_FIRST_CATEGORY + 10 shows category 10.
        g_place_category = id - PLACE_FIRST_CATEGORY;
        fill_place_object_list(bar);
        return 1;
    }
    switch (id) {
        case PLACE_ROTATE_LEFT:
            rotate_held_object_left();
            return 1;
        case PLACE_ROTATE_RIGHT:
            rotate_held_object_right();
            return 1;
        case MASTER_DEMOLISH:
            select_tool(g_master_dialog, MASTER_DEMOLISH);
            return 1;
        case PLACE_LIST:
            if (cMap* map = g_map) {
                // The action in progress is cancelled before the map gets a new object. The map
                // receives a clone because init and closing delete what it holds, and the
                // catalogue entry is only borrowed.
                map->cancel_action();
                if (const cMapObject* entry = place_object_entry(bar, row))
                    if (cMapObject* held = entry->clone()) map->set_tool(g_tool_mode, held);
            }
            return 1;
        case BAR_CLOSE:
            close_bar(bar);
            return 1;
        default:
            // Tells PlaceObjectProc that the bar does not know the command, so the message goes on
            // to the parent window.
            return -1;
    }
}

void paint_over(cDialog* bar) {
    g_last_frame_time = host_time_ms();
    const PlaceReadout r = place_object_readout(bar);
    if (!r.name.empty() || !r.price.empty()) {
        // The row previews leave depth behind them; the texts go over it.
        if (g_display) g_display->clear_depth();
        draw_bar_line(bar, PLACE_PRICE_X, PLACE_PRICE_Y, r.price, &g_white, &g_black, &g_red);
        draw_bar_line(bar, PLACE_NAME_X, PLACE_NAME_Y, r.name, &g_cyan, &g_no_colour, &g_white);
    }
    draw_bar_money(bar);
}

void make_preview_tools() {
    make_bar_preview_tools(&g_place_preview_camera, &g_place_preview_light);
}

// The row's entry in a square under the row's top, lit from where the camera stands.
void draw_preview(cDialog* bar, const OwnerDrawInfo* info) {
    cDisplay* d = g_display;
    // A bar that has closed keeps no preview tools: they would outlive it.
    if (!d || !info || (bar->style & GWS_HIDDEN)) return;
    make_preview_tools();
    const auto* row = reinterpret_cast<const PlaceRow*>(info->text);
    cMapObject* o = row ? row->entry : nullptr;
    if (!o || !o->model) return;
    const i32 x0 = bar->screen_rect.left + info->a, y0 = bar->screen_rect.top + info->b;
    const i32 x1 = bar->screen_rect.left + info->c;
    // The square is as wide as the row: a row 144 pixels wide has its square from 20 to 164 below
    // the row's top, which just fills PLACE_ROW_HEIGHT. A wider row would reach into the next one.
    const Rect square{x0, y0 + PREVIEW_GAP, x1, y0 + PREVIEW_GAP + (x1 - x0)};
    Vector3 p;
    if (o->model->root) p = o->model->root->local.t;
    // The camera looks slightly down from the +z side. For a root at (5, 0, 5) the eye is (5,
    // 1.25, 6.75) and the target (5, 0.3, 5).
    const Vector3 eye(p.x, p.y + 1.25f, p.z + 1.75f), at(p.x, p.y + 0.3f, p.z);
    // Keeps the model inside its square. The pop below must match this push, so no return may come
    // between them.
    d->push_clip(&square);
    draw_row_model(o->model, g_place_preview_camera, g_place_preview_light, eye, at, square,
                   bar->screen_rect);
    d->pop_clip();
}

i32 readout_tip(i32 y) {
    // The bands follow where the read-outs are drawn, the price at PLACE_PRICE_Y = 475, so moving
    // a read-out means moving its band. Heights 497 to 501 lie between the two and give -1.
    if (y >= 470 && y <= 496) return PLACE_TIP_READ_PRICE;
    if (y >= 502 && y <= 536) return PLACE_TIP_READ_CASH;
    return -1;
}

void init(cDialog* bar) {
    bar->set_value(PLACE_LIST, 0);
    bar->send_to_child(PLACE_LIST, GWM_SETROWS, 0, PLACE_ROW_HEIGHT);
    fill_place_object_list(bar);
    load_place_object_textures();
    if (cMap* map = g_map) {
        // An object still held from earlier is discarded, and the pointer is cleared so that
        // closing does not delete it a second time.
        delete map->held_map_object;
        map->held_map_object = nullptr;
    }
    // The research is checked here, at opening, and the buttons of waiting categories are
    // disabled.
    for (i32 k = 0; k < MAP_OBJECT_CATEGORIES; ++k)
        if (!place_category_available(k)) bar->send_to_child(PLACE_FIRST_CATEGORY + k, GWM_DISABLE, 0, 0);
    make_preview_tools();
    if (!g_place_object_strings) g_place_object_strings = new cStringTable("strings.res", "PlaceObjStr");
    record_note("scenery open category %d", g_place_category);
}

void closing() {
    if (cMap* map = g_map) {
        delete map->held_map_object; // a clone never placed: nothing was charged for it
        map->held_map_object = nullptr;
    }
    reset_place_object_bar_state();
    // Scenery feeds both: cameras the security, the rest the appeal.
    if (cMall* mall = g_mall) {
        mall->update_security_rating();
        mall->update_appeal(false);
        record_note("scenery closed %u placed cash %d", cListNode::count_list(mall->map_objects), mall->cash);
    }
}

} // namespace

bool PlaceObjectProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2) {
    // Without a parent the answer is false, so the message counts as unhandled.
    auto to_parent = [&]() -> bool {
        return bar && bar->parent && bar->parent->handle_message(message, p1, p2);
    };
    if (!bar) return false;
    switch (message) {
        case GWM_INIT:
            init(bar);
            return true;
        case GWM_SELECT: {
            if (p1 == PLACE_LIST ? tutorial_blocks_list_choice()
                                 : tutorial_blocks_command(static_cast<i32>(p1)))
                return true;
            const i32 answer = command(bar, static_cast<i32>(p1), static_cast<i32>(p2));
            return answer < 0 ? to_parent() : answer != 0;
        }
        case GWM_KEYDOWN:
            // 27 is Esc, which closes the bar as its close command does.
            if (p2 == 27) return command(bar, BAR_CLOSE, 0) != 0;
            return to_parent();
        case GWM_CLOSING:
            closing();
            return true;
        case GWM_PAINT:
            paint_bar_backdrop(g_place_object_textures);
            return true;
        case GWM_PAINT_OVER:
            paint_over(bar);
            tutorial_blink(bar);
            return true;
        case GWM_OWNERDRAW:
            if (p1 != PLACE_LIST) return false;
            draw_preview(bar, reinterpret_cast<const OwnerDrawInfo*>(p2));
            return true;
        case GWM_TOOLTIP:
            // The game keeps the focus on its view while no modal screen runs.
            if (g_focus_window != bar && g_focus_window != g_game_view) return false;
            show_bar_tip(bar, static_cast<i32>(p1), static_cast<i32>(p2), g_place_object_strings,
                         readout_tip);
            return true;
        case GWM_DISABLED_HIT:
            // Taken as handled, so a hit on a disabled category button does not reach the parent.
            return true;
        default:
            return to_parent();
    }
}

bool open_place_object_bar() {
    // Comes first, because no bar may be made when the game could not be paused for it.
    if (!pause_for_bar()) return false;
    const DialogRow& row = dialog_row(DIALOG_PLACE_OBJECT);
    auto* bar = new cDialog(g_game_view, row.archive, row.entry);
    // The bar is modeless and outlives this call, so it is not deleted here.
    bar->show_modeless(row.proc);
    return true;
}

i32 fill_place_object_list(cDialog* bar) {
    auto* items = new (std::nothrow) cList();
    if (!items) return 0;
    i32 rows = 0;
    for (cListNode* n = g_map_object_catalogue; n; n = n->next) {
        auto* o = static_cast<cMapObject*>(n);
        if (o->category != g_place_category) continue;
        PlaceRow row;
        // A null name becomes an empty text, and one longer than 63 characters is cut to fit.
        std::snprintf(row.name, sizeof row.name, "%s", o->name ? o->name : "");
        row.entry = o;
        // The row is a local of the loop, so the list needs its own copy of the whole struct,
        // entry pointer included. When that fails the loop stops, and the answer counts just the
        // rows stored.
        if (!items->append_copy(&row, sizeof row)) break;
        ++rows;
    }
    if (bar) {
        // A list given to the bar is not deleted here; without a bar it is deleted at once, and
        // the call only counts the entries.
        bar->set_list(PLACE_LIST, items);
        bar->set_value(PLACE_LIST, 0);
    } else {
        delete items;
    }
    return rows;
}

void reset_place_object_bar_state() {
    free_place_object_textures();
    free_bar_preview_tools(&g_place_preview_camera, &g_place_preview_light);
    delete g_place_object_strings;
    // Cleared so that init makes a new table at the next opening, and so that a second call
    // deletes nothing.
    g_place_object_strings = nullptr;
}

void load_place_object_textures() {
    load_bar_backdrop(g_place_object_textures, BACKDROP_FILES);
}

void free_place_object_textures() {
    free_bar_backdrop(g_place_object_textures);
}

bool place_category_available(i32 category) {
    // The range is tested first, since a number missing from GATES would otherwise count as open.
    // Category 11 is valid and not listed, so it answers true without asking about research.
    if (category < 0 || category >= MAP_OBJECT_CATEGORIES) return false;
    for (const Gate& g : GATES)
        if (g.category == category) return is_tech_researched(g.tech_category, g.bits);
    return true;
}

cMapObject* place_object_entry(cDialog* bar, i32 row) {
    cListBox* box = bar ? bar->list(PLACE_LIST) : nullptr;
    // With 5 items only rows 0 to 4 pass, so item_text is not asked for a row beyond the list.
    if (!box || row < 0 || row >= box->item_count) return nullptr;
    const auto* r = reinterpret_cast<const PlaceRow*>(box->item_text(row));
    return r ? r->entry : nullptr;
}

PlaceReadout place_object_readout(cDialog* bar) {
    PlaceReadout out;
    cListBox* box = bar ? bar->list(PLACE_LIST) : nullptr;
    // With nothing selected row 0 stands in. In an empty list row 0 fails the range check of
    // place_object_entry, and both texts stay empty.
    const cMapObject* o = box ? place_object_entry(bar, box->selected < 0 ? 0 : box->selected) : nullptr;
    if (!o) return out;
    out.name = o->name ? o->name : "";
    const char* fmt = g_messages ? g_messages->get(MSG_PRICE) : "(null)";
    out.price = format_bar_text(fmt, format_thousands(o->cost).c_str());
    return out;
}
