// The map's mouse: the preview that follows the pointer, placing what the build tools hold,
// floor areas, wall drags, demolition, double clicks and the right button's cancel.
#include "world/map_input.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/sound_manager.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/lift_tools.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/special.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/tile.h"
#include "world/wall_tool.h"
#include "world/world_globals.h"
#include "world/world_services.h"
#include "engine/render/vertex_buffer.h"
#include "strings/messages_ids.h"

#include <algorithm>
#include <utility>

// Mouse messages enter through handle_message, which turns the screen point into a tile and acts
// on two kinds of state: g_tool_mode for floor, wall and demolish work, and the held pointers for
// objects waiting to be placed. set_tool fills that state, place_held hands an object over, and
// cancel_action or drop_held frees it. Goods, stores and map objects go down on the press; lifts,
// specials, atriums, entrances and event objects on the release. Bit 2 of input_state and the
// anchor carry a drag from press to release.
i8 g_tool_mode = TOOL_NONE;
i32 g_map_mouse_x = 0, g_map_mouse_y = 0;
// The pointer at the last press or move, except moves of a floor or wall drag, which return before
// storing it.
i32 g_map_last_x = 0, g_map_last_y = 0;
// The side the current wall drag runs along, or -1 until a move has edited a wall.
i32 g_wall_drag_side = -1;
u16 g_floor_tool_kind = TILE_KIND_WALKWAY;

namespace {

constexpr i32 SCAN_LEFT_SHIFT = 0x2A;
constexpr i32 SCAN_RIGHT_SHIFT = 0x36;

bool key_down(i32 scan) {
    return g_app && g_app->is_key_down(scan);
}

// The right and bottom edges lie outside: with left 0 and right 656, 655 is inside and 656 is not.
bool contains(const cMap* m, i32 sx, i32 sy) {
    return sx >= m->screen_rect.left && sx < m->screen_rect.right && sy >= m->screen_rect.top &&
           sy < m->screen_rect.bottom;
}

// The wall flag an entrance of the rotation needs on its tile.
u32 entrance_wall_flag(i32 rotation) {
    // Indexed by the rotation's low two bits, so 5 reads entry 1 (0x10) and -1 reads entry 3
    // (0x04).
    static const u32 flag[4] = {0x08, 0x10, 0x02, 0x04};
    return flag[rotation & 3];
}

// A sim under the pointer ends the message with answer 1; otherwise it goes on to the parent and
// *answer keeps the caller's value.
void pick(cMap* m, i32 sx, i32 sy, bool* pass_on, i32* answer) {
    if (world_pick_sim_at(m, sx, sy)) {
        *answer = 1;
        return;
    }
    *pass_on = true;
}

// Places what the map holds in *field through place. A placement may ask a question, and the
// message box's frame loop keeps the world running (the map, the sims, the timers): the map lets
// go of the object for the time of the call, so that nothing in those frames can free it or move
// it under the operation. A refused object is held again, unless a tool was chosen meanwhile:
// then it is deleted.
template <class T, class Place> void place_held(cMap* m, T*& field, Place place) {
    T* object = std::exchange(field, nullptr);
    // Read before place runs, since set_tool and cancel_action raise the count during its frames.
    // If it goes from 7 to 8, a refused object is deleted instead of held again.
    const u32 changes = m->tool_changes;
    if (place(object)) return;
    // The field must also still be empty, or putting the object back would overwrite another one
    // and lose its only owner.
    if (m->tool_changes == changes && !field)
        field = object;
    else
        delete object;
}

} // namespace

// Held atriums, goods and event objects are left out because the move handler draws no footprint
// for them.
bool cMap::preview_wanted() const {
    return g_tool_mode == TOOL_DEMOLISH || held_entrance || held_store || held_lift || held_special ||
           held_map_object;
}

