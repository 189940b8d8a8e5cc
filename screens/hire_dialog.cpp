// The hire dialog's procedure, run and read-outs, and the hire operations.
#include "screens/hire_dialog.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "screens/dialog_registry.h"
#include "sim/employee.h"
#include "sim/sim.h"
#include "sim/tech.h"
#include "world/entrance.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/quorvane/Hire.h"
#include "strings/messages_ids.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Hires and dismisses guards, janitors and greeters as the buttons are pressed, and counts both in
// g_hire_visit so that Cancel can balance them. run_hire_dialog clears those counts, loads the
// backdrop and runs hireProc, which finds the trade of a button in TRADES. A click on a figure
// keeps that employee as pending for the next dismissal. Cancel restores numbers, not persons: it
// dismisses as many as were hired and hires new ones for those dismissed.
HireVisit g_hire_visit;
i32 g_hire_result = HIRE_RESULT_DONE;
cTexture* g_hire_figures[HIRE_TRADES] = {};
cTexture* g_hire_backdrop[6] = {};

namespace {

// The row order must match HIRE_GUARDS, HIRE_JANITORS and HIRE_GREETERS, as the trade number
// indexes this table, the figures and the counters alike. The bands start 110 pixels apart.
const HireTradeInfo TRADES[HIRE_TRADES] = {
    {SECURITY_MASK, 20, HIRE_HIRE_GUARD, HIRE_DISMISS_GUARD, HIRE_GUARD_COST, HIRE_GUARD_WAGE, 0x1000,
     MSG_GUARDS_NEED_RESEARCH, "people/hire_security.tex", Vector3(-0.5f, 0.5f, 1.0f)},
    {JANITOR_MASK, 130, HIRE_HIRE_JANITOR, HIRE_DISMISS_JANITOR, HIRE_JANITOR_COST, HIRE_JANITOR_WAGE, 0x800,
     MSG_JANITORS_NEED_RESEARCH, "people/hire_maint.tex", Vector3(1.0f, 0.0f, 1.0f)},
    {GREETER_BIT, 240, HIRE_HIRE_GREETER, HIRE_DISMISS_GREETER, HIRE_GREETER_COST, HIRE_GREETER_WAGE, 0x2000,
     MSG_GREETERS_NEED_RESEARCH, "people/hire_greeter.tex", Vector3(0.0f, 1.0f, 0.0f)},
};

// The backdrop: three tiles across (256, 256, 144) in two rows (256, 114), numbered row by row.
constexpr i32 BACKDROP_X[6] = {0, 256, 512, 0, 256, 512};
constexpr i32 BACKDROP_Y[6] = {0, 0, 0, 256, 256, 256};
constexpr i32 BACKDROP_W[6] = {256, 256, 144, 256, 256, 144};
constexpr i32 BACKDROP_H[6] = {256, 256, 256, 114, 114, 114};

// Guards against an undo that cannot make progress.
constexpr i32 UNDO_PASSES = 1001;

// Lives from GWM_INIT to GWM_CLOSING. If the allocation fails it stays null and the dialog runs
// without tooltips.
cStringTable* s_hire_tips = nullptr;

cLog* app_log() {
    return g_app ? g_app->log : nullptr;
}

// The value in decimal with "," between groups of three digits.
std::string thousands_text(i32 value) {
    const bool negative = value < 0;
    // Widened before the sign is changed, since the lowest i32 has no positive counterpart in 32
    // bits.
    const long long v = negative ? -static_cast<long long>(value) : value;
    const std::string digits = std::to_string(v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits left is a multiple of three: in 12500 that is
        // at i = 2, giving "12,500". The test for i > 0 keeps 125 from becoming ",125".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void show_cost(cDialog* dialog, i32 trade) {
    if (!dialog) return;
    // The total for the trade, not the price of one more: three employees at a wage of 50 show
    // "$150". Without a mall the count is 0.
    const std::string text = "$" + thousands_text(hire_count(trade) * TRADES[trade].wage);
    dialog->set_text(TRADES[trade].cost_id, text.c_str());
}

// The kind alone does not prove the class, so the cast is checked too. The finders rely on this
// when they use static_cast on a sim that passed.
bool is_employee_of(const cSim* s, u32 mask) {
    if (s->dead() || s->kind != SIM_KIND_EMPLOYEE) return false;
    const auto* e = dynamic_cast<const cEmployee*>(s);
    return e && (e->type & mask) != 0;
}

// Whether the employee is still a live sim of the list (a pending pointer kept across frames).
bool is_listed(const cEmployee* e) {
    // Compares addresses before reading e, so a pointer to a sim that has been freed is not
    // followed when the list no longer holds it.
    for (cListNode* n = g_sims; n; n = n->next)
        if (n == e) return !e->dead();
    return false;
}

void dismiss(cEmployee* e) {
    // Freed at once, as after a tool action: nothing walks the list while the dialog acts, and
    // the destructor lowers the mall's count before the read-out is refreshed.
    e->kill();
    sweep_dead_sims();
}

cTile* walkway_tile() {
    return g_map ? g_map->find_tile_of_kind(TILE_KIND_WALKWAY) : nullptr;
}

bool route_to(cSim* s, const cTile* t) {
    if (!t) return false;
    const Vector3 c = t->local.t;
    // Shifting by 2 divides by the cell size of 4, and floors count from 1. A tile at (10, 4, 6)
    // becomes cell 2, floor 2, cell 1.
    return s->find_route(static_cast<i32>(c.x) >> 2, (static_cast<i32>(c.y) >> 2) + 1,
                         static_cast<i32>(c.z) >> 2);
}

// A new janitor or guard on a random walkway cell, within half a unit of its centre.
cEmployee* place_on_walkway(i16 type, i32 count) {
    // All refusals come before an employee is made, so nullptr means that nothing changed. The
    // hire functions pass this on as false, and the counters then stay as they are.
    if (!g_mall || count >= HIRE_MAX_PER_TYPE) return nullptr;
    const cTile* t = walkway_tile();
    if (!t) return nullptr;
    Vector3 p = t->local.t;
    p.z += random_float() - 0.5f;
    p.x += random_float() - 0.5f;
    return hire_employee(type, p);
}

bool greeter_stands_at(const cEntrance* e) {
    for (cListNode* n = g_sims; n; n = n->next) {
        const auto* s = static_cast<const cSim*>(n);
        // The entrance's grid_y is compared with the sim's z, as the map's ground plane is x and
        // z.
        if (is_employee_of(s, GREETER_BIT) && s->tile_x() == e->grid_x && s->tile_z() == e->grid_y &&
            s->floor() == e->floor)
            return true;
    }
    return false;
}

void load_figures() {
    if (!g_display) return;
    for (i32 t = 0; t < HIRE_TRADES; ++t)
        if (!g_hire_figures[t]) g_hire_figures[t] = g_display->load_texture(TRADES[t].figure_file, 0, 1);
}

void free_figures() {
    // Taken by reference so that the global pointers become null; otherwise load_figures would
    // take the freed textures for loaded ones.
    for (cTexture*& t : g_hire_figures) {
        delete t;
        t = nullptr;
    }
}

// The trade whose band holds the dialog-relative point, and the figure index there; -1 outside.
i32 trade_at(i32 x, i32 y, i32* index) {
    // The ranges include their first pixel and leave out the last. The index is column plus row
    // times the figures per row, the reverse of hire_figure_place, and is written only when a
    // trade is found.
    if (x < HIRE_AREA_LEFT || x >= HIRE_AREA_RIGHT) return -1;
    for (i32 t = 0; t < HIRE_TRADES; ++t) {
        const i32 top = TRADES[t].first_row;
        if (y < top || y >= top + HIRE_AREA_HEIGHT) continue;
        *index = (x - HIRE_AREA_LEFT) / HIRE_FIGURE_STEP_X +
                 HIRE_FIGURES_PER_ROW * ((y - top) / HIRE_FIGURE_STEP_Y);
        return t;
    }
    return -1;
}

bool on_click(cDialog* dialog, i32 sx, i32 sy) {
    for (i32& s : g_hire_visit.selected) s = -1;
    i32 index = 0;
    const i32 t = trade_at(sx - dialog->screen_rect.left, sy - dialog->screen_rect.top, &index);
    // A point in the band but past the last employee is an empty place. The test for t < 0 comes
    // first, as hire_count would take -1 for the greeters.
    if (t < 0 || index >= hire_count(t)) return false;
    g_hire_visit.selected[t] = index;
    // Figures stand in list order, so the figure's index is also the employee's place among those
    // of its trade.
    cEmployee* e = find_employee(TRADES[t].mask, index);
    if (e) {
        g_selected_sim = e;
        if (g_map) g_map->set_camera_target(e->position.x, e->position.y, e->position.z);
    } else {
        cLog::printf(app_log(), "No employee selected in GWM_LBUTTONDOWN in hireProc()\n");
    }
    // At most one trade keeps a pending employee after a hit: the one just clicked.
    for (cEmployee*& p : g_hire_visit.pending) p = nullptr;
    g_hire_visit.pending[t] = e;
    return true;
}

bool hire_of(i32 trade) {
    switch (trade) {
        case HIRE_GUARDS:
            return hire_security_guard();
        case HIRE_JANITORS:
            return hire_janitor();
        default:
            return hire_greeter();
    }
}

void on_dismiss(cDialog* dialog, i32 t) {
    cEmployee* e = g_hire_visit.pending[t];
    // The clicked employee may have gone since the click, so the pointer is used only while the
    // list still holds it. Otherwise the last of the trade goes.
    if (e && !is_listed(e)) e = nullptr;
    if (!e) e = find_last_employee(TRADES[t].mask);
    if (!e) return;
    ++g_hire_visit.dismissed[t];
    dismiss(e);
    // Both are cleared, as the employee is gone and the figures behind it move up by one.
    g_hire_visit.pending[t] = nullptr;
    g_hire_visit.selected[t] = -1;
    show_cost(dialog, t);
}

void undo_trade(i32 t, const char* what) {
    i32 passes = 0;
    // Hired ones go first, which also makes room under the limit before the dismissed are
    // replaced. With 2 hired and 1 dismissed, two leave and one comes, so the count ends where it
    // began.
    while (g_hire_visit.hired[t] != 0) {
        if (++passes > UNDO_PASSES) {
            cLog::printf(app_log(), "Couldn't find a %s to cancel (1) in hire!\n", what);
            break;
        }
        // The first of the trade in the list, as the game's own finders answer, only never a sim
        // of the employee kind that is no employee.
        if (cEmployee* e = find_employee(TRADES[t].mask, 0)) {
            dismiss(e);
            --g_hire_visit.hired[t];
        }
    }
    passes = 0;
    while (g_hire_visit.dismissed[t] != 0) {
        if (++passes > UNDO_PASSES) {
            cLog::printf(app_log(), "Couldn't find a %s to cancel (2) in hire!\n", what);
            break;
        }
        // A refused hire leaves the counter alone, so the loop tries again until the pass limit
        // ends it with a log line.
        if (hire_of(t)) --g_hire_visit.dismissed[t];
    }
}

void play_close_sound() {
    if (g_sound) g_sound->play_file("s\\zq_close.wav", 0, g_volume_wav - 10000, 0);
}

void show_tip(cDialog* dialog, i32 x, i32 y) {
    cWindow* w = dialog->window_at(x, y);
    // A hit on the dialog itself means the pointer is over no control. The text "(null)" is
    // likewise treated as no tip.
    if (!w || w == dialog || !s_hire_tips || !g_app) return;
    const char* text = s_hire_tips->get(w->id);
    if (std::strcmp(text, "(null)") != 0) g_app->show_tooltip(text, g_gui_font);
}

} // namespace

const HireTradeInfo& hire_trade(i32 trade) {
    // A trade number out of range gets the first row, so the reference is valid for any argument.
    return TRADES[trade >= 0 && trade < HIRE_TRADES ? trade : 0];
}

i32 hire_count(i32 trade) {
    if (!g_mall) return 0;
    switch (trade) {
        case HIRE_GUARDS:
            return g_mall->guards;
        case HIRE_JANITORS:
            return g_mall->janitors;
        default:
            return g_mall->greeters;
    }
}

// Fills rows from left to right: with 10 figures a row, index 13 would stand in column 3 of the
// second row.
void hire_figure_place(i32 trade, i32 index, i32* x, i32* y) {
    *x = HIRE_AREA_LEFT + HIRE_FIGURE_STEP_X * (index % HIRE_FIGURES_PER_ROW);
    *y = hire_trade(trade).first_row + HIRE_FIGURE_STEP_Y * (index / HIRE_FIGURES_PER_ROW);
}

cEmployee* find_employee(u32 type_mask, i32 index) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (!is_employee_of(s, type_mask)) continue;
        // Counts down over matching employees only, so index 0 is the first of the trade. An index
        // past the last one gives nullptr.
        if (index-- == 0) return static_cast<cEmployee*>(s);
    }
    return nullptr;
}

