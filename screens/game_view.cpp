// The game's root window (see game_view.h).
#include "screens/game_view.h"
#include "screens/tutorial.h"

#include "engine/platform/application.h"
#include "engine/platform/keys.h"
#include "engine/platform/maths.h"
#include "engine/platform/timer.h"
#include "gui/dialog.h"
#include "gui/dispatch.h"
#include "screens/build_bar.h"
#include "screens/event_record.h"
#include "screens/mall_summary.h"
#include "screens/master_panel.h"
#include "screens/message.h"
#include "screens/msg_history.h"
#include "screens/rating_dialog.h"
#include "screens/store_bar.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/sim.h"
#include "strings/messages_ids.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/store.h"
#include "world/undo.h"
#include "world/wall_tool.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>

// Turns mouse, keyboard and timer messages into camera moves, speed changes, panel commands and
// sim selection. Messages enter through handle_message, which hands key presses to key_down;
// update runs once a frame and must store the frame's length before edge scrolling, which
// multiplies by it. The camera lives in g_map, which can be null, so camera work checks it first.
// The drag globals carry a mouse gesture from one message to the next, and g_selected_sim links
// the sim cycling with the camera keys that clear it.
cGameView* g_game_view = nullptr;
u32 g_drag_buttons = 0;
i32 g_drag_last_x = 0;
i32 g_drag_last_y = 0;
i32 g_pause_saved_speed = 0;

namespace {

// The side panel of the view run by the procedure, when one shows.
cDialog* shown_panel(DialogProc proc) {
    // Looks at the view's direct children only. A dialog is recognised by its procedure pointer,
    // and the cast skips children that are not dialogs. With no view the loop does not run and the
    // answer is nullptr.
    for (cWindow* w = g_game_view ? g_game_view->first_child : nullptr; w; w = w->next_sibling) {
        auto* d = dynamic_cast<cDialog*>(w);
        if (d && d->proc == proc && !(d->style & GWS_HIDDEN)) return d;
    }
    return nullptr;
}

// The side panels shown over the view: "panel", "build", "store", "goods" in this order, joined
// by '+'.
std::string side_panels() {
    // The two arrays pair up by index, so a new procedure needs its name at the same place.
    const DialogProc procs[] = {MasterProc, BuildBarProc, StoreBarProc, StoreCategoryProc};
    const char* const names[] = {"panel", "build", "store", "goods"};
    std::string out;
    for (size_t i = 0; i < std::size(procs); ++i) {
        if (!shown_panel(procs[i])) continue;
        if (!out.empty()) out += '+';
        out += names[i];
    }
    // With the main panel and the build bar showing this gives "panel+build"; "none" keeps the
    // field from being empty.
    return out.empty() ? "none" : out;
}

constexpr f32 PI_F = 3.14159265f;
constexpr f32 TWO_PI_F = 6.2831855f;
constexpr f32 TURN_STEP = 0.15f;          // radians per Ctrl+Left or Ctrl+Right
constexpr f32 TILT_STEP = 0.017453292f;   // one degree
constexpr f32 TILT_MIN = 0.17453294f;     // 10 degrees
constexpr f32 TILT_MAX = 1.553343f;       // 89 degrees
constexpr f32 DRAG_TURN = 0.005f;         // radians per pixel of a right drag
constexpr f32 DRAG_ZOOM = 0.2f;           // distance per pixel of a right drag
// Negative, so a positive wheel value brings the camera closer: a value of 120 would change the
// distance by about -4 pi, or -12.57.
constexpr f32 WHEEL_ZOOM = -0.033333335f; // times pi per wheel unit
constexpr i32 KEY_SCROLL_POINT = 200;     // the logical point a cursor key scrolls towards
// Ends the search in cycle_selected_sim when the list, walked round and round, holds no sim of the
// wanted kind.
constexpr i32 MAX_SIMS_LOOKED_AT = 2001;

// Whether Ctrl or Alt was down with the key: the key's own modifier bits first, since by the time
// the view takes a key from the ring the modifier may have been let go already.
bool ctrl_held(intptr_t p1) {
    return (p1 & MOD_CTRL) || (g_app && (g_app->is_key_down(SCAN_CTRL) || (g_app->modifiers & MOD_CTRL)));
}
bool alt_held(intptr_t p1) {
    return (p1 & MOD_ALT) || (g_app && (g_app->is_key_down(SCAN_ALT) || (g_app->modifiers & MOD_ALT)));
}

// Corrects by one turn at most, which is enough for an angle less than a turn out of range.
// Turning left from 0.10 gives -0.05, which becomes about 6.233.
f32 wrap_angle(f32 a) {
    if (a > TWO_PI_F) a -= TWO_PI_F;
    if (a < 0) a += TWO_PI_F;
    return a;
}

// A command of the main panel as if its button was clicked; nothing while a bar replaces it.
void to_panel(i32 id) {
    if (g_master_dialog) g_master_dialog->handle_message(GWM_SELECT, id, 0);
}

// Drops the followed sim before the player moves the camera or opens certain panels. The next
// cycling key then starts at the head of the sim list again.
void follow_off() {
    g_selected_sim = nullptr;
}

} // namespace