i32 cMap::handle_message(u32 msg, i32 sx, i32 sy, bool* pass_on) {
    bool ignored = false; // a caller that does not ask whether the message goes on
    if (!pass_on) pass_on = &ignored;
    *pass_on = false;
    i32 tx = 0, tz = 0;
    f32 wx = 0, wz = 0;
    switch (msg) {
        case GWM_MOUSEMOVE: {
            g_map_mouse_x = sx;
            g_map_mouse_y = sy;
            screen_to_tile(sx, sy, &tx, &tz, &wx, &wz);
            world_ambient_sound_at(tx, tz, current_floor);
            // While the button is down the held-object branches below are skipped, so a held lift,
            // atrium, special or entrance stays where the last move before the press put it.
            if (captured) {
                world_clear_selected_sim();
                if (g_tool_mode == TOOL_DEMOLISH) {
                    // A repeated move message at the same point must not demolish again; the press
                    // has already dealt with its own tile.
                    if (g_map_last_x != sx || g_map_last_y != sy) {
                        build_footprint_preview(tx, tz, g_white);
                        demolish_at(tx, tz, current_floor);
                    }
                } else if (g_tool_mode == TOOL_FLOOR && (input_state & 2)) {
                    // The corners are sorted because the drag may run either way: from (10, 5) to
                    // (7, 9) the preview covers x 7..10 and z 5..9.
                    if (anchor_x != NO_ANCHOR)
                        build_area_preview(std::min(anchor_x, tx), std::min(anchor_z, tz),
                                           std::max(anchor_x, tx), std::max(anchor_z, tz), g_floor_tool_kind);
                    return 1;
                } else if (g_tool_mode == TOOL_WALL && (input_state & 2)) {
                    i32 nx = tx, nz = tz, side = -1, other = -1;
                    if (nearest_wall_side(&wx, &wz, &tx, &tz, &nx, &nz, &side, &other) == -1) return 1;
                    // Once a side is set, sides not parallel to it are ignored, which keeps the
                    // drag from turning a corner.
                    if (g_wall_drag_side != -1 && !wall_sides_parallel(g_wall_drag_side, side)) return 1;
                    g_wall_drag_side = edit_wall(sx, sy, key_down(SCAN_LEFT_SHIFT));
                    return 1;
                }
            } else if (g_tool_mode == TOOL_DEMOLISH) {
                build_footprint_preview(tx, tz, g_white);
            } else if (held_store) {
                held_store->x = tx;
                held_store->z = tz;
                held_store->floor = current_floor;
                held_store->update_transform();
                // The footprint marks the door cell, not the tile under the pointer.
                build_footprint_preview(held_store->door_x, held_store->door_z,
                                        store_site_ok(held_store) ? g_green : g_red);
            } else if (held_lift) {
                held_lift->set_position(tx, tz, current_floor);
                held_lift->compute_access_cells(current_floor);
                // The access cells must be computed for the new position before the preview reads
                // them. With MAX_FLOORS at 3, floors 1 and 2 can show green but floor 3 is always
                // red.
                const bool ok = lift_site_ok(scan_lift_site(held_lift)) && current_floor < MAX_FLOORS;
                build_footprint_preview(held_lift->access_c[0], held_lift->access_c[1], ok ? g_green : g_red);
            } else if (held_atrium) {
                held_atrium->set_position(tx, tz, current_floor);
            } else if (held_special) {
                held_special->set_position(tx, tz, current_floor);
                // The preview falls back on the pointer's tile if special_access_cell leaves the
                // pair unchanged.
                i32 ax = tx, az = tz;
                special_access_cell(held_special, &ax, &az);
                build_footprint_preview(ax, az, special_site_ok(held_special) ? g_green : g_red);
            } else if (held_entrance) {
                held_entrance->set_position(tx, tz, current_floor);
                build_footprint_preview(tx, tz, held_entrance->valid_spot ? g_green : g_red);
            } else if (held_event_object) {
                held_event_object->set_position(tx, tz, current_floor);
            } else if (held_map_object) {
                held_map_object->set_position(tx, tz, current_floor);
                const bool ok = g_mall && g_mall->scan_area(tx, tz, 1, 1, false) == TILE_KIND_WALKWAY;
                build_footprint_preview(tx, tz, ok ? g_green : g_red);
            }
            g_map_last_x = sx;
            g_map_last_y = sy;
            *pass_on = true;
            return 0;
        }
        case GWM_LBUTTONDOWN: {
            // Set even for a press outside the map; the drag branches therefore ask for captured
            // as well.
            input_state |= 2;
            g_map_last_x = sx;
            g_map_last_y = sy;
            // An outside press is answered here and not passed to the parent.
            if (!contains(this, sx, sy)) return 0;
            captured = true;
            screen_to_tile(sx, sy, &tx, &tz, &wx, &wz);
            if (g_tool_mode == TOOL_FLOOR) {
                anchor_x = tx;
                anchor_z = tz;
                // The anchor starts as a one-tile area, so a click without movement builds a
                // single tile.
                build_area_preview(tx, tz, tx, tz, g_floor_tool_kind);
            }
            if (g_tool_mode == TOOL_WALL) begin_wall_drag();
            if (g_tool_mode == TOOL_DEMOLISH) {
                demolish_at(tx, tz, current_floor);
                return 1;
            }
            if (held_commod) {
                // The store under the pointer takes a copy and pays for it; outside every store
                // the goods stay in hand.
                auto* st = static_cast<cStore*>(store_at(tx, tz));
                if (!st) return 0;
                // The held copy has no looks of its own: the catalogue's entry gives them.
                const cCommod* t = cCommod::find_template(held_commod->id);
                st->add_commod(t ? t : held_commod, true, true);
                delete held_commod;
                held_commod = nullptr;
                world_reset_cursor();
                return 1;
            }
            if (held_store) {
                place_held(this, held_store, [](cStore* st) {
                    // The site is tested again before place_store runs, and a refusal by either
                    // leaves the store to place_held. The lambda must use st, because held_store
                    // is null during the call.
                    if (!store_site_ok(st) || !place_store(st, true)) return false;
                    if (g_sound) g_sound->play("s\\zq_con.wav", 0, g_volume_ambient - 10000, 0);
                    return true;
                });
                return 1;
            }
            if (held_map_object) {
                place_held(this, held_map_object, place_map_object);
                return 1;
            }
            *pass_on = true;
            return 0;
        }
        case GWM_LBUTTONUP: {
            // Capture and the button bit are cleared before any placement, so frames run by a
            // message box do not see a drag still going on.
            captured = false;
            screen_to_tile(sx, sy, &tx, &tz, &wx, &wz);
            input_state &= ~2u;
            if (held_lift) {
                // A refused lift stays held.
                place_held(this, held_lift, place_lift);
                return 1;
            }
            if (held_special) {
                place_held(this, held_special,
                           [](cSpecial* sp) { return special_site_ok(sp) && place_special(sp, true); });
                return 1;
            }
            if (held_atrium) {
                place_held(this, held_atrium, place_atrium);
                return 1;
            }
            if (held_entrance) {
                // On another floor the entrance never reaches place_held, so it simply stays in
                // hand.
                if (current_floor != 1) {
                    world_post_news(MSG_ENTRANCE_FLOOR_1, true);
                    return 1;
                }
                const cTile* t = in_bounds(tx, tz, true) ? tile(tx, tz, 1) : nullptr;
                // Read before place_held, which empties held_entrance before the lambda runs.
                const u32 wall = entrance_wall_flag(held_entrance->rotation);
                place_held(this, held_entrance, [t, wall](cEntrance* e) {
                    // Rotation 0, for example, needs flag 0x08 on the tile. A null tile, a missing
                    // wall or an invalid spot refuses before place_entrance is called.
                    return t && (t->flags & wall) && e->valid_spot && place_entrance(e);
                });
                return 1;
            }
            if (held_event_object) {
                place_held(this, held_event_object, place_event_object);
                return 1;
            }
            if (g_tool_mode == TOOL_WALL) {
                edit_wall(sx, sy, key_down(SCAN_LEFT_SHIFT) || key_down(SCAN_RIGHT_SHIFT));
                g_wall_drag_side = -1;
                return 1;
            }
            // A release without an anchor, for instance after set_tool cleared it during the drag,
            // builds nothing. After building, the release still goes on to the sim pick below.
            if (g_tool_mode == TOOL_FLOOR && anchor_x > NO_ANCHOR) {
                build_floor_area(std::min(anchor_x, tx), std::min(anchor_z, tz), std::max(anchor_x, tx),
                                 std::max(anchor_z, tz), g_floor_tool_kind);
                clear_anchor();
            }
            i32 answer = 0;
            pick(this, sx, sy, pass_on, &answer);
            return answer;
        }
        case GWM_LBUTTONDBLCLK: {
            // Answer 1 without passing on keeps the parent from acting on the blocked double click
            // too.
            if (g_tutorial_mode && !world_tutorial_allows_double_click()) return 1;
            world_clear_selected_sim();
            screen_to_tile(sx, sy, &tx, &tz, &wx, &wz);
            if (atrium_at(tx, tz)) {
                if (g_sound) g_sound->play("s\\zq_scen.wav", 0, g_volume_wav - 10000, 0);
                world_run_ads_dialog();
                return 1;
            }
            if (cListNode* store = store_at(tx, tz)) {
                world_open_store_info(store);
                return 1;
            }
            if (cListNode* special = special_at(tx, tz)) {
                world_open_special_info(special);
                return 1;
            }
            *pass_on = true;
            return 0;
        }
        // The result of cancel_action is dropped: the message stops here whether or not anything
        // was held.
        case GWM_RBUTTONUP:
            cancel_action();
            return 0;
        default:
            *pass_on = true;
            return 0;
    }
}