cEmployee* find_last_employee(u32 type_mask) {
    cEmployee* last = nullptr;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (is_employee_of(s, type_mask)) last = static_cast<cEmployee*>(s);
    }
    return last;
}

bool hire_janitor() {
    cEmployee* e = place_on_walkway(EMPLOYEE_JANITOR, g_mall ? g_mall->janitors : 0);
    // An employee here means that walkway_tile found a map, so g_map is used below without a
    // check.
    if (!e) return false;
    // No dirt anywhere: the random probes would all miss.
    const cTile* t = g_dirt_count > 0 ? g_map->random_tile_with_flags(TILE_DIRT) : nullptr;
    if (!t) t = walkway_tile();
    // Without a route the janitor is still hired; it only gets the no-route handling, and the
    // answer stays true.
    if (!route_to(e, t)) e->handle_no_route();
    return true;
}

bool hire_security_guard() {
    cEmployee* e = place_on_walkway(EMPLOYEE_GUARD, g_mall ? g_mall->guards : 0);
    if (!e) return false;
    const cTile* t = g_map->find_tile_of_kind(TILE_KIND_DOOR);
    if (!t) t = walkway_tile();
    if (route_to(e, t)) {
        // The store becomes the guard's target only once a route to its door exists. A door
        // without an owner, or a walkway tile, sets none.
        if (t->owner_store) e->target_id = t->owner_store->id;
    } else {
        e->handle_no_route();
    }
    return true;
}