cGameView::cGameView()
    : cWindow(nullptr, 0, 0, 0, g_screen_width, g_screen_height, GWS_NOFRAME, g_no_colour, g_no_colour) {
    reset_input();
}

// The timers are tied to this object's address, so they have to go before the address stops being
// valid.
cGameView::~cGameView() {
    remove_timers(reinterpret_cast<uintptr_t>(this));
}

// With a frame time of 0, edge_scroll adds no movement until the first update has measured a
// frame.
void cGameView::reset_input() {
    frame_time = 0;
    g_drag_buttons = 0;
}

void cGameView::update(u32 dt_ms) {
    // Passes the frame along the sibling chain first, then does the view's own work, then goes
    // down to the children, so one call reaches the whole chain.
    if (next_sibling) next_sibling->update(dt_ms);
    // Milliseconds to seconds, so 16 becomes 0.016. It must come before check_edge_scroll, which
    // scales its step by this value.
    frame_time = static_cast<f32>(dt_ms) * 0.001f;
    check_edge_scroll();
    poll_tutorial_check();
    if (first_child) first_child->update(dt_ms);
    // The end-to-end tests read what the player built, and which side panels show, from the
    // record: a line at each change.
    if (event_record_open()) {
        std::string now = "side=" + side_panels() + " " + mall_summary();
        if (now != recorded_summary) record_note("mall %s", now.c_str());
        // The text is moved away only after it has been compared and written, as it is empty or
        // unspecified afterwards.
        recorded_summary = std::move(now);
    }
}

void cGameView::edge_scroll(i32 px, i32 py) {
    cMap* m = g_map;
    if (!m) return;
    // The logical screen, as the pointer's position is logical at every display mode.
    const i32 W = g_screen_width, H = g_screen_height;
    // Each axis gives -1, 0 or 1. On a screen 800 wide, x from 0 to 4 scrolls left, 796 and above
    // scrolls right, and anything between leaves the axis at 0.
    const f32 dx = px <= EDGE_MARGIN ? -1.0f : px >= W - EDGE_MARGIN ? 1.0f : 0.0f;
    const f32 dy = py <= EDGE_MARGIN ? -1.0f : py >= H - EDGE_MARGIN ? 1.0f : 0.0f;
    // Besides saving work, this keeps the square root below from being 0 and dividing by it.
    if (dx == 0 && dy == 0) return;
    // Scales the direction to length 1, so that a corner, where both axes are set, scrolls no
    // faster than a side: there n is about 0.707.
    const f32 n = 1.0f / std::sqrt(dx * dx + dy * dy);
    const f32 a = m->camera_yaw, d = m->camera_distance, t = frame_time;
    Vector3 f;
    m->get_camera_focus(&f);
    // Turns the screen direction by the camera's yaw into map axes. At yaw 0 the right edge moves
    // the focus along +x alone. With a distance of 40 and a frame of 0.016 s the step is 0.64
    // units, so a camera further out scrolls faster.
    f32 nx = f.x + (dx * std::cos(a) + dy * std::sin(a)) * n * d * t;
    f32 nz = f.z + (dy * std::cos(a) - dx * std::sin(a)) * n * d * t;
    // Keeps the focus on the map. Cells are 4 units wide, rows running along x and cols along z,
    // so 50 rows give an upper limit of 200 for x. The height is passed on unchanged.
    if (nx < 0) nx = 0;
    if (nz < 0) nz = 0;
    if (nx > m->rows * 4.0f) nx = m->rows * 4.0f;
    if (nz > m->cols * 4.0f) nz = m->cols * 4.0f;
    m->set_camera_target(nx, f.y, nz);
}

