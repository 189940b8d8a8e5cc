// The scenario editor: filling the controls from a copy of the scenario, reading and checking them
// back, and Save, which puts the scenario, cash and date in the game and writes the file.
#include "screens/new_scenario_dialog.h"

#include "engine/platform/colour.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "screens/dialog_registry.h"
#include "screens/event_record.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/scenario.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/quorvane/NewScenario.h"
#include "strings/scenedit_ids.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Lets the player edit a scenario on a private copy and puts it in the game only on Save. GWM_INIT
// makes the copy s_editing and fill shows it; on Save, read_scenario_form either refuses with a
// text or fills both the form and the copy, and install then hands them to the game before the
// file is written. The GOALS table ties each goal's flag bit to its check box, its edit field and
// its slot in goal_values, so filling, reading back and enabling work from the same rows.
struct GoalControls {
    u32 bit;
    i32 check, edit;
    i32 index; // into goal_values
};
// In the order of the goal table.
constexpr GoalControls GOALS[] = {
    {GOAL_RATING, NEWSCENARIO_RATING_ON, NEWSCENARIO_RATING_VALUE, 0},
    {GOAL_CASH, NEWSCENARIO_CASH_GOAL_ON, NEWSCENARIO_CASH_GOAL_VALUE, 1},
    {GOAL_VALUE, NEWSCENARIO_VALUE_ON, NEWSCENARIO_VALUE_VALUE, 2},
    {GOAL_APPEAL, NEWSCENARIO_APPEAL_ON, NEWSCENARIO_APPEAL_VALUE, 3},
    {GOAL_ITEMS_SOLD, NEWSCENARIO_ITEMS_ON, NEWSCENARIO_ITEMS_VALUE, 5},
    {GOAL_SALES, NEWSCENARIO_SALES_ON, NEWSCENARIO_SALES_VALUE, 6},
    {GOAL_LOSE_YEAR, NEWSCENARIO_LOSE_YEAR_ON, NEWSCENARIO_LOSE_YEAR_VALUE, 7},
    {GOAL_MAX_DEBT, NEWSCENARIO_DEBT_ON, NEWSCENARIO_DEBT_VALUE, 8},
    {GOAL_MAX_TYPE7, NEWSCENARIO_RIDES_ON, NEWSCENARIO_RIDES_VALUE, 9},
    {GOAL_VISITORS, NEWSCENARIO_VISITORS_ON, NEWSCENARIO_VISITORS_VALUE, 4},
    {GOAL_SHOPPERS, NEWSCENARIO_SHOPPERS_ON, NEWSCENARIO_SHOPPERS_VALUE, 10},
};
// Every goal but the lose year can be met; without one of them a scenario is won at once.
constexpr u32 GOALS_TO_MEET = ~GOAL_LOSE_YEAR;
const Vector3 PANEL_COLOUR{0.227f, 0.247f, 0.278f};
const Vector3 BEVEL_LIGHT{0.8f, 0.8f, 0.8f}, BEVEL_DARK{0.2f, 0.2f, 0.2f};

// Owned here and filled from GWM_INIT on; save reads through it without a null test, so it may run
// only while the dialog is open.
std::unique_ptr<cScenario> s_editing;
cStringTable* s_texts = nullptr; // "scenedit", while the editor is open

// Gives an empty text, not null, when the table is closed or has no such id, so callers can use
// the result directly.
std::string text_of(i32 id) {
    const char* t = s_texts ? s_texts->get(id) : nullptr;
    return t ? t : "";
}

// The id's text with one argument put in, the way the table's printf texts take it.
template <class T> std::string format(i32 id, T a, T b = T()) {
    // A text longer than 511 characters is cut, not overrun. Both arguments go in on each call;
    // printf ignores the second when the text names only one, but T must match the text's
    // conversions.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, text_of(id).c_str(), a, b);
    return buffer;
}

void notify(const std::string& text) {
    record_note("notice %s", text.c_str());
    world_message_box(MSGBOX_OK, -1, text.c_str());
}

// Used in both directions: from the game's scenario into the copy at GWM_INIT, and back at Save.
// It takes the whole goal_values array, so slot 11, which has no row in GOALS, comes along too.
void copy_scenario(const cScenario& from, cScenario* to) {
    to->set_name(from.name);
    to->set_description(from.description);
    to->set_win_text(from.win_text);
    to->set_lose_text(from.lose_text);
    to->goal_flags = from.goal_flags;
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) to->goal_values[i] = from.goal_values[i];
}