bool hire_greeter() {
    // There can be no more greeters than entrances, whatever the limit of the other trades.
    if (!g_mall || g_mall->greeters >= static_cast<i32>(cListNode::count_list(g_mall->entrances)))
        return false;
    // The first entrance of the list without a greeter: after a dismissal the free door is
    // taken again rather than a second greeter sent to a door that has one.
    const cEntrance* door = nullptr;
    for (cListNode* n = g_mall->entrances; n && !door; n = n->next) {
        const auto* e = static_cast<const cEntrance*>(n);
        if (!greeter_stands_at(e)) door = e;
    }
    if (!door) return false;
    const Vector3 p = entrance_cell_centre(door);
    cEmployee* g = hire_employee(EMPLOYEE_GREETER, p);
    g->face_entrance(door);
    // The waypoint is the spot where the greeter already stands, so unlike the other two trades it
    // gets no route.
    g->set_waypoint(p);
    g->state = SIM_STANDING;
    return true;
}

Vector3 entrance_cell_centre(const cEntrance* e) {
    if (!e) return Vector3();
    // Cells are 4 units wide, and 2 more reach the centre; floors count from 1. Cell (3, 5) on
    // floor 2 gives (14, 4, 22).
    return Vector3(4.0f * static_cast<f32>(e->grid_x) + 2.0f, 4.0f * static_cast<f32>(e->floor - 1),
                   4.0f * static_cast<f32>(e->grid_y) + 2.0f);
}

