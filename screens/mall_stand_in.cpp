// The mall stand-in (see mall_stand_in.h). Not part of the game.
#include "screens/mall_stand_in.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/application.h"
#include "engine/platform/keys.h"
#include "engine/platform/log.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "screens/demo_mall.h"
#include "screens/demo_sims.h"
#include "screens/mall_summary.h"
#include "screens/map_window.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "world/atrium.h"
#include "world/catalogues.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Runs a demo mall in the GUI's modal loop, with keys to pick tools and objects and to move the
// camera. run_mall_stand_in sets up window, font, catalogues and services, builds the mall under a
// cMallStandIn window, waits for the loop to end and takes everything down again. That window
// turns keys and the mouse wheel into calls on g_map, paints a panel of the current state and logs
// a summary when it differs from the last one. Everything is reached through the globals g_map and
// g_mall, so painting, input and logging first check that they exist.
const Vector3 kSlate(0.227f, 0.247f, 0.278f);    // #3A3F47
const Vector3 kOffWhite(0.949f, 0.937f, 0.910f); // #F2EFE8
const Vector3 kAmber(0.961f, 0.722f, 0.255f);    // #F5B841
const Vector3 kStone(0.851f, 0.827f, 0.780f);    // #D9D3C7

// The bare parent of the map: it takes the keys and what the map passes on, and shows a panel.
class cMallStandIn : public cWindow {
  public:
    cMallStandIn() : cWindow(nullptr, 0, 0, 0, 800, 600, GWS_NOFRAME, kOffWhite, kSlate) {}

    void draw_self() override {
        // The panel takes the right 144 pixels; it is filled before the check below, so it shows
        // even without a font or map.
        Rect panel{656, 0, 800, 600};
        g_display->fill_rect(&panel, &kSlate);
        cFont* f = g_gui_font;
        cMap* m = g_map;
        if (!f || !m) return;
        const i32 lh = f->line_height();
        i32 y = 10;
        // Draws one line and moves y down by the line height plus 2, so the order of the calls is
        // the order on screen.
        auto line = [&](const std::string& s, const Vector3& c) {
            f->draw_text(664, y, s.c_str(), -1, &c, &g_no_colour, &kAmber, 0);
            y += lh + 2;
        };
        line("Mall stand-in", kAmber);
        y += 4;
        line(held_tool_name(m), kOffWhite);
        line("Floor " + std::to_string(m->current_floor) + " of " + std::to_string(m->floor_count),
             kOffWhite);
        char buf[64];
        std::snprintf(buf, sizeof buf, "Distance %.0f", m->camera_distance);
        line(buf, kStone);
        line("Cash " + std::to_string(g_mall ? g_mall->cash : 0), kStone);
        y += 8;
        for (const char* help :
             {"F floor  W wall", "X demolish", "O object  L lift", "S store  A atrium", "E entrance",
              "R turn  N none", "U undo", "[ ] floor", "arrows camera", "PgUp PgDn zoom", "Esc end"})
            line(help, kStone);
    }

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override {
        cMap* m = g_map;
        // The scan code is masked out of p1, and p2 is the character. Without a map, keys go to
        // the base window.
        if (msg == GWM_KEYDOWN && m) return key(m, static_cast<i32>(p1 & SCAN_MASK), static_cast<i32>(p2));
        if (msg == GWM_MOUSEWHEEL && m) {
            // A p1 of 120 brings the camera 10 nearer, the same step as Page Up.
            m->set_camera_distance(m->camera_distance - static_cast<f32>(p1) / 12.0f);
            return 1;
        }
        return cWindow::handle_message(msg, p1, p2);
    }

    // A line in the log whenever the mall changes, for the end-to-end tests.
    void update(u32 dt_ms) override {
        cWindow::update(dt_ms);
        const std::string now = summary();
        // Runs at every update, so unchanged text has to be dropped here or the log would fill
        // with repeats.
        if (now == last_summary) return;
        last_summary = now;
        cLog::printf(g_app ? g_app->log : nullptr, "mall: %s\n", now.c_str());
    }

