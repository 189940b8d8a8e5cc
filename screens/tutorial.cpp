// The tutorial's steps, script, command filter, target highlight and panel (see tutorial.h).
#include "screens/tutorial.h"

#include "engine/platform/string_table.h"
#include "gui/button.h"
#include "screens/build_bar.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/master_panel.h"
#include "screens/store_bar.h"
#include "world/map.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/build/PlaceObject.h"
#include "dialogs/quorvane/PickTech.h"
#include "strings/tutorial_ids.h"

#include <cstring>
#include <string>

// Runs the tutorial as a doubly linked list of steps, built from a fixed table and owned through
// this head pointer. A step ends by its awaited command in the filter, by its polled test, by a
// store information hook, or by the Next button where the panel offers it. Each of these moves the
// current step on through advance, which also moves the map highlight. start_tutorial builds the
// script and makes its first step current; the filter, the poll and the hooks also need
// g_tutorial_mode, which it leaves alone.
cTutorialStep* g_tutorial_steps = nullptr;
// Points into the list and owns nothing; free_tutorial_script must null it together with the list.
cTutorialStep* g_tutorial_step = nullptr;

namespace {

// The scenery bar's controls that the script awaits.
constexpr i32 SCENERY_KID_RIDE = PLACEOBJECT_KIDRIDE;
constexpr i32 SCENERY_TREE = PLACEOBJECT_TREE;
constexpr i32 SCENERY_ROTATE_RIGHT = PLACEOBJECT_ROTATE_RIGHT;
// The 101 is the goods id that tutorial_check_store_goods looks for in the boutique, so the two
// must change together.
constexpr i32 MENS_APPAREL = GOODS_ID_BASE + 101;

struct Target {
    i32 x, floor, z, width, depth;
};
// A negative x means no area: build_tutorial_script then skips set_target and the step keeps its
// -1 defaults. The zeros never reach a step.
constexpr Target NO_TARGET{-1, 0, 0, 0, 0};

// Zero does not mean "nothing" here: an awaited_id of 0 is a real id to the filter and a target x
// of 0 a real column. SCRIPT has a fixed size and C++ fills omitted rows with zeros, so a row
// taken out needs TUTORIAL_STEPS lowered with it.
struct ScriptRow {
    i32 text_id;
    i32 awaited_id;
    bool list, double_click;
    bool (*test)();
    Target target;
};

constexpr i32 NONE = -1;
constexpr i32 ANY = TUTORIAL_ANY_COMMAND;
constexpr i32 NO_CMD = TUTORIAL_NO_COMMAND;

// One row per step, in step order; a step that repeats the step before it shows that text.
const ScriptRow SCRIPT[TUTORIAL_STEPS] = {
    {TUTORIAL_STEP_1, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_2, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_3, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_4, MASTER_BUILD_BAR, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_5, BUILD_STORE_BAR, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_6, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_7, STOREBAR_BOUTIQUE, false, false, tutorial_check_store_at_target, {22, 1, 22, 3, 3}},
    {TUTORIAL_STEP_8, STOREBAR_DEPARTMENT, false, false, tutorial_check_store_at_target, {25, 1, 19, 6, 6}},
    {TUTORIAL_STEP_9, STOREBAR_APPAREL, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_10, MENS_APPAREL, false, false, tutorial_check_store_goods, NO_TARGET},
    {TUTORIAL_STEP_11, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_12, ANY, false, false, tutorial_check_stores_stocked, NO_TARGET},
    {TUTORIAL_STEP_13, BAR_CLOSE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_13, BAR_CLOSE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_15, BUILD_FLOOR_TILES, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_16, NO_CMD, true, false, tutorial_check_floor_area, {19, 1, 25, 15, 18}},
    {TUTORIAL_STEP_17, BUILD_WALL_TILES, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_17, BUILD_AUTOWALL, true, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_19, BUILD_ENTRANCES, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_20, NO_CMD, true, false, tutorial_check_entrance_at_target, {27, 1, 42, 1, 1}},
    {TUTORIAL_STEP_21, BUILD_STRUCTURES, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_22, NO_CMD, true, false, tutorial_check_atrium_at_target, {21, 1, 27, 10, 10}},
    {TUTORIAL_STEP_23, BAR_CLOSE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_23, MASTER_PLACE_OBJECT, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_25, SCENERY_TREE, false, false, nullptr, {24, 1, 39, 1, 1}},
    {TUTORIAL_STEP_25, NO_CMD, true, false, tutorial_check_map_object_at_target, {24, 1, 39, 1, 1}},
    {TUTORIAL_STEP_27, SCENERY_KID_RIDE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_28, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_29,
     SCENERY_ROTATE_RIGHT,
     true,
     false,
     tutorial_check_kid_ride_at_target,
     {30, 1, 41, 1, 1}},
    {TUTORIAL_STEP_30, BAR_CLOSE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_30, MASTER_DEMOLISH, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_32, NO_CMD, false, false, tutorial_check_no_kid_ride, NO_TARGET},
    {TUTORIAL_STEP_33, MASTER_SPEED_NORMAL, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_34, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_35, MASTER_BUILD_BAR, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_36, BUILD_LIFTS, true, false, tutorial_check_lift_at_target, {32, 1, 38, 2, 2}},
    {TUTORIAL_STEP_37, BUILD_FLOOR_UP, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_38, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_39, BUILD_FLOOR_DOWN, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_39, BAR_CLOSE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_41, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_42, MASTER_MALL_INFO, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_43, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_44, NO_CMD, false, true, nullptr, NO_TARGET},
    {TUTORIAL_STEP_45, ANY, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_46, MASTER_RESEARCH, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_46, PICKTECH_EMPLOYEES, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_46, NO_CMD, true, false, tutorial_check_research, NO_TARGET},
    {TUTORIAL_STEP_49, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_50, MASTER_MARKETING, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_51, NONE, false, false, nullptr, NO_TARGET},
    {TUTORIAL_STEP_52, MASTER_FINANCES, false, false, nullptr, NO_TARGET},
};

// Only compared, never followed, so it may outlast the step it points to.
const cTutorialStep* s_shown_step = nullptr; // the step the panel showed last, for the record

// Both must hold: a script may be built while the mode is off, and the mode may be on before a
// script exists.
bool in_tutorial() {
    return g_tutorial_mode && g_tutorial_step;
}

// The current step finished by a hook of another screen, and the next one made current.
void finish_current_step() {
    cTutorialStep* s = g_tutorial_step;
    if (!s) return;
    // Neither the awaited command nor a test is consulted. Step 44 depends on this: it awaits an
    // id no control carries and has no test, so the filter and the poll could never finish it.
    s->finished = 1;
    if (s->next) g_tutorial_step = s->advance();
}

// Enabling and showing go together, so a button is either visible and live or hidden and dead.
void show_button(cDialog* panel, i32 id, bool on) {
    panel->enable(id, on);
    panel->send_to_child(id, GWM_SHOW, on ? 1 : 0, 0);
}

} // namespace