bool cMap::cancel_action() {
    // Counted even when nothing is found to cancel: during a placement the object is out of its
    // field, and this count alone tells place_held to delete it if refused.
    ++tool_changes;
    delete footprint_preview;
    footprint_preview = nullptr;
    if (g_tool_mode == TOOL_DEMOLISH) {
        g_tool_mode = TOOL_NONE;
        world_reset_cursor();
        return true;
    }
    auto drop = [](auto*& held) {
        if (!held) return false;
        delete held;
        held = nullptr;
        return true;
    };
    // The chain stops at the first field that held something, so one call drops at most one
    // object. Floor and wall modes stay selected.
    return drop(held_map_object) || drop(held_commod) || drop(held_store) || drop(held_lift) ||
           drop(held_atrium) || drop(held_special) || drop(held_entrance) || drop(held_event_object);
}

// Leaves the mode, the preview and tool_changes alone; set_tool handles those around its call.
void cMap::drop_held() {
    auto drop = [](auto*& held) {
        delete held;
        held = nullptr;
    };
    drop(held_atrium);
    drop(held_entrance);
    drop(held_commod);
    drop(held_map_object);
    drop(held_lift);
    drop(held_store);
    drop(held_event_object);
    drop(held_special);
}

// Takes ownership of object even when it fails. The object must not be one the map already holds,
// since drop_held would delete it before it is stored.
bool cMap::set_tool(i8 mode, cListNode* object) {
    ++tool_changes;
    delete footprint_preview;
    footprint_preview = nullptr;
    clear_anchor();
    g_wall_drag_side = -1;
    drop_held();
    // Must compare before g_tool_mode is overwritten, as only leaving the demolish tool resets the
    // cursor here.
    if (g_tool_mode == TOOL_DEMOLISH && mode != TOOL_DEMOLISH) world_reset_cursor();
    g_tool_mode = mode;
    if (!object) return true;
    // Each class to its own field; none of them derives from another.
    if (auto* o = dynamic_cast<cStore*>(object))
        held_store = o;
    else if (auto* o = dynamic_cast<cLift*>(object))
        held_lift = o;
    else if (auto* o = dynamic_cast<cAtrium*>(object))
        held_atrium = o;
    else if (auto* o = dynamic_cast<cEntrance*>(object))
        held_entrance = o;
    else if (auto* o = dynamic_cast<cEventObject*>(object))
        held_event_object = o;
    else if (auto* o = dynamic_cast<cSpecial*>(object))
        held_special = o;
    else if (auto* o = dynamic_cast<cMapObject*>(object))
        held_map_object = o;
    else if (auto* o = dynamic_cast<cCommod*>(object))
        held_commod = o;
    else {
        // The new mode stays in force even though the object is refused.
        delete object;
        return false;
    }
    return true;
}
