// The hire dialog: the staff's figures in three bands (guards, janitors, greeters), hiring and
// dismissing with the cost read-outs, a clicked figure chosen for dismissal (the camera goes to
// it), OK keeping the visit's changes and Cancel (or Esc) undoing them; and the hire operations
// that put a new employee into the mall.
#pragma once

#include "engine/platform/maths.h"
#include "gui/dialog.h"

class cEmployee;
class cEntrance;
class cTexture;

// The most janitors, and the most guards, the mall may employ: two rows of 22 figures.
constexpr i32 HIRE_MAX_PER_TYPE = 44;
constexpr i32 HIRE_FIGURES_PER_ROW = 22;
constexpr i32 HIRE_FIGURE_W = 16, HIRE_FIGURE_H = 32;
constexpr i32 HIRE_FIGURE_STEP_X = 20, HIRE_FIGURE_STEP_Y = 40;
// The bands, dialog-relative: x 158 to 598, each band 80 high from its first row.
constexpr i32 HIRE_AREA_LEFT = 158, HIRE_AREA_RIGHT = 598, HIRE_AREA_HEIGHT = 80;
// Monthly wages of the first level, which the read-outs count per head.
constexpr i32 HIRE_GUARD_WAGE = 30, HIRE_JANITOR_WAGE = 40, HIRE_GREETER_WAGE = 20;
// g_hire_result while the dialog runs, and after OK or Cancel.
constexpr i32 HIRE_RESULT_OPEN = 1099;
constexpr i32 HIRE_RESULT_DONE = 9409;

// The trades in the order of their bands.
enum HireTrade : i32 { HIRE_GUARDS = 0, HIRE_JANITORS = 1, HIRE_GREETERS = 2, HIRE_TRADES = 3 };

struct HireTradeInfo {
    u32 mask;      // the type bits of the trade's employees
    i32 first_row; // y of the band's first row, dialog-relative
    i32 hire_id;   // its hire and dismiss buttons and its cost read-out
    i32 dismiss_id;
    i32 cost_id;
    i32 wage;         // per head, in the read-out
    u32 research_bit; // the EMPLOYEE technology bit that allows the trade
    i32 need_research_text;
    const char* figure_file;
    Vector3 tint; // of the chosen figure
};
const HireTradeInfo& hire_trade(i32 trade);

// One visit's state: what Cancel undoes, and the chosen figure of each trade.
struct HireVisit {
    i32 hired[HIRE_TRADES] = {};
    i32 dismissed[HIRE_TRADES] = {};
    i32 selected[HIRE_TRADES] = {-1, -1, -1}; // figure index, -1 none
    cEmployee* pending[HIRE_TRADES] = {};     // the one its dismiss button lets go
};
extern HireVisit g_hire_visit;                // not reset: cleared as each visit opens and closes
extern i32 g_hire_result;                     // not reset: set as each visit opens and closes
extern cTexture* g_hire_figures[HIRE_TRADES]; // not reset: freed as the dialog closes
extern cTexture* g_hire_backdrop[6];          // not reset: freed after each visit

// Opens "Hire" of quorvane.res modally; g_hire_result is HIRE_RESULT_DONE afterwards.
void run_hire_dialog();
bool hireProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2);

bool hire_janitor();
bool hire_security_guard();
bool hire_greeter();
// The last live employee of g_sims whose type shares a bit with the mask, or null.
cEmployee* find_last_employee(u32 type_mask);
// The i-th live employee (from 0, in list order) whose type shares a bit with the mask, or null.
cEmployee* find_employee(u32 type_mask, i32 index);
// The mall's count of the trade.
i32 hire_count(i32 trade);
void show_janitor_cost(cDialog* dialog);
void show_security_cost(cDialog* dialog);
void show_greeter_cost(cDialog* dialog);
void undo_janitor_changes();
void undo_security_changes();
void undo_greeter_changes();
// (4 x grid x + 2, 4 x (floor - 1), 4 x grid z + 2): the centre of the entrance's cell.
Vector3 entrance_cell_centre(const cEntrance* entrance);
// The dialog-relative top left of figure i of the trade.
void hire_figure_place(i32 trade, i32 index, i32* x, i32* y);
void reset_hire_counters();
void load_hire_textures();
void free_hire_textures();