// Frees what the step owns but not its neighbours; the list is taken apart by
// free_tutorial_script.
cTutorialStep::~cTutorialStep() {
    delete[] text;
    delete check;
}

void cTutorialStep::set_text(const char* t) {
    if (!t) return;
    // The old text goes before the new one is copied, so t must not point into this step's own
    // text.
    delete[] text;
    const size_t n = std::strlen(t);
    text = new char[n + 1];
    std::memcpy(text, t, n + 1);
}

// The casts cut fractions off, so whole grid numbers come through unchanged: the row {22, 1, 22,
// 3, 3} gives x 22, floor 1, z 22 and 3 by 3 cells.
void cTutorialStep::set_target(Vector3 position, u32 width, u32 depth) {
    target_x = static_cast<i32>(position.x);
    target_floor = static_cast<i32>(position.y);
    target_z = static_cast<i32>(position.z);
    target_width = static_cast<i32>(width);
    target_depth = static_cast<i32>(depth);
}

bool cTutorialStep::blocks_command(u32 control_id) {
    const i32 id = static_cast<i32>(control_id);
    // A finished step is current again after Back, or stays current when it is the last; it then
    // refuses every command, even the one it awaited, and the player goes on with Next.
    if (finished) return true;
    if (awaited_id != -1 && awaited_id != TUTORIAL_ANY_COMMAND && !done) {
        if (id != awaited_id) return true;
        // With a test the step stays current after its command, and from then on only that same
        // command passes. Step 29 works this way: SCENERY_ROTATE_RIGHT may be pressed again and
        // again while other commands are refused, until the ride stands at its target.
        done = 1;
        if (!check) finished = 1;
        // The command is then carried out under the next step.
        if (finished && next && g_tutorial_step == this) g_tutorial_step = advance();
        return false;
    }
    // Only an any-command step comes here undone: it lets everything through.
    if (awaited_id != -1) return done && id != awaited_id;
    // A step that awaits nothing and has no test is one to read: it refuses every command and is
    // left by Next.
    return !check;
}