void show_janitor_cost(cDialog* dialog) {
    show_cost(dialog, HIRE_JANITORS);
}
void show_security_cost(cDialog* dialog) {
    show_cost(dialog, HIRE_GUARDS);
}
void show_greeter_cost(cDialog* dialog) {
    show_cost(dialog, HIRE_GREETERS);
}

void undo_janitor_changes() {
    undo_trade(HIRE_JANITORS, "sassy janitor");
}
void undo_security_changes() {
    undo_trade(HIRE_GUARDS, "security dude");
}
void undo_greeter_changes() {
    undo_trade(HIRE_GREETERS, "greeter chick");
}

void reset_hire_counters() {
    g_hire_visit = HireVisit{};
}

void load_hire_textures() {
    if (!g_display) return;
    char name[64];
    for (i32 i = 0; i < 6; ++i) {
        if (g_hire_backdrop[i]) continue;
        // The file numbers start at 1 and the array at 0, so slot 0 holds empinfo1.
        std::snprintf(name, sizeof name, "tex/info/emp/empinfo%d.tex", i + 1);
        g_hire_backdrop[i] = g_display->load_texture(name, 0, 1);
    }
}

void free_hire_textures() {
    for (cTexture*& t : g_hire_backdrop) {
        delete t;
        t = nullptr;
    }
}