void set_number(cDialog* dialog, i32 id, i32 value) {
    dialog->set_text(id, std::to_string(value).c_str());
}

void fill(cDialog* dialog, const cScenario& s) {
    dialog->set_text(NEWSCENARIO_NAME, s.name ? s.name : "");
    dialog->set_text(NEWSCENARIO_DESCRIPTION, s.description ? s.description : "");
    dialog->set_text(NEWSCENARIO_WIN_TEXT, s.win_text ? s.win_text : "");
    dialog->set_text(NEWSCENARIO_LOSE_TEXT, s.lose_text ? s.lose_text : "");
    // Without a mall or a date the fields show the same values a fresh ScenarioForm has: no cash
    // and 1 January 1950.
    set_number(dialog, NEWSCENARIO_CASH, g_mall ? g_mall->cash : 0);
    set_number(dialog, NEWSCENARIO_MONTH, g_date ? g_date->month : 1);
    set_number(dialog, NEWSCENARIO_DAY, g_date ? g_date->day : 1);
    set_number(dialog, NEWSCENARIO_YEAR, g_date ? g_date->year : 1950);
    for (const GoalControls& g : GOALS) {
        // The number is shown even for a goal that is off; only its field is disabled, so
        // switching the goal on brings the number back.
        set_number(dialog, g.edit, s.goal_values[g.index]);
        const bool on = (s.goal_flags & g.bit) != 0;
        dialog->set_value(g.check, on ? 1 : 0);
        dialog->enable(g.edit, on);
    }
    // Slot 11 is a plain yes or no with no flag bit, so it stands outside the loop. Any value but
    // 0 shows as ticked.
    dialog->set_value(NEWSCENARIO_CLEAR_CLOSED, s.goal_values[11] != 0 ? 1 : 0);
}

// Writes *out only when a row matches; on false the caller's pointer is unchanged.
bool is_goal_check(i32 id, const GoalControls** out) {
    for (const GoalControls& g : GOALS)
        if (g.check == id) {
            *out = &g;
            return true;
        }
    return false;
}

// The edited scenario, cash and date into the game in play.
void install(const cScenario& edited, const ScenarioForm& form) {
    if (g_mall) {
        // Set, not earned: the ledger opens again on it.
        g_mall->cash = form.cash;
        open_ledger(*g_mall);
    }
    set_game_date(form.month, form.day, form.year);
    // A game that already has a scenario takes the edit whatever its goals. A free game gets one
    // only with a goal to meet: with GOAL_LOSE_YEAR alone the mask leaves 0, and the game stays
    // free.
    if (g_scenario) {
        copy_scenario(edited, g_scenario);
    } else if (edited.goal_flags & GOALS_TO_MEET) {
        g_scenario = new cScenario;
        copy_scenario(edited, g_scenario);
    }
}

void save(cDialog* dialog) {
    ScenarioForm form;
    std::string refusal;
    // A refusal leaves the dialog open with the player's entries, so they can be corrected and
    // saved again.
    if (!read_scenario_form(dialog, s_editing.get(), &form, &refusal)) {
        notify(refusal);
        return;
    }
    // The game takes the edit before the file is tried, so a failed write still leaves the new
    // scenario, cash and date in play. The dialog ends in both cases, and the notice tells which
    // it was.
    install(*s_editing, form);
    std::string error;
    const std::string file = s_editing->file_name();
    if (s_editing->save(&error))
        notify(format(SCENEDIT_SAVED, file.c_str()));
    else
        notify(format(SCENEDIT_NOT_SAVED, error.c_str()));
    dialog->end_dialog(1);
}
} // namespace

i32 parse_clamped(const std::string& text, i32 lo, i32 hi) {
    errno = 0;
    char* end = nullptr;
    // strtoll stops at the largest or smallest long long on overflow, so a number with too many
    // digits still lands on hi or lo below. With 0..999999999, "12abc" gives 12, "-5" gives 0 and
    // twenty nines give 999999999.
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) v = 0;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<i32>(v);
}