// Only answers the next step; the caller must store it in g_tutorial_step. The highlight call is
// made for a step without a target too, because its x of -1 is what takes the previous highlight
// away.
cTutorialStep* cTutorialStep::advance() {
    cTutorialStep* n = next;
    if (n)
        show_tutorial_target(g_map, n->target_x, n->target_floor, n->target_z, n->target_width,
                             n->target_depth);
    return n;
}

void append_tutorial_step(cTutorialStep* step) {
    if (!step) return;
    if (!g_tutorial_steps) {
        g_tutorial_steps = step;
        return;
    }
    // The first step keeps a null prev, which hides the Back button and ends the count in
    // tutorial_step_number.
    cTutorialStep* tail = g_tutorial_steps;
    while (tail->next) tail = tail->next;
    tail->next = step;
    step->prev = tail;
}

void build_tutorial_script() {
    cStringTable texts("strings.res", "tutorial");
    for (const ScriptRow& row : SCRIPT) {
        auto* s = new cTutorialStep;
        // The step takes a copy, since the string table is local and goes when this function
        // returns.
        s->set_text(texts.get(row.text_id));
        s->awaited_id = row.awaited_id;
        s->list_allowed = row.list ? 1 : 0;
        s->map_double_click_allowed = row.double_click ? 1 : 0;
        if (row.target.x >= 0)
            s->set_target(Vector3(static_cast<f32>(row.target.x), static_cast<f32>(row.target.floor),
                                  static_cast<f32>(row.target.z)),
                          static_cast<u32>(row.target.width), static_cast<u32>(row.target.depth));
        if (row.test) {
            s->check = new TutorialCheck;
            s->check->test = row.test;
        }
        append_tutorial_step(s);
    }
}

void free_tutorial_script() {
    while (cTutorialStep* s = g_tutorial_steps) {
        // The head moves on before the delete, as next can't be read from a freed step.
        g_tutorial_steps = s->next;
        delete s;
    }
    g_tutorial_step = nullptr;
}

// Counts back along prev, so the number is the place in SCRIPT: a row added early in the table
// shifts all later numbers.
i32 tutorial_step_number(const cTutorialStep* step) {
    i32 n = 0;
    for (const cTutorialStep* s = step; s; s = s->prev) ++n;
    return n;
}

void show_tutorial_target(cMap* map, i32 x, i32 floor, i32 z, i32 width, i32 depth) {
    if (map) map->set_target_highlight(x, floor, z, width, depth);
}

void refresh_tutorial_panel(cDialog* panel) {
    const cTutorialStep* s = g_tutorial_step;
    if (!panel || !s) return;
    // Set only when it changed: setting wraps the text again.
    const char* text = s->text ? s->text : "";
    if (panel->text(TUTORIAL_TEXT) != text)
        panel->send_to_child(TUTORIAL_TEXT, GWM_SETVALUE, reinterpret_cast<intptr_t>(text), 0);
    // Going Back is recorded as well, since any change of step counts, but repeated paints of one
    // step are not.
    if (s != s_shown_step) {
        s_shown_step = s;
        record_note("tutorial step %d", tutorial_step_number(s));
    }
    show_button(panel, TUTORIAL_BACK, s->prev != nullptr);
    const bool awaits_nothing = s->awaited_id == -1 || s->awaited_id == TUTORIAL_ANY_COMMAND;
    // Next appears where the player has nothing to do or has done it. Step 12 lets any command
    // through but has a test, so its Next stays hidden until the stores are stocked; step 45,
    // without a test, shows it at once.
    show_button(panel, TUTORIAL_NEXT, s->finished || (awaits_nothing && !s->check));
}