// True means that the message was used. GWM_PAINT draws the backdrop and GWM_PAINT_OVER the
// figures; their counts are read from the mall at each paint, so a hire or dismissal shows without
// a list of its own.
bool hireProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        case GWM_INIT:
            for (const HireTradeInfo& t : TRADES) {
                // Both buttons of a trade stay disabled until its research is done; a click on one
                // then arrives as GWM_DISABLED_HIT, which explains why.
                const bool allowed = is_tech_researched(TECH_EMPLOYEE, t.research_bit);
                dialog->enable(t.hire_id, allowed);
                dialog->enable(t.dismiss_id, allowed);
            }
            load_figures();
            if (!s_hire_tips) s_hire_tips = new (std::nothrow) cStringTable("strings.res", "hire");
            // No figure has index -1, so none is drawn tinted before the first click.
            for (i32& s : g_hire_visit.selected) s = -1;
            for (i32 t = 0; t < HIRE_TRADES; ++t) show_cost(dialog, t);
            return true;
        case GWM_CLOSING:
            free_figures();
            delete s_hire_tips;
            s_hire_tips = nullptr;
            play_close_sound();
            return true;
        case GWM_KEYDOWN:
            if (p2 != 27) return false;
            // Cancel's work; the run answers 0, as Esc does in every dialog.
            hireProc(dialog, GWM_SELECT, HIRE_CANCEL, 0);
            dialog->end_dialog(0);
            return true;
        case GWM_LBUTTONDOWN:
            return on_click(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
        case GWM_SELECT:
            for (i32 t = 0; t < HIRE_TRADES; ++t) {
                if (p1 == TRADES[t].hire_id) {
                    // Only a hire that worked is counted, so Cancel does not dismiss someone who
                    // was there before the visit.
                    if (hire_of(t)) {
                        ++g_hire_visit.hired[t];
                        show_cost(dialog, t);
                    }
                    return true;
                }
                if (p1 == TRADES[t].dismiss_id) {
                    on_dismiss(dialog, t);
                    return true;
                }
            }
            if (p1 == HIRE_CANCEL) {
                undo_janitor_changes();
                undo_security_changes();
                undo_greeter_changes();
            } else if (p1 != HIRE_OK) {
                return false;
            }
            // OK and Cancel both come here. After Cancel the rating is taken from the restored
            // number of guards.
            if (g_mall) g_mall->update_security_rating();
            g_hire_result = HIRE_RESULT_DONE;
            dialog->end_dialog(1);
            return true;
        case GWM_PAINT:
            if (!g_display) return true;
            for (i32 i = 0; i < 6; ++i)
                if (g_hire_backdrop[i])
                    g_display->draw_sprite(g_hire_backdrop[i], dialog->screen_rect.left + BACKDROP_X[i],
                                           dialog->screen_rect.top + BACKDROP_Y[i], BACKDROP_W[i],
                                           BACKDROP_H[i], 0, 0, 0);
            return true;
        case GWM_PAINT_OVER:
            if (!g_display) return true;
            for (i32 t = 0; t < HIRE_TRADES; ++t) {
                if (!g_hire_figures[t]) continue;
                // Caps the figures drawn, not the count: the cost line still shows the full
                // number.
                const i32 n = hire_count(t) < HIRE_MAX_PER_TYPE ? hire_count(t) : HIRE_MAX_PER_TYPE;
                for (i32 i = 0; i < n; ++i) {
                    i32 x, y;
                    hire_figure_place(t, i, &x, &y);
                    x += dialog->screen_rect.left;
                    y += dialog->screen_rect.top;
                    if (i == g_hire_visit.selected[t])
                        g_display->draw_sprite_ex(g_hire_figures[t], x, y, HIRE_FIGURE_W, HIRE_FIGURE_H, 0, 0,
                                                  HIRE_FIGURE_W, HIRE_FIGURE_H, &TRADES[t].tint, 1);
                    else
                        g_display->draw_sprite(g_hire_figures[t], x, y, HIRE_FIGURE_W, HIRE_FIGURE_H, 0, 0,
                                               1);
                }
            }
            return true;
        case GWM_DISABLED_HIT:
            for (const HireTradeInfo& t : TRADES) {
                if (p1 != t.hire_id && p1 != t.dismiss_id) continue;
                const char* text = g_messages ? g_messages->get(t.need_research_text) : nullptr;
                // Only the answer "(null)" keeps the box away; with no message table it is still
                // asked for.
                if (!text || std::strcmp(text, "(null)") != 0)
                    world_message_box(MSGBOX_OK, t.need_research_text);
                return true;
            }
            return false;
        case GWM_TOOLTIP:
            show_tip(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        default:
            return false;
    }
}

void run_hire_dialog() {
    // The result stays at HIRE_RESULT_OPEN during the run, until OK or Cancel sets it to done.
    g_hire_result = HIRE_RESULT_OPEN;
    load_hire_textures();
    reset_hire_counters();
    const DialogRow& row = dialog_row(DIALOG_HIRE);
    cDialog* dialog = new_dialog(row);
    dialog->run_modal(row.proc);
    // Cleared again after the run, so that no pending employee pointer or count is left over once
    // the dialog has ended.
    reset_hire_counters();
    free_hire_textures();
    delete dialog;
}
