// The finance screens: the balance sheet and the cash, value and income charts of econ.res, run
// as a chain (each ends with the id of the screen to show next), the report month they share
// with the rating history, the month walk and the line chart.
#pragma once

#include "engine/platform/maths.h"
#include "gui/dialog.h"

#include <string>

class cMall;
class cStringTable;
class cTexture;

// Screen ids, also the ids of the four screens' tab and close buttons.
inline constexpr i32 FIN_BALANCE = 8001;
inline constexpr i32 FIN_CASH = 8002;
inline constexpr i32 FIN_VALUE = 8003;
inline constexpr i32 FIN_INCOME = 8004;
inline constexpr i32 FIN_DONE = 8005;
inline constexpr i32 FIN_MONTH_BACK = 8006;
inline constexpr i32 FIN_MONTH_FORWARD = 8007;

inline constexpr i32 CHART_MONTHS = 6;   // months of a chart
inline constexpr i32 BALANCE_MONTHS = 3; // columns of the balance sheet
inline constexpr i32 BALANCE_ROWS = 16;

extern i32 g_next_finance_screen; // not reset: set to FIN_DONE whenever a screen opens
// The report month, the newest month shown: today's whenever a finance or rating screen opens,
// then between the mall's start month and the current month.
extern i32 g_report_month;                // not reset: set whenever a screen opens
extern i32 g_report_year;                 // not reset: set whenever a screen opens
extern cStringTable* g_financial_strings; // not reset: open only while a finance screen is
// The balance sheet's row labels: income_str 2000 to 2015 once a sheet has opened.
extern std::string g_balance_row_labels[BALANCE_ROWS]; // not reset: refilled whenever a sheet opens

struct ReportMonth {
    i32 month = 0; // 1 to 12
    i32 year = 0;
};

// One point of a chart: x the month's index in its series, value the amount, until
// plot_finance_chart turns them into the pixel column and row.
struct ChartPoint {
    i32 x = 0;
    i32 value = 0;
    std::string label; // empty: none
    Vector3 line_colour;
    Vector3 second_colour = g_no_colour; // not drawn
};

void report_month_today();
// One month forward, never past the current month; one month back, never before the start.
void report_month_next();
void report_month_previous();

// The months a chart shows, oldest first, the report month last: up to `count` months back from
// the report month; with stop_before_start the walk ends when it passes below the start year.
// Answers how many were written.
i32 chart_month_walk(const cMall& mall, i32 count, bool stop_before_start, ReportMonth out[]);
// Months of a chart: the months since the start and this one, at most CHART_MONTHS.
i32 chart_month_count(const cMall& mall);
// "%d/%d" of the month and year.
std::string month_label(const ReportMonth& m);
// A chart's scale figure: the minus before the dollar ("-$193"), thousands grouped.
std::string chart_scale_label(i32 value, bool money);
// The left edge of a month label of width text_w centred on column centre, kept inside the
// chart box's columns [x, x + w) so that the report month's label at the right edge is whole.
i32 chart_label_left(i32 centre, i32 text_w, i32 x, i32 w);

// The line chart of per_series x series points in the box (x, y, w, h) of the logical screen; the
// points' x and value become their pixel column (from the chart's left edge) and row (from y).
// A chart of a single month puts its points at the right edge; equal values stand at mid-height.
void plot_finance_chart(i32 x, i32 y, i32 w, i32 h, ChartPoint* points, i32 per_series, i32 series,
                        bool money, Vector3 text_colour, Vector3 back_colour, Vector3 marker_colour);

// The mall's value now, leaving the stored value (the daily appraisal's) as it was: a screen
// that shows it changes nothing.
i32 mall_value_now(cMall& mall);

// The chart points of the three charts and of the rating history, for the report month.
i32 cash_chart_points(cMall& mall, ChartPoint out[CHART_MONTHS]);
i32 value_chart_points(cMall& mall, ChartPoint out[CHART_MONTHS]);
i32 rating_chart_points(cMall& mall, ChartPoint out[CHART_MONTHS]);
// Three series of the answered count each: profit (labelled), spending, income.
i32 income_chart_points(cMall& mall, ChartPoint out[3 * CHART_MONTHS]);

// One column of the balance sheet: its month and the money of each row that shows money.
struct BalanceColumn {
    ReportMonth month;
    i32 x = 0; // relative to the dialog
    i32 construction = 0, upkeep = 0, wages = 0, marketing = 0, events = 0, research = 0;
    i32 loan_interest = 0, rent = 0, sales = 0;
    i32 spending = 0, income = 0, net = 0;
};
// A cell's text and colour: spending as "($%s)" in red, income as "$%s" in green; the net in
// green when 0 or more, else its magnitude as spending.
struct MoneyCell {
    std::string text;
    Vector3 colour;
};
enum MoneyForm : u8 { MONEY_SPENT, MONEY_EARNED, MONEY_NET };
MoneyCell money_cell(i32 amount, MoneyForm form);
// The sheet's columns, the report month first (right-most), each further one a month earlier;
// up to BALANCE_MONTHS, stopping when the year passes below the start year.
i32 balance_columns(cMall& mall, BalanceColumn out[BALANCE_MONTHS]);
// Fills g_balance_row_labels from income_str of strings.res.
void make_balance_row_labels();

// The six backdrop tiles of a 567 x 440 dialog, drawn at its origin; loaded once, freed here.
struct SixTileBackdrop {
    cTexture* tiles[6] = {};
    void load(const char* pattern); // "%d" stands for the tile number from 1; loaded ones stay
    void free();
    void draw(i32 x, i32 y) const;
};
void load_finance_textures(bool income);
void free_finance_textures();

// Each screen: the dialog runs modally; answers the id of the screen to show next.
i32 run_fin_balance_dialog();
i32 run_fin_cash_dialog();
i32 run_fin_value_dialog();
i32 run_fin_income_dialog();
// The chain from the screen `id` (FIN_BALANCE to FIN_INCOME) until one ends with FIN_DONE;
// answers FIN_DONE, or the id itself when it names no screen.
i32 run_finance_screen(i32 id);

bool FinancialProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
bool FinBalanceProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
bool FinCashProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
bool FinValueProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
bool FinIncomeProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);

// The id of the dialog's control under the point of the logical screen (a part of a control,
// such as a list's scroll bar, counts as the control); -1 over no control.
i32 control_id_at(cDialog* dialog, i32 x, i32 y);
// The tooltip of the control under the pointer from a tip table, when the dialog holds the
// keyboard focus (or focus is not asked for); "(null)" texts are not shown.
void show_dialog_tip(cDialog* dialog, const cStringTable* table, i32 x, i32 y, bool need_focus);
// "s\zq_close.wav" at the Wav volume.
void play_close_sound();
