// The build bar (see build_bar.h).
#include "screens/build_bar.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/list.h"
#include "engine/platform/log.h"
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
#include "gui/image_button.h"
#include "gui/list_box.h"
#include "gui/owner_draw.h"
#include "screens/dialog_registry.h"
#include "screens/format_thousands.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/side_bar.h"
#include "screens/start_up.h"
#include "screens/store_bar.h"
#include "screens/tutorial.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/tech.h"
#include "strings/buildstr_ids.h"
#include "strings/messages_ids.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/floor_tools.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/object_ops.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

// Runs the side panel used while building. BuildBarProc receives its messages and passes commands
// on to command, which sets g_build_category, fills the list and prepares a tool. That category
// decides how a list row is read: as a BuildRow pointing to a catalogue object, or as a texture
// pointer. Choosing a row hands the map a clone of the object or changes the mall's texture, and
// the paint code draws previews and read-outs from the same state. Strings, camera, light and
// backdrop are made at GWM_INIT and released at GWM_CLOSING.
i32 g_build_category = BUILD_CAT_NONE;
cStringTable* g_build_strings = nullptr;
cCamera* g_build_preview_camera = nullptr;
cLight* g_build_preview_light = nullptr;
cTexture* g_build_bar_textures[3] = {};

namespace {

constexpr i32 PAVEMENT_KIND = 1;    // floor-1 cells outside the mall
constexpr i32 LIFT_CELL_KIND = 128; // a cell a lift stands on
constexpr i32 MALL_FLOOR_KIND = 2;
constexpr u32 ENTRANCE_GATE_4 = 0x100, ENTRANCE_GATE_3 = 0x10; // add-on research bits
constexpr size_t NAME_SIZE = 64;

// A row of the catalogue lists: its text first, so that the list box draws and hands it out.
struct BuildRow {
    // Has to stay the first member: list_row casts the text pointer it gets from the list box back
    // to a BuildRow. The row is also appended by address and size, so its members should stay
    // plain data; a std::string here would not survive that.
    char name[NAME_SIZE] = {};
    cMallObject* entry = nullptr; // borrowed from its catalogue
};

constexpr const char* BACKDROP_FILES[BAR_BACKDROP_PIECES] = {"tex/build/build1.tex", "tex/build/build2.tex",
                                                             "tex/build/build3.tex"};

// The result also serves as the format of the size, price and cash lines. The fallback text has no
// place for a value, so without the message table those lines show it without their numbers.
const char* message_text(i32 id) {
    return g_messages ? g_messages->get(id) : "(null)";
}

void log_line(const char* text) {
    cLog::printf(g_app ? g_app->log : nullptr, "%s\n", text);
}

// The list's rows handed to the list box, which owns them; 0 when they cannot be made.
template <typename Keep> i32 fill_catalogue_list(cDialog* bar, cListNode* catalogue, Keep keep) {
    // The caller's keep function does two jobs for a catalogue entry: it supplies the name to show
    // and decides whether the entry gets a row. It needs the concrete type for the name, since the
    // loop knows the nodes just as cMallObject; a catalogue must therefore hold the type its keep
    // function casts to.
    auto* items = new (std::nothrow) cList();
    if (!items) return 0;
    i32 rows = 0;
    for (cListNode* n = catalogue; n; n = n->next) {
        auto* o = static_cast<cMallObject*>(n);
        const char* name = nullptr;
        if (!keep(o, &name)) continue;
        BuildRow row;
        // A name is cut to 63 characters to leave room for the terminator, and a missing name
        // gives an empty text.
        std::snprintf(row.name, sizeof row.name, "%s", name ? name : "");
        row.entry = o;
        // When a row cannot be added the filling stops, but the rows made so far are still shown
        // and counted.
        if (!items->append_copy(&row, sizeof row)) break;
        ++rows;
    }
    if (bar) {
        // The new list goes in before the selection is set, so that row 0 refers to the new rows
        // and not to those of the previous category.
        bar->set_list(BUILD_LIST, items);
        bar->set_value(BUILD_LIST, 0);
    } else {
        // Without a bar there is no list box to take the list over, so it is deleted here; the row
        // count is still returned.
        delete items;
    }
    return rows;
}

// Valid just for the categories that catalogue_category accepts. In the floor and wall categories
// the same text pointer is a cTexture, and reading it as a BuildRow would give a garbage name and
// entry.
const BuildRow* list_row(cDialog* bar, i32 row) {
    cListBox* box = bar ? bar->list(BUILD_LIST) : nullptr;
    return box ? reinterpret_cast<const BuildRow*>(box->item_text(row)) : nullptr;
}

bool catalogue_category() {
    return g_build_category == BUILD_CAT_LIFTS || g_build_category == BUILD_CAT_ENTRANCES ||
           g_build_category == BUILD_CAT_STRUCTURES;
}

// Needed after build_bar_enable_buttons was called with its list argument false, which hides and
// disables the list: the categories other than lifts do that and then bring the list back here.
void show_list(cDialog* bar) {
    bar->send_to_child(BUILD_LIST, GWM_ENABLE, 0, 0);
    bar->send_to_child(BUILD_LIST, GWM_SHOW, 1, 0);
}

// Turns a list choice into something to place. Catalogue entries are cloned because the entry
// itself stays in its catalogue for later choices, while the map's held object gets moved and
// turned. Floor and wall rows hold no object: they change the mall's current texture and then
// select the matching tool.
void choose_row(cDialog* bar, i32 row) {
    cMap* map = g_map;
    if (!map) return;
    switch (g_build_category) {
        case BUILD_CAT_LIFTS:
            if (const BuildRow* r = list_row(bar, row))
                map->set_tool(g_tool_mode, static_cast<cLift*>(r->entry)->clone());
            break;
        case BUILD_CAT_FLOOR:
            build_bar_set_floor_texture(bar, row);
            // The kind is set along with the tool, because build_bar_readout uses it to find the
            // texture for the cost estimate.
            g_floor_tool_kind = MALL_FLOOR_KIND;
            select_tool(bar, TOOL_ID_FLOOR);
            break;
        case BUILD_CAT_ENTRANCES:
            if (const BuildRow* r = list_row(bar, row)) {
                map->set_tool(g_tool_mode, static_cast<cEntrance*>(r->entry)->clone());
                // A fresh clone has not been turned yet; rotate_held_object sets the flag to 1
                // once the player turns it.
                g_entrance_rotated = 0;
            }
            break;
        case BUILD_CAT_WALL:
            build_bar_set_wall_texture(bar, row);
            select_tool(bar, TOOL_ID_WALL);
            break;
        case BUILD_CAT_STRUCTURES:
            if (const BuildRow* r = list_row(bar, row))
                map->set_tool(g_tool_mode, static_cast<cAtrium*>(r->entry)->clone());
            break;
        default:
            break;
    }
}

// Leaves construction mode: the speed saved on opening comes back, and the main panel is opened
// unless one already exists. The last two steps bring the mall's ratings up to date after the
// building work and drop whatever action the map still had under way.
void close_bar(cDialog* bar) {
    g_game_speed = g_saved_game_speed;
    if (!g_master_dialog) open_master_panel();
    end_bar(bar);
    if (g_mall) g_mall->update_ratings();
    if (g_map) g_map->cancel_action();
}

// A command of the bar; the answer of the procedure, or -1 when the parent window answers.
i32 command(cDialog* bar, i32 id, i32 row) {
    set_build_cursor();
    // A command starts from a clean state, with no tool marked and no tool mode, whatever was in
    // use before. The cases that need a tool, such as the floor and wall tiles or a chosen list
    // row, have to select it again further down.
    select_tool(bar, -1);
    g_tool_mode = TOOL_NONE;
    cMap* map = g_map;
    switch (id) {
        case BUILD_LIFTS:
            if (map) map->cancel_action();
            build_bar_enable_buttons(bar, true, false, true);
            // The category is set before the list is filled, because drawing a row and reading its
            // name both depend on it. Rows of one category seen under another would be cast to the
            // wrong type.
            g_build_category = BUILD_CAT_LIFTS;
            fill_lift_list(bar);
            return 1;
        case BUILD_ENTRANCES:
        case BUILD_STRUCTURES:
            if (map) map->cancel_action();
            g_build_category = id == BUILD_ENTRANCES ? BUILD_CAT_ENTRANCES : BUILD_CAT_STRUCTURES;
            build_bar_enable_buttons(bar, false, false, true);
            show_list(bar);
            if (id == BUILD_ENTRANCES)
                fill_entrance_list(bar);
            else
                fill_atrium_list(bar);
            return 1;
        case BUILD_FLOOR_TILES:
        case BUILD_WALL_TILES: {
            const bool floor = id == BUILD_FLOOR_TILES;
            if (map) map->cancel_action();
            g_build_category = floor ? BUILD_CAT_FLOOR : BUILD_CAT_WALL;
            // Autowall is offered with the wall tiles but not with the floor tiles. The turn
            // buttons go away in both cases, as a texture has no direction to turn.
            build_bar_enable_buttons(bar, false, !floor, false);
            show_list(bar);
            cTexture* current = g_mall ? (floor ? g_mall->floor_texture : g_mall->wall_texture) : nullptr;
            const i32 found =
                fill_texture_list(floor ? "tiles/floor" : "tiles/wall", bar, BUILD_LIST, current);
            // The change message is sent by hand so that the mall's texture agrees with the row
            // shown. When the current texture is not found, the negative result becomes row 0 and
            // the first texture of the list is taken. This relies on g_build_category being set
            // already.
            BuildBarProc(bar, GWM_CHANGED, BUILD_LIST, std::max(found, 0));
            if (floor) g_floor_tool_kind = MALL_FLOOR_KIND;
            select_tool(bar, floor ? TOOL_ID_FLOOR : TOOL_ID_WALL);
            // The work is done, yet -1 is returned so that BuildBarProc also passes the command on
            // to the parent window.
            return -1;
        }
        case BUILD_AUTOWALL:
            if (map) map->autowall();
            return 1;
        case BUILD_STORE_BAR:
            if (map) map->cancel_action();
            build_bar_enable_buttons(bar, false, false, true);
            // The store bar is opened on the same parent before this bar ends, so it takes over
            // the place of the build bar without going back through the main panel. The game speed
            // is left alone here, unlike in close_bar.
            show_store_bar(bar->parent);
            end_bar(bar);
            return 1;
        case BUILD_LIST:
            choose_row(bar, row);
            return 1;
        case BUILD_ROTATE_RIGHT:
            return rotate_held_object_right() ? 1 : 0;
        case BUILD_ROTATE_LEFT:
            return rotate_held_object_left() ? 1 : 0;
        case BUILD_FLOOR_UP:
            // The question about adding a floor comes before the view moves up, so that a floor
            // added by the answer can be taken into account by the move.
            ask_add_floor();
            change_floor_view(BUILD_FLOOR_UP);
            return 1;
        case BUILD_FLOOR_DOWN:
            change_floor_view(BUILD_FLOOR_DOWN);
            return 1;
        case MASTER_DEMOLISH:
            // The demolish tool is marked on the main panel's dialog, not on this bar.
            select_tool(g_master_dialog, MASTER_DEMOLISH);
            return 1;
        case BAR_CLOSE:
            close_bar(bar);
            return 1;
        default:
            return -1;
    }
}

void paint_over(cDialog* bar) {
    g_last_frame_time = host_time_ms();
    const BuildReadout r = build_bar_readout(bar);
    // The row previews leave depth behind them; the texts go over it.
    if (g_display) g_display->clear_depth();
    draw_bar_line(bar, BAR_NAME_X, BAR_NAME_Y, r.name, &g_cyan, &g_no_colour, &g_white);
    draw_bar_line(bar, BAR_SIZE_X, BAR_SIZE_Y, r.size, &g_white, &g_black, &g_red);
    draw_bar_line(bar, BAR_SIZE_X, BAR_COST_Y, r.cost, &g_white, &g_black, &g_red);
    draw_bar_money(bar);
}

// The row's model through the shared camera, lit from where the camera stands.
void draw_preview(const OwnerDrawInfo* info, cDialog* bar) {
    cDisplay* d = g_display;
    if (!d || !info) return;
    // The row's box is relative to the bar, so the bar's corner is added to get screen pixels.
    // With the bar's left edge at 600 and a at 10, the preview starts at x 610.
    const i32 x0 = bar->screen_rect.left + info->a, y0 = bar->screen_rect.top + info->b;
    const i32 x1 = bar->screen_rect.left + info->c, y1 = bar->screen_rect.top + info->d;
    if (g_build_category == BUILD_CAT_FLOOR || g_build_category == BUILD_CAT_WALL) {
        auto* tex = reinterpret_cast<cTexture*>(const_cast<char*>(info->text));
        if (!tex) return;
        d->begin_3d();
        // The source box covers the whole texture, so it is stretched or shrunk to fill the row
        // whatever its own size.
        d->draw_sprite_ex(tex, x0, y0, x1 - x0, y1 - y0, 0, 0, static_cast<i32>(tex->get_width()),
                          static_cast<i32>(tex->get_height()), &g_white, 1);
        d->begin_2d();
        return;
    }
    const auto* row = reinterpret_cast<const BuildRow*>(info->text);
    cMallObject* o = row ? row->entry : nullptr;
    cCamera* cam = g_build_preview_camera;
    if (!o || !cam) return;
    Vector3 eye, at;
    Rect view{x0, y0, x1, y1};
    if (g_build_category == BUILD_CAT_LIFTS) {
        // These points mainly choose the angle of view. fit_to_model keeps the direction from at
        // to eye but replaces both points when the model has usable bounds; the distances given
        // here count just when it has none.
        switch (static_cast<cLift*>(o)->lift_kind) {
            case LIFT_STAIRS:
                eye = Vector3(0, 5, 7), at = Vector3(0, 0, 0);
                break;
            case LIFT_ELEVATOR:
                eye = Vector3(0.5f, 2.5f, 4), at = Vector3(0.5f, 0, 0);
                break;
            default:
                eye = Vector3(1, 6, 8.5f), at = Vector3(1, 0, 0);
                break;
        }
        // The row itself, as for the other categories: the fit to the model's bounds frames the
        // lift, and a view moved below the row would draw over the list's frame and the bar.
    } else {
        Vector3 p;
        if (o->model && o->model->root) p = o->model->root->local.t;
        const bool entrance = g_build_category == BUILD_CAT_ENTRANCES;
        // Entrances are seen from a flatter angle than structures. Measured from the target point,
        // the eye is 2.7 up and 4.2 back for an entrance, about 33 degrees, against 2.2 up and
        // 1.75 back for a structure, about 51 degrees.
        eye = entrance ? Vector3(p.x, p.y + 3.0f, p.z + 4.2f) : Vector3(p.x, p.y + 2.5f, p.z + 1.75f);
        at = Vector3(p.x, p.y + 0.3f, p.z);
    }
    draw_row_model(o->model, cam, g_build_preview_light, eye, at, view, bar->screen_rect);
}

// The read-outs are drawn text and not controls, so their tips are found from the height of the
// mouse. The ranges include both ends: 470 is still the size and 471 already the cost. The gap
// from 495 to 501 gives -1, no tip.
i32 readout_tip(i32 y) {
    if (y >= 448 && y <= 470) return BUILD_TIP_READ_SIZE;
    if (y >= 471 && y <= 494) return BUILD_TIP_READ_COST;
    if (y >= 502 && y <= 536) return BUILD_TIP_READ_CASH;
    return -1;
}

void rotate_held(cMallObject* o, bool right) {
    // Rotation counts quarter turns from 0 to 3. Adding 3 and masking is one step back without a
    // negative value: left from 0 gives 3, and right from 3 gives 4 & 3 = 0.
    o->rotation = (o->rotation + (right ? 1 : 3)) & 3;
    // The object is placed again on its own cell so that its position is worked out with the new
    // rotation, on the floor now in view.
    o->set_position(o->grid_x, o->grid_y, g_map ? g_map->current_floor : o->floor);
}

// Tries the held objects in a fixed order and turns the first that applies. A store that refuses
// to turn does not end the search. A held commod is not handled, although held_readout does show
// its size and price.
bool rotate_held_object(bool right) {
    cMap* map = g_map;
    if (!map) return false;
    if (map->held_store && (right ? rotate_held_store_right() : rotate_held_store_left())) return true;
    if (cLift* l = map->held_lift) {
        rotate_held(l, right);
        // The access cells depend on how the lift stands, so they are computed after the turn;
        // otherwise they would still belong to the old rotation.
        l->compute_access_cells(map->current_floor);
        return true;
    }
    if (cAtrium* a = map->held_atrium) {
        rotate_held(a, right);
        return true;
    }
    if (cEntrance* e = map->held_entrance) {
        e->rotate(right);
        g_entrance_rotated = 1;
        return true;
    }
    if (cMapObject* o = map->held_map_object) {
        o->rotate(right);
        return true;
    }
    return false;
}

} // namespace