void cGameView::check_edge_scroll() {
    if (!g_app) return;
    i32 px = 0, py = 0;
    g_app->get_mouse_pos(&px, &py);
    edge_scroll(px, py);
}

intptr_t cGameView::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    cMap* m = g_map;
    // These are a point only for the mouse button and move messages; the wheel, timer and key
    // cases read p1 and p2 with other meanings.
    const i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
    switch (msg) {
        case GWM_MOUSEMOVE:
            // A right drag works with the difference from the last point, which is then moved up.
            // Ten pixels to the right lower the yaw by 0.05, and twenty pixels down add 4 to the
            // distance.
            if ((g_drag_buttons & DRAG_RIGHT) && m) {
                if (px != g_drag_last_x) m->camera_yaw -= static_cast<f32>(px - g_drag_last_x) * DRAG_TURN;
                if (py != g_drag_last_y)
                    m->set_camera_distance(m->camera_distance +
                                           static_cast<f32>(py - g_drag_last_y) * DRAG_ZOOM);
                g_drag_last_x = px;
                g_drag_last_y = py;
            }
            // DRAG_RIGHT is 1, so this answers 1 during a right drag and 0 for other moves, which
            // thus count as unused.
            return g_drag_buttons & DRAG_RIGHT;
        case GWM_LBUTTONDOWN:
            g_drag_buttons |= DRAG_LEFT;
            g_drag_last_x = px;
            g_drag_last_y = py;
            return 0;
        case GWM_LBUTTONUP:
            g_drag_buttons &= ~DRAG_LEFT;
            return 0;
        case GWM_RBUTTONDOWN:
            g_drag_buttons |= DRAG_RIGHT;
            g_drag_last_x = px;
            g_drag_last_y = py;
            // The capture lasts for the whole drag and is given back when the right button comes
            // up.
            take_capture();
            return 1;
        case GWM_RBUTTONUP:
            release_capture();
            g_drag_buttons &= ~DRAG_RIGHT;
            return 1;
        case GWM_MBUTTONDOWN:
            g_drag_last_x = px;
            g_drag_last_y = py;
            g_drag_buttons |= DRAG_MIDDLE;
            return 0;
        case GWM_MBUTTONUP:
            g_drag_buttons &= ~DRAG_MIDDLE;
            // The middle button acts on release, with the same turn as the '.' key.
            return rotate_held_object_right();
        case GWM_MOUSEWHEEL:
            if (m) m->set_camera_distance(m->camera_distance + static_cast<f32>(p1) * WHEEL_ZOOM * PI_F);
            return 1;
        case GWM_TIMER:
            // The tip timer is told from other timers by its period, which arrives in p2, not by
            // an id.
            if (static_cast<u32>(p2) != TIP_PERIOD_MS) return 0;
            post_next_tip();
            return 1;
        case GWM_TOOLTIP:
            // No tip is shown by the view itself; this message is used to run the scenario-end
            // check, and its result becomes the answer.
            return check_scenario_end();
        case GWM_KEYDOWN:
            return key_down(p1, p2);
        default:
            return 0;
    }
}