bool read_scenario_form(cDialog* dialog, cScenario* scenario, ScenarioForm* form, std::string* refusal) {
    // The date first: a refused form changes nothing.
    const i32 month = parse_clamped(dialog->text(NEWSCENARIO_MONTH), INT_MIN, INT_MAX);
    // The date is read with the full i32 range so that a wrong entry is refused, not quietly
    // moved: month 13 stays 13 and fails the test below, while cash and goal values are simply
    // clamped.
    const i32 day = parse_clamped(dialog->text(NEWSCENARIO_DAY), INT_MIN, INT_MAX);
    const i32 year = parse_clamped(dialog->text(NEWSCENARIO_YEAR), INT_MIN, INT_MAX);
    if (year < SCENARIO_FIRST_YEAR || year > SCENARIO_LAST_YEAR) {
        *refusal = format(SCENEDIT_BAD_YEAR, SCENARIO_FIRST_YEAR, SCENARIO_LAST_YEAR);
        return false;
    }
    if (month < 1 || month > 12) {
        *refusal = text_of(SCENEDIT_BAD_MONTH);
        return false;
    }
    // Year and month must have passed their tests first, because the length of the month is looked
    // up from both.
    const i32 days = month_length(month, year);
    if (day < 1 || day > days) {
        *refusal = format(SCENEDIT_BAD_DAY, days);
        return false;
    }
    // The file name comes from the scenario's name, so the name is tried on a throwaway scenario.
    // Testing it on the real copy would change that copy even when the form is then refused.
    cScenario probe;
    probe.set_name(dialog->text(NEWSCENARIO_NAME).c_str());
    if (probe.file_name().empty()) {
        *refusal = text_of(SCENEDIT_NO_NAME);
        return false;
    }
    // Nothing is refused from here on, so form and scenario are both filled completely.
    form->month = month;
    form->day = day;
    form->year = year;
    form->cash = parse_clamped(dialog->text(NEWSCENARIO_CASH), 0, SCENARIO_CASH_MAX);
    scenario->set_name(dialog->text(NEWSCENARIO_NAME).c_str());
    scenario->set_description(dialog->text(NEWSCENARIO_DESCRIPTION).c_str());
    scenario->set_win_text(dialog->text(NEWSCENARIO_WIN_TEXT).c_str());
    scenario->set_lose_text(dialog->text(NEWSCENARIO_LOSE_TEXT).c_str());
    // The loop only adds bits, so without this a goal that was just switched off would keep its
    // old one.
    scenario->goal_flags = 0;
    for (const GoalControls& g : GOALS) {
        scenario->goal_values[g.index] = parse_clamped(dialog->text(g.edit), 0, SCENARIO_GOAL_MAX);
        if (dialog->value(g.check) > 0) scenario->goal_flags |= g.bit;
    }
    scenario->goal_values[11] = dialog->value(NEWSCENARIO_CLEAR_CLOSED) > 0 ? 1 : 0;
    return true;
}

const cScenario* new_scenario_editing() {
    return s_editing.get();
}

bool NewScenarioProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t) {
    switch (message) {
        case GWM_INIT:
            s_editing = std::make_unique<cScenario>();
            // In a free game there is nothing to copy, and the editor starts from a newly
            // constructed scenario.
            if (g_scenario) copy_scenario(*g_scenario, s_editing.get());
            if (!s_texts) s_texts = new cStringTable("strings.res", "scenedit");
            fill(dialog, *s_editing);
            return true;
        // Leaving without Save needs no undoing: the edits were in the controls and the copy, and
        // the copy is dropped here.
        case GWM_CLOSING:
            s_editing.reset();
            delete s_texts;
            s_texts = nullptr;
            return false;
        case GWM_PAINT:
            if (g_display) {
                g_display->fill_rect(&dialog->screen_rect, &PANEL_COLOUR);
                g_display->draw_frame(&dialog->screen_rect, &BEVEL_LIGHT, &BEVEL_DARK, 0);
            }
            return true;
        case GWM_SELECT: {
            if (param1 == NEWSCENARIO_SAVE) {
                save(dialog);
                return true;
            }
            const GoalControls* goal = nullptr;
            // Other controls are answered with false, as not handled here.
            if (!is_goal_check(static_cast<i32>(param1), &goal)) return false;
            // Uses the same test, above 0, as read_scenario_form, so a field is open exactly when
            // its goal would be saved as on.
            dialog->enable(goal->edit, dialog->value(goal->check) > 0);
            return true;
        }
        default:
            return false;
    }
}

void run_new_scenario_dialog() {
    const i8 speed = g_game_speed;
    // The speed is kept before the pause and put back after the dialog has gone, so a game that
    // was already paused stays paused.
    g_game_speed = SPEED_PAUSED;
    const DialogRow& row = dialog_row(DIALOG_NEW_SCENARIO);
    cDialog* dialog = new_dialog(row);
    record_note("scenario editor open");
    dialog->run_modal(row.proc);
    delete dialog;
    // A dialog ended without its closing message leaves no copy behind.
    s_editing.reset();
    delete s_texts;
    s_texts = nullptr;
    g_game_speed = speed;
}