  private:
    static std::string summary() {
        const cMap* m = g_map;
        if (!m || !g_mall) return "";
        char camera[64];
        // Camera values are compared as rounded text: a turn too small to alter the second decimal
        // of the yaw logs nothing.
        std::snprintf(camera, sizeof camera, " distance=%.0f yaw=%.2f", m->camera_distance, m->camera_yaw);
        return mall_summary() + camera;
    }

    // Starts empty, the same as the summary without a mall, so the first line appears once there
    // is one.
    std::string last_summary;

    // Returns 1 for a key it used and 0 otherwise. Scan codes are tried first, then the character
    // in lower case, so Shift and Caps Lock make no difference to the letters.
    intptr_t key(cMap* m, i32 scan, i32 ch) {
        ch = std::tolower(ch);
        switch (scan) {
            case SCAN_ESCAPE:
                // Ends the loop by a posted event, so the clean-up in run_mall_stand_in still
                // runs.
                g_app->post_event(0, GWM_END_LOOP, 0, 0);
                return 1;
            case SCAN_LEFT:
                // The step is pi / 16, or 11.25 degrees, so 32 presses make a full turn.
                m->camera_yaw -= 0.19634954f;
                return 1;
            case SCAN_RIGHT:
                m->camera_yaw += 0.19634954f;
                return 1;
            case SCAN_UP:
                // Steps of 5 degrees, starting from what view_tilt returns and held between 15 and
                // 89 degrees, so the camera never reaches straight down or level.
                m->camera_tilt = std::min(m->view_tilt() + 0.0872665f, 1.5533431f);
                return 1;
            case SCAN_DOWN:
                m->camera_tilt = std::max(m->view_tilt() - 0.0872665f, 0.2617994f);
                return 1;
            case SCAN_PAGE_UP:
                m->set_camera_distance(m->camera_distance - 10);
                return 1;
            case SCAN_PAGE_DOWN:
                m->set_camera_distance(m->camera_distance + 10);
                return 1;
            case SCAN_HOME:
                m->center_camera();
                return 1;
            default:
                break;
        }
        switch (ch) {
            case 'f':
                m->set_tool(TOOL_FLOOR);
                return 1;
            case 'w':
                m->set_tool(TOOL_WALL);
                return 1;
            case 'x':
                m->set_tool(TOOL_DEMOLISH);
                return 1;
            case 'n':
                m->set_tool(TOOL_NONE);
                return 1;
            case 'o': {
                // Each press goes on from the last entry taken, passing over placeholders and
                // types from 8 up. Past the end it starts again at the head of the catalogue.
                cListNode* n = last_object ? last_object->next : g_map_object_catalogue;
                while (n &&
                       (static_cast<cMapObject*>(n)->placeholder || static_cast<cMapObject*>(n)->type >= 8))
                    n = n->next;
                if (!n) n = g_map_object_catalogue;
                // Remembers the catalogue's own entry, not the clone given to the map, because the
                // next press follows its next pointer.
                last_object = static_cast<cMapObject*>(n);
                m->set_tool(TOOL_NONE, last_object ? last_object->clone() : nullptr);
                return 1;
            }
            case 'l': {
                // Cycles 1, 2, 3 and back to 1; the starting 0 gives 1 on the first press.
                lift_id = lift_id % 3 + 1;
                const cLift* t = find_lift_template(lift_id);
                m->set_tool(TOOL_NONE, t ? t->clone() : nullptr);
                return 1;
            }
            case 's': {
                // The starting -1 makes the first press give type 0; after STORE_TYPES - 1 it
                // returns to 0.
                store_type = (store_type + 1) % STORE_TYPES;
                m->set_tool(TOOL_NONE, new_store(static_cast<u8>(store_type), 0, 0, m->current_floor, 0));
                return 1;
            }
            case 'a': {
                const cAtrium* t = find_atrium_template(2);
                m->set_tool(TOOL_NONE, t ? t->clone() : nullptr);
                return 1;
            }
            case 'e': {
                const cEntrance* t = find_entrance_template(1);
                m->set_tool(TOOL_NONE, t ? t->clone() : nullptr);
                return 1;
            }
            case 'r':
                turn(m);
                return 1;
            case 'u':
                undo_last_action();
                return 1;
            case '[':
                m->floor_down();
                // The grid lines are rebuilt after the floor has changed, so that they follow the
                // new current floor.
                m->build_grid_lines();
                return 1;
            case ']':
                m->floor_up();
                m->build_grid_lines();
                return 1;
            case 'g':
                m->grid_lines_on = !m->grid_lines_on;
                m->build_grid_lines();
                return 1;
            default:
                return 0;
        }
    }