intptr_t cGameView::key_down(intptr_t p1, intptr_t p2) {
    cMap* m = g_map;
    // Keys are tried in two stages: first by scan code, for keys known by their place, then by
    // character for the rest. A key that returns in this switch does not reach the second one, so
    // the order decides which meaning wins.
    switch (static_cast<u32>(p1) & SCAN_MASK) {
        case 0x33: // ','
            return rotate_held_object_left();
        case 0x34: // '.'
            return rotate_held_object_right();
        case SCAN_SPACE:
            if (g_game_speed > SPEED_PAUSED) {
                // The speed has to be saved before it is changed. The second press adds the saved
                // value to the paused speed as a delta; until Space has paused once that value is
                // 0, and the press leaves the game paused.
                g_pause_saved_speed = g_game_speed;
                change_game_speed(-3);
            } else {
                change_game_speed(g_pause_saved_speed);
            }
            return 1;
        case SCAN_UP:
            follow_off();
            if (!m) return 1;
            // Ctrl is tested first and wins when both modifiers are down. Alt has no effect on a
            // tilt of 0, and the key scrolls instead. The scroll point (200, top edge) lies away
            // from both sides of a wider screen, so the camera moves straight; it moves by one
            // frame's step for each key message.
            if (ctrl_held(p1))
                m->set_camera_distance(m->camera_distance - PI_F);
            else if (alt_held(p1) && m->camera_tilt != 0)
                m->camera_tilt = std::max(m->camera_tilt - TILT_STEP, TILT_MIN);
            else
                edge_scroll(KEY_SCROLL_POINT, y);
            return 1;
        case SCAN_PAGE_UP:
            follow_off();
            if (m) m->set_camera_distance(m->camera_distance - PI_F);
            return 1;
        case 0x4a: // keypad '-'
            change_game_speed(-1);
            return 1;
        case SCAN_LEFT:
            follow_off();
            if (!m) return 1;
            if (ctrl_held(p1))
                m->camera_yaw = wrap_angle(m->camera_yaw - TURN_STEP);
            else
                edge_scroll(x, KEY_SCROLL_POINT);
            return 1;
        case SCAN_RIGHT:
            follow_off();
            if (!m) return 1;
            if (ctrl_held(p1))
                m->camera_yaw = wrap_angle(m->camera_yaw + TURN_STEP);
            else
                edge_scroll(x + w, KEY_SCROLL_POINT);
            return 1;
        case 0x4e: // keypad '+'
            change_game_speed(1);
            return 1;
        case SCAN_DOWN:
            follow_off();
            if (!m) return 1;
            if (ctrl_held(p1))
                m->set_camera_distance(m->camera_distance + PI_F);
            else if (alt_held(p1) && m->camera_tilt != 0)
                m->camera_tilt = std::min(m->camera_tilt + TILT_STEP, TILT_MAX);
            else
                edge_scroll(KEY_SCROLL_POINT, y + h);
            return 1;
        case SCAN_PAGE_DOWN:
            follow_off();
            if (m) m->set_camera_distance(m->camera_distance + PI_F);
            return 1;
        case SCAN_DELETE:
            select_tool(g_master_dialog, MASTER_DEMOLISH);
            return 1;
        default:
            break;
    }
    // After the change to upper case, 27 (Esc) to 95 ('_') spans the cases of the switch below,
    // and both cases of a letter do the same.
    const i32 ch = std::toupper(static_cast<i32>(p2));
    if (ch < 27 || ch > 95) return 0;
    if (ch >= '1' && ch <= '8') {
        // Slots run against the digits: '1' is slot 7 and '8' is slot 0. Storing and recalling
        // share this mapping, so they have to change together.
        const i32 slot = 8 - (ch - '0');
        if (m) {
            if (ctrl_held(p1))
                m->store_bookmark(slot);
            else
                m->recall_bookmark(slot);
        }
        follow_off();
        return 1;
    }
    switch (ch) {
        case 27:
            // The keyboard stays with the view while a construction bar shows: Esc is the bar's
            // close or Back, not the question to leave the game.
            for (DialogProc bar : {BuildBarProc, StoreBarProc})
                if (cDialog* d = shown_panel(bar)) {
                    d->call_proc(GWM_KEYDOWN, p1, p2);
                    return 1;
                }
            // Esc works from the inside out: an open construction bar takes it above, then an
            // action running on the map is cancelled, and only when there is none does it lead to
            // the menu.
            if (!m || !m->cancel_action()) quit_to_menu();
            return 1;
        case '\'':
            cycle_selected_sim(true);
            return 1;
        case ';':
            cycle_selected_sim(false);
            return 1;
        case '+':
        case '=':
            change_game_speed(1);
            return 1;
        case '-':
        case '_':
            change_game_speed(-1);
            return 1;
        case 'B':
            follow_off();
            to_panel(MASTER_BUILD_BAR);
            return 1;
        case 'D':
            g_one_sided_walls = !g_one_sided_walls;
            return 1;
        case 'E':
            to_panel(MASTER_HIRE);
            return 1;
        case 'F':
            follow_off();
            to_panel(MASTER_FINANCES);
            return 1;
        case 'G':
            if (m) {
                // The flag is changed before the grid lines are rebuilt, so that the rebuild sees
                // the new setting.
                m->grid_lines_on = !m->grid_lines_on;
                m->build_grid_lines();
            }
            return 1;
        case 'H':
            run_msg_history_dialog();
            return 1;
        case 'I':
            follow_off();
            to_panel(MASTER_MALL_INFO);
            return 1;
        case 'M':
            follow_off();
            to_panel(MASTER_MARKETING);
            return 1;
        case 'O':
            follow_off();
            to_panel(MASTER_DISK_OPTIONS);
            return 1;
        case 'P':
            follow_off();
            to_panel(MASTER_PLACE_OBJECT);
            return 1;
        case 'R':
            // A scenario without a description still opens the box, with an empty text in place of
            // a null pointer.
            if (g_scenario)
                world_message_box(MSGBOX_OK, -1, g_scenario->description ? g_scenario->description : "");
            return 1;
        case 'S':
            to_panel(MASTER_DEMOGRAPHICS);
            return 1;
        case 'T':
            follow_off();
            to_panel(MASTER_RESEARCH);
            return 1;
        case 'U':
            undo_last_action();
            return 1;
        case 'V':
            run_rating_dialog();
            return 1;
        case 'W':
            if (m) m->autowall();
            return 1;
        case 'X':
            follow_off();
            if (m) m->center_camera();
            return 1;
        case '[':
            follow_off();
            if (m) {
                // The floor changes first and the grid lines are rebuilt after it, as with ']'
                // below.
                m->floor_down();
                m->build_grid_lines();
            }
            return 1;
        case ']':
            follow_off();
            if (m) {
                m->floor_up();
                m->build_grid_lines();
            }
            return 1;
        default:
            return 0;
    }
}