bool BuildBarProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2) {
    // Passes the unchanged message up and returns the parent's answer, or false when there is no
    // parent. Messages the bar does not finish itself end here.
    auto to_parent = [&]() -> bool {
        return bar && bar->parent && bar->parent->handle_message(message, p1, p2);
    };
    if (!bar) return false;
    switch (message) {
        case GWM_INIT:
            g_build_category = BUILD_CAT_NONE;
            make_bar_preview_tools(&g_build_preview_camera, &g_build_preview_light);
            build_bar_enable_buttons(bar, false, false, false);
            bar->set_value(BUILD_LIST, 0);
            // The row height must be known to the list before rows are drawn, since the previews
            // are fitted to the row's box.
            bar->send_to_child(BUILD_LIST, GWM_SETROWS, 0, BUILD_ROW_HEIGHT);
            load_build_bar_textures();
            if (!g_build_strings) g_build_strings = new cStringTable("strings.res", "BuildStr");
            for (i32 id : {BUILD_FLOOR_UP, BUILD_FLOOR_DOWN})
                if (auto* b = dynamic_cast<cImageButton*>(bar->get_child(id))) b->set_image_size(64, 64);
            return true;
        case GWM_SELECT: {
            // During the tutorial a blocked choice is reported as handled, so neither the bar nor
            // its parent acts on it. List choices have their own test because p1 then names the
            // list and not a command.
            if (p1 == BUILD_LIST ? tutorial_blocks_list_choice()
                                 : tutorial_blocks_command(static_cast<i32>(p1)))
                return true;
            const i32 answer = command(bar, static_cast<i32>(p1), static_cast<i32>(p2));
            // Three outcomes come back from command: -1 lets the parent answer, 0 means nothing
            // was done, as when a turn button finds nothing to turn, and 1 means handled.
            return answer < 0 ? to_parent() : answer != 0;
        }
        case GWM_CHANGED:
            if (p1 == BUILD_LIST) {
                // The texture follows the selection as it moves through the list, without waiting
                // for a GWM_SELECT. In the catalogue categories a moved selection changes no held
                // object.
                if (g_build_category == BUILD_CAT_FLOOR)
                    build_bar_set_floor_texture(bar, static_cast<i32>(p2));
                if (g_build_category == BUILD_CAT_WALL) build_bar_set_wall_texture(bar, static_cast<i32>(p2));
            }
            return to_parent();
        case GWM_PAINT:
            paint_bar_backdrop(g_build_bar_textures);
            return true;
        case GWM_PAINT_OVER:
            paint_over(bar);
            tutorial_blink(bar);
            return true;
        case GWM_OWNERDRAW:
            if (p1 != BUILD_LIST) return to_parent();
            draw_preview(reinterpret_cast<const OwnerDrawInfo*>(p2), bar);
            return true;
        case GWM_TOOLTIP:
            // The game keeps the focus on its view while no modal screen runs.
            if (g_focus_window != bar && g_focus_window != g_game_view) return false;
            // The tip code gets readout_tip as a callback, which supplies the tip numbers for the
            // drawn read-outs.
            show_bar_tip(bar, static_cast<i32>(p1), static_cast<i32>(p2), g_build_strings, readout_tip);
            return true;
        case GWM_KEYDOWN:
            if (p2 == 27) return command(bar, BAR_CLOSE, 0) != 0;
            return to_parent();
        case GWM_CLOSING:
            // Undoes what GWM_INIT set up. The string pointer is cleared as well as deleted,
            // because the next opening loads the table just when it is null and build_bar_readout
            // tests it before use.
            free_build_bar_textures();
            reset_mouse_cursor();
            delete g_build_strings;
            g_build_strings = nullptr;
            free_bar_preview_tools(&g_build_preview_camera, &g_build_preview_light);
            return true;
        case GWM_DISABLED_HIT:
            return true;
        default:
            return to_parent();
    }
}