    // Turns whatever the map holds by a quarter, 3 going back to 0. With nothing held it does
    // nothing.
    static void turn(cMap* m) {
        cMallObject* held = m->held_lift         ? static_cast<cMallObject*>(m->held_lift)
                            : m->held_entrance   ? static_cast<cMallObject*>(m->held_entrance)
                            : m->held_map_object ? static_cast<cMallObject*>(m->held_map_object)
                                                 : nullptr;
        if (cStore* st = m->held_store) {
            st->rotation = static_cast<u8>((st->rotation + 1) % 4);
            // A quarter turn exchanges the sides: a store 2 wide and 3 deep becomes 3 wide and 2
            // deep. The transform is updated after both changes.
            std::swap(st->width, st->depth);
            st->update_transform();
            return;
        }
        if (!held) return;
        held->rotation = (held->rotation + 1) % 4;
        // Placed again on the same cell once the rotation is set; a lift's access cells are worked
        // out after that, from its new rotation.
        held->set_position(held->grid_x, held->grid_y, m->current_floor);
        if (m->held_lift) m->held_lift->compute_access_cells(m->current_floor);
    }

    cMapObject* last_object = nullptr;
    i32 lift_id = 0;
    i32 store_type = -1;
};

} // namespace

int run_mall_stand_in() {
    cWindow* root = create_root_window();
    Rect full{0, 0, g_screen_width, g_screen_height};
    root->set_rect(&full);
    root->back_colour = kSlate;
    root->style |= GWS_NOFRAME;
    load_gui_font();
    init_mouse_cursor();
    load_catalogues_or_exit();
    g_blank_texture = get_texture("tex/blank.tex", 1);
    install_game_services();
    // A refused payment and leaving the demolish tool put the arrow back.
    g_world_services.reset_cursor = reset_mouse_cursor;
    // The map's own time runs at the normal speed, as it did before the game had a clock.
    g_game_speed = SPEED_NORMAL;
    auto* stand_in = new cMallStandIn;
    build_demo_mall(stand_in);
    add_demo_sims(200);
    // Reads g_map, so the mall has to be built before this.
    new cMapWindow(stand_in, g_map);
    cLight* sun = g_display->create_light(LIGHT_DIRECTIONAL);
    const Vector3 sun_colour(0.85f, 0.82f, 0.76f), ambient(0.42f, 0.43f, 0.46f),
        sun_dir(0.55f, -0.75f, -0.35f);
    // Without the light the scene goes on with the ambient light alone.
    if (sun) {
        sun->set_color(&sun_colour);
        sun->set_direction(&sun_dir);
        g_display->add_light(sun);
    }
    g_display->set_ambient(&ambient);
    set_focus_window(stand_in);
    i32 result = 0;
    // Blocks here until the loop is ended; result stays 0 unless the loop sets it.
    gui_modal_loop(&result);
    // Taken down from the users to what they use: windows first, then the game and its people, and
    // last the catalogues, textures and font.
    destroy_root_window();
    finish_game();
    free_demo_sims();
    if (sun) {
        // Taken off the display before it is deleted, so that the display keeps no pointer to a
        // freed light.
        g_display->remove_light(sun);
        delete sun;
    }
    free_catalogues();
    free_texture_cache(); // the tiles' textures and the blank one
    // The texture went with the cache, so the global must not go on pointing at it.
    g_blank_texture = nullptr;
    free_gui_font();
    return result;
}