void change_game_speed(i32 delta) {
    // Added and clamped as i32 before the cast to i8, so a large delta cannot wrap. A step of -3
    // from a low speed simply stops at SPEED_PAUSED.
    i32 s = g_game_speed + delta;
    if (s < SPEED_PAUSED) s = SPEED_PAUSED;
    if (s > SPEED_FAST) s = SPEED_FAST;
    g_game_speed = static_cast<i8>(s);
    // The button is found by adding the speed to MASTER_SPEED_PAUSE, so the ids of the speed
    // buttons must follow each other in the order of the speeds.
    if (g_master_dialog)
        g_master_dialog->set_radio_group(MASTER_SPEED_PAUSE, MASTER_SPEED_FAST, MASTER_SPEED_PAUSE + s);
}

void center_camera_on_sim(cSim* sim) {
    cMap* m = g_map;
    if (!sim || !m) return;
    const Vector3 p = sim->position;
    const f32 d = m->camera_distance, a = m->camera_yaw;
    // Floors are 4 units high. A height of 4.3 is cut to 4 and gives level 1, so current_floor
    // becomes 2 and the target height 4. The cut comes first, so -0.5 counts as 0 and stays on
    // level 0.
    const i32 level = static_cast<i32>(std::floor(static_cast<f32>(static_cast<i32>(p.y)) / 4.0f));
    // current_floor counts from 1, level from 0. For a level outside the building the shown floor
    // stays as it was, but the camera still moves.
    if (level >= 0 && level + 1 <= m->floor_count) m->current_floor = static_cast<u8>(level + 1);
    // Shifts the target against the viewing direction: at distance 40 and yaw 0 it lies 8 units
    // lower in z than the sim.
    m->set_camera_target(p.x - 0.2f * d * std::sin(a), static_cast<f32>(level * 4),
                         p.z - 0.2f * d * std::cos(a));
}

cSim* cycle_selected_sim(bool forward) {
    cSim* chosen = nullptr;
    if (!g_selected_sim) {
        chosen = static_cast<cSim*>(g_sims);
    } else {
        const u8 kind = g_selected_sim->kind;
        cListNode* n = forward ? g_selected_sim->next : g_selected_sim->prev;
        cListNode* looked = nullptr;
        for (i32 i = 0; i < MAX_SIMS_LOOKED_AT; ++i) {
            // Past either end the walk goes on from the other one, so a sim that is alone of its
            // kind is found again itself. An empty list leaves n null, and the selection is then
            // cleared.
            if (!n) n = forward ? g_sims : static_cast<cListNode*>(last_sim());
            if (!n) break;
            // Holds the last sim seen, so if the limit is reached without a match that sim is
            // chosen, whatever its kind.
            looked = n;
            if (static_cast<cSim*>(n)->kind == kind) break;
            n = forward ? n->next : n->prev;
        }
        chosen = static_cast<cSim*>(looked);
    }
    g_selected_sim = chosen;
    if (chosen) center_camera_on_sim(chosen);
    return chosen;
}