void fit_to_model(cModel* model, Vector3* eye, Vector3* at) {
    if (!model || !model->root) return;
    // The bounds start inside out so that the first point replaces them. A model without geometry
    // leaves them that way, which the test below catches, and the caller's view then stays as it
    // was.
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    model->root->extend_bounds(&lo, &hi);
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return;
    const Vector3 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    const Vector3 half((hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2);
    // Half the diagonal of the box is the radius of a sphere around the whole model. A model of 4
    // by 4 by 2 has halves 2, 2 and 1, so the radius is 3 and the camera ends 3 * 2.6 = 7.8 from
    // the centre.
    const f32 radius = std::sqrt(half.dot(half));
    Vector3 dir;
    Vector3(eye->x - at->x, eye->y - at->y, eye->z - at->z).normalised(&dir);
    // A single point has no size to fit, and an eye lying on its target gives no direction to move
    // along; both keep the view they came with.
    if (radius <= 0 || dir.dot(dir) == 0) return;
    constexpr f32 FIT = 2.6f; // distances of the radius that fit the sphere in the default view
    *eye = Vector3(centre.x + dir.x * radius * FIT, centre.y + dir.y * radius * FIT,
                   centre.z + dir.z * radius * FIT);
    *at = centre;
}

void draw_row_model(cModel* model, cCamera* cam, cLight* light, Vector3 eye, Vector3 at, const Rect& view,
                    const Rect& restore) {
    cDisplay* d = g_display;
    if (!d || !cam) return;
    // The eye and target are the function's own copies, so the fit does not reach the caller. It
    // has to come first, as the camera and the light are both placed from the fitted eye.
    fit_to_model(model, &eye, &at);
    cam->set_position(&eye);
    cam->look_at(at.x, at.y, at.z);
    if (light) {
        light->set_position(&eye);
        Vector3 dir;
        Vector3(-eye.x, -eye.y, 0).normalised(&dir);
        light->set_direction(&dir);
    }
    d->set_viewport(&view);
    d->begin_3d();
    // The light is in the display just for this one model. Left in, it would go on lighting
    // whatever is drawn in 3D afterwards, and the next row would add it again.
    if (light) d->add_light(light);
    if (model) model->render(cam, 0);
    if (light) d->remove_light(light);
    d->begin_2d();
    // Without this the drawing that follows would stay clipped to the one row.
    d->set_viewport(&restore);
}

void end_bar(cDialog* bar) {
    if (!bar) return;
    // A panel that goes with the keyboard gives it back to the view, not to the root window.
    if (g_focus_window == bar && g_game_view) set_focus_window(g_game_view);
    bar->style |= GWS_HIDDEN;
    // The count is raised just around end_dialog, and the line after it still writes to the bar.
    // The bar must therefore outlive that call, which fits the deletion after the next draw.
    ++bar->drawing;
    bar->end_dialog(1);
    --bar->drawing;
}

cDialog* show_build_bar(cWindow* parent) {
    if (!parent) return nullptr;
    const DialogRow& row = dialog_row(DIALOG_BUILD_BAR);
    auto* bar = new cDialog(parent, row.archive, row.entry);
    // The dialog runs modeless, so this returns at once with the bar open. The procedure comes
    // from the registry row, which ties the resource entry to its message handler.
    bar->show_modeless(row.proc);
    return bar;
}

bool open_build_bar() {
    // Nothing has been opened yet when the pause fails, so there is nothing to undo.
    if (!pause_for_bar()) return false;
    show_build_bar(g_game_view);
    return true;
}

bool rotate_held_object_left() {
    return rotate_held_object(false);
}

bool rotate_held_object_right() {
    return rotate_held_object(true);
}

void build_bar_enable_buttons(cDialog* bar, bool list, bool autowall, bool rotate) {
    if (!bar) return;
    // The steps run in opposite order for on and off, so that a control is not visible while
    // disabled in either direction.
    auto group = [bar](std::initializer_list<i32> ids, bool on) {
        for (i32 id : ids) {
            if (on) {
                bar->send_to_child(id, GWM_ENABLE, 0, 0);
                bar->send_to_child(id, GWM_SHOW, 1, 0);
            } else {
                bar->send_to_child(id, GWM_SHOW, 0, 0);
                bar->send_to_child(id, GWM_DISABLE, 0, 0);
            }
        }
    };
    group({BUILD_LIST}, list);
    group({BUILD_AUTOWALL}, autowall);
    group({BUILD_ROTATE_RIGHT, BUILD_ROTATE_LEFT}, rotate);
}

i32 fill_lift_list(cDialog* bar) {
    return fill_catalogue_list(bar, g_lift_catalogue, [](cMallObject* o, const char** name) {
        *name = static_cast<cLift*>(o)->name;
        return true;
    });
}

i32 fill_entrance_list(cDialog* bar) {
    return fill_catalogue_list(bar, g_entrance_catalogue, [](cMallObject* o, const char** name) {
        *name = static_cast<cEntrance*>(o)->name;
        // The name is filled in before the research test, which does no harm: a rejected entry is
        // skipped before its name is read. Entrances other than 3 and 4 need no research.
        if (o->id == 4) return is_tech_researched(TECH_ADDON, ENTRANCE_GATE_4);
        if (o->id == 3) return is_tech_researched(TECH_ADDON, ENTRANCE_GATE_3);
        return true;
    });
}

i32 fill_atrium_list(cDialog* bar) {
    return fill_catalogue_list(bar, g_atrium_catalogue, [](cMallObject* o, const char** name) {
        *name = static_cast<cAtrium*>(o)->name;
        // Catalogue entries from the limit upwards exist but are not offered for building.
        return o->id < ATRIUM_BUILD_LIMIT;
    });
}

cTexture* build_bar_set_floor_texture(cDialog* bar, i32 row) {
    auto* tex =
        bar ? reinterpret_cast<cTexture*>(bar->send_to_child(BUILD_LIST, GWM_GETITEMTEXT, row, 0)) : nullptr;
    // A row without a texture leaves the mall's current one in place, so a failed lookup cannot
    // blank the floor.
    if (!tex) {
        log_line("Invalid floor texture in buildDlg...");
        return nullptr;
    }
    if (g_mall) g_mall->floor_texture = tex;
    return tex;
}

cTexture* build_bar_set_wall_texture(cDialog* bar, i32 row) {
    auto* tex =
        bar ? reinterpret_cast<cTexture*>(bar->send_to_child(BUILD_LIST, GWM_GETITEMTEXT, row, 0)) : nullptr;
    if (!tex) {
        log_line("Invalid wall texture in buildDlg...");
        return nullptr;
    }
    if (g_mall) g_mall->wall_texture = tex;
    return tex;
}

void load_build_bar_textures() {
    load_bar_backdrop(g_build_bar_textures, BACKDROP_FILES);
}

void free_build_bar_textures() {
    free_bar_backdrop(g_build_bar_textures);
}

std::string bar_money_text() {
    return format_bar_text(message_text(MSG_CASH), format_thousands(g_mall ? g_mall->cash : 0).c_str());
}

void draw_bar_money(cDialog* bar) {
    if (bar) draw_bar_line(bar, BAR_MONEY_X, BAR_MONEY_Y, bar_money_text(), &g_white, &g_black, &g_red);
}

bool set_build_cursor() {
    if (!g_cursor_build) return false;
    set_mouse_cursor(g_cursor_build, 0, 0, 32, 32);
    set_cursor_hotspot(3, 1);
    return true;
}

i32 floor_area_estimate(const cMap* map, i32 floor, i32 x0, i32 z0, i32 x1, i32 z1, const cTexture* texture) {
    if (!map) return 0;
    // The corners may come in either order and are sorted before clamping. From (5, 3) to (2, 4)
    // the loop runs over x 2 to 5 and z 3 to 4, which is 8 cells.
    if (x0 > x1) std::swap(x0, x1);
    if (z0 > z1) std::swap(z0, z1);
    // Only the cells of the grid and its far border rows count.
    x0 = std::max(x0, 1), z0 = std::max(z0, 1);
    x1 = std::min<i32>(x1, map->rows), z1 = std::min<i32>(z1, map->cols);
    i32 cost = 0;
    for (i32 x = x0; x <= x1; ++x)
        for (i32 z = z0; z <= z1; ++z) {
            const cTile* below = floor > 1 ? map->tile(x, z, floor - 1) : nullptr;
            // Above floor 1 a cell needs something to stand on. Where the floor below has no tile,
            // or just pavement, the cell is left out of the cost.
            if (floor != 1 && !(below && below->kind != PAVEMENT_KIND)) continue;
            const cTile* here = map->tile(x, z, floor);
            // Bare cells are charged, and so are those with another texture, except for lift
            // cells, which keep theirs unless the blank texture is laid. If 3 of 8 cells already
            // have the texture and none holds a lift, 5 are charged.
            if (!here || !here->floor_texture ||
                (here->floor_texture != texture &&
                 (here->kind != LIFT_CELL_KIND || texture == g_blank_texture)))
                cost += FLOOR_TILE_COST;
        }
    return cost;
}

HeldReadout held_readout(const cMap* map) {
    HeldReadout r;
    if (!map) return r;
    auto of = [&r](const cMallObject* o) {
        const Footprint f = o->footprint();
        // An odd quarter turn swaps the sides: a footprint of 3 by 2 at rotation 1 or 3 reads as 2
        // wide and 3 deep, while 0 and 2 leave it as it is.
        const bool turned = (f.rotation & 1) != 0;
        r.width = turned ? f.size_z : f.size_x;
        r.depth = turned ? f.size_x : f.size_z;
        r.price = f.cost;
    };
    if (map->held_map_object)
        of(map->held_map_object);
    else if (map->held_commod)
        of(map->held_commod);
    else if (const cStore* s = map->held_store)
        r = HeldReadout{s->width, s->depth, s->cost};
    else if (map->held_lift)
        of(map->held_lift);
    else if (map->held_atrium)
        of(map->held_atrium);
    else if (map->held_entrance)
        of(map->held_entrance);
    return r;
}

BuildReadout build_bar_readout(cDialog* bar) {
    BuildReadout out;
    cMap* map = g_map;
    if (catalogue_category()) {
        cListBox* box = bar ? bar->list(BUILD_LIST) : nullptr;
        // An empty list has no row to name. With rows but no selection, the negative index becomes
        // 0 and the first row's name is shown.
        if (box && box->item_count > 0) {
            if (const BuildRow* r = list_row(bar, std::max(box->selected, 0))) out.name = r->name;
        }
    }
    if (g_tool_mode == TOOL_FLOOR && g_build_category == BUILD_CAT_FLOOR) {
        if (g_build_strings) out.name = g_build_strings->get(BUILD_FLOOR_HINT);
        i32 tx = 0, tz = 0;
        f32 wx = 0, wz = 0;
        // A size and cost exist just while an area is being drawn: it needs an anchor and a mouse
        // position that falls on a tile. Otherwise both lines stay empty and the hint stands
        // alone.
        if (map && bar && bar->list(BUILD_LIST) && map->anchor_x != NO_ANCHOR && map->anchor_z != NO_ANCHOR &&
            map->screen_to_tile(g_map_mouse_x, g_map_mouse_y, &tx, &tz, &wx, &wz)) {
            const i32 x0 = std::min(map->anchor_x, tx), x1 = std::max(map->anchor_x, tx);
            const i32 z0 = std::min(map->anchor_z, tz), z1 = std::max(map->anchor_z, tz);
            const i32 cost = floor_area_estimate(map, map->current_floor, x0, z0, x1, z1,
                                                 floor_texture_for_kind(static_cast<i16>(g_floor_tool_kind)));
            // Both end cells belong to the area, hence the + 1: an anchor at 3 and the mouse at 6
            // make 4 cells. This is the size of the whole rectangle, even where the estimate
            // leaves out cells that cannot be laid.
            out.size = format_bar_text(message_text(MSG_SIZE), x1 - x0 + 1, z1 - z0 + 1);
            out.cost = format_bar_text(message_text(MSG_PRICE), format_thousands(cost).c_str());
        }
        // The floor tool's read-out ends here, so the zeros of an empty hand do not overwrite its
        // lines.
        return out;
    }
    const HeldReadout h = held_readout(map);
    out.size = format_bar_text(message_text(MSG_SIZE), h.width, h.depth);
    out.cost = format_bar_text(message_text(MSG_PRICE), format_thousands(h.price).c_str());
    return out;
}