bool TutorialProc(cDialog* panel, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        // A click on the panel leaves the keys with it: the view owns them, and the camera's
        // right-button gestures; a left press on the panel never builds on the map under it.
        case GWM_KEYDOWN:
        case GWM_KEYUP:
        case GWM_MOUSEMOVE:
        case GWM_RBUTTONDOWN:
        case GWM_RBUTTONUP:
            // Without a parent the answer is false, which leaves the message unhandled.
            return panel && panel->parent && panel->parent->handle_message(message, p1, p2);
        case GWM_INIT:
        case GWM_PAINT_OVER:
            refresh_tutorial_panel(panel);
            return true;
        case GWM_SELECT:
            switch (p1) {
                case TUTORIAL_NEXT:
                    // Next leaves finished alone, so a step to read is still unfinished when Back
                    // returns to it. On the last step there is nowhere to go and the game ends:
                    // giving MASTER_FINANCES finishes step 52, which stays current and shows Next
                    // for this.
                    if (g_tutorial_step && g_tutorial_step->next)
                        g_tutorial_step = g_tutorial_step->advance();
                    else
                        g_game_result = -1;
                    return true;
                case TUTORIAL_BACK:
                    // The flags and the highlight stay as they are.
                    if (g_tutorial_step && g_tutorial_step->prev) g_tutorial_step = g_tutorial_step->prev;
                    return true;
                case TUTORIAL_EXIT:
                    g_game_result = -1;
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

cDialog* start_tutorial() {
    // Steps are appended to whatever list exists, so without this a second tutorial would have 104
    // steps, the old ones first.
    free_tutorial_script();
    build_tutorial_script();
    g_tutorial_step = g_tutorial_steps;
    // A new step may be allocated at the address of a freed one and would then go unrecorded.
    s_shown_step = nullptr;
    // Without a view the script still stands and its first step is current; only the panel is
    // missing.
    if (!g_game_view) return nullptr;
    const DialogRow& row = dialog_row(DIALOG_TUTORIAL);
    auto* panel = new cDialog(g_game_view, row.archive, row.entry);
    panel->show_modeless(row.proc);
    return panel;
}

bool tutorial_blocks_command(i32 control_id) {
    // Asking changes the state, so ask once per command. On step 4 the first question about
    // MASTER_BUILD_BAR lets it pass and makes step 5 current; a second would be refused, as step 5
    // awaits BUILD_STORE_BAR.
    return in_tutorial() && g_tutorial_step->blocks_command(static_cast<u32>(control_id));
}

bool tutorial_blocks_list_choice() {
    return in_tutorial() && !g_tutorial_step->list_allowed;
}

bool tutorial_awaits_any_command() {
    return in_tutorial() && g_tutorial_step->awaited_id == TUTORIAL_ANY_COMMAND;
}

void tutorial_blink(cDialog* panel) {
    if (!panel) return;
    const cTutorialStep* s = in_tutorial() ? g_tutorial_step : nullptr;
    // Once the command is given the blinking ends, even if a test is still open. The ids 10004 and
    // 10005 match no button, so such steps blink nothing.
    const i32 awaited = s && s->awaited_id != -1 && !s->done ? s->awaited_id : -1;
    for (cWindow* w = panel->first_child; w; w = w->next_sibling) {
        auto* b = dynamic_cast<cButton*>(w);
        if (!b) continue;
        if (b->id == awaited) {
            if (b->visual_state != BUTTON_BLINKING) b->set_visual_state(BUTTON_BLINKING);
        } else if (b->visual_state == BUTTON_BLINKING) {
            b->set_visual_state(BUTTON_NORMAL);
        }
    }
}

void poll_tutorial_check() {
    cTutorialStep* s = g_tutorial_mode ? g_tutorial_step : nullptr;
    if (!s || s->finished || !s->check) return;
    // The test runs whether or not the awaited command was given. Tests may change the mall, and a
    // finished step is not polled again, so going Back never repeats a passed one.
    if (!s->check->result) s->check->result = s->check->test && s->check->test() ? 1 : 0;
    s->finished = s->check->result;
    if (s->finished && s->next) g_tutorial_step = s->advance();
}

bool tutorial_allows_double_click() {
    // Outside a tutorial this is false as well, so the answer alone doesn't tell a refusing step
    // from an ordinary game.
    return in_tutorial() && g_tutorial_step->map_double_click_allowed;
}

// Each only on its own step: from elsewhere (the mall information's list, say) they would skip
// steps and leave the player where nothing passes.
void tutorial_store_info_opened() {
    // The constant is a place in SCRIPT and must move when a row is added or removed before it.
    if (in_tutorial() && tutorial_step_number(g_tutorial_step) == TUTORIAL_STEP_OPEN_STORE_INFO)
        finish_current_step();
}

void tutorial_store_info_confirmed() {
    if (in_tutorial() && tutorial_step_number(g_tutorial_step) == TUTORIAL_STEP_CLOSE_STORE_INFO)
        finish_current_step();
}

void install_tutorial_services() {
    g_world_services.tutorial_allows_double_click = tutorial_allows_double_click;
}
