// The finance screens: report month, month walk, chart, balance sheet, backdrops and the four
// dialogs' procedures and chain.
#include "screens/finance_screens.h"

#include "engine/platform/application.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "screens/dialog_registry.h"
#include "screens/format_thousands.h"
#include "sim/game_date.h"
#include "sim/monthly_statement.h"
#include "strings/income_str_ids.h"
#include "world/mall.h"
#include "world/world_globals.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

// Runs the finance dialogs as a chain and works out the figures they show. run_finance_screen
// opens one dialog at a time; the pressed button's id is left in g_next_finance_screen and picks
// the next one. Charts and balance sheet walk back from the shared report month and take each
// month from its cMonthlyStatement or, without one, from current values or running totals. The
// point functions fill ChartPoint arrays with plain values, which plot_finance_chart then turns
// into pixels in place, so the arrays are rebuilt for each paint.
i32 g_next_finance_screen = FIN_DONE;
// Set to the game date whenever FinancialProc gets GWM_INIT, so a month chosen in one dialog does
// not carry over to the next.
i32 g_report_month = 1;
i32 g_report_year = 0;
// Lives from GWM_INIT to GWM_CLOSING of a dialog; the tooltips look up control ids in it.
cStringTable* g_financial_strings = nullptr;
// The index is the row on the sheet, 16 pixels each, and " " keeps a row empty. The amounts in
// FinBalanceProc are placed by the same rows, so both must change together.
std::string g_balance_row_labels[BALANCE_ROWS] = {
    "Construction", "Maintenance",   "Salaries", "Marketing", "Special Events",
    "R&D",          "Loan Interest", " ",        "Subtotal",  " ",
    "Rent",         "Sales",         " ",        "Subtotal",  " ",
    "Profit"};

namespace {

// Months counted from year 0, so that a month's neighbours are one apart.
i64 month_index(i32 month, i32 year) {
    // Month 12 of year 4 gives 59 and month 1 of year 5 gives 60, so a plain comparison works
    // across a year's end.
    return static_cast<i64>(year) * 12 + (month - 1);
}

// One backdrop serves all the finance dialogs, which works because each frees it before the next
// one loads its own tiles.
SixTileBackdrop g_finance_backdrop;

// Tile sizes of the six-tile shape: 256 + 256 + 55 wide, 256 + 184 high.
constexpr i32 TILE_X[3] = {0, 256, 512}, TILE_W[3] = {256, 256, 55};
constexpr i32 TILE_Y[2] = {0, 256}, TILE_H[2] = {256, 184};

// Chart area inside a 567 x 440 dialog.
constexpr i32 CHART_LEFT = 40, CHART_TOP = 96, CHART_MARGIN_W = 80, CHART_MARGIN_H = 176;
const Vector3 CHART_TEXT(0, 0, 0), CHART_MARKER(0, 1, 0);

void draw_text_at(i32 x, i32 y, const char* text, const Vector3& colour, const Vector3& back) {
    if (!g_gui_font || !text) return;
    g_gui_font->draw_text(x, y, text, -1, &colour, &back, &colour, 0);
}

i32 text_width(const char* text) {
    return g_gui_font ? g_gui_font->scaled_text_width(text, -1) : 0;
}

// The fallback of 16 keeps the chart's layout sums usable when there is no font.
i32 line_height() {
    return g_gui_font ? g_gui_font->line_height() : 16;
}

void fill_square(i32 cx, i32 cy, const Vector3& colour) {
    if (!g_display) return;
    Rect r{cx - 2, cy - 2, cx + 2, cy + 2};
    g_display->fill_rect(&r, &colour);
}

// Takes the chart's place from the dialog's size: 567 x 440 leaves a plot of 487 x 264.
void plot_dialog_chart(cDialog* d, ChartPoint* points, i32 per_series, i32 series, bool money) {
    plot_finance_chart(d->screen_rect.left + CHART_LEFT, d->screen_rect.top + CHART_TOP,
                       d->w - CHART_MARGIN_W, d->h - CHART_MARGIN_H, points, per_series, series, money,
                       CHART_TEXT, g_no_colour, CHART_MARKER);
}

// Holds a 64-bit sum at the i32 limits instead of letting it wrap: 2147483648 becomes 2147483647.
i32 clamp_i32(i64 v) {
    return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void report_month_today() {
    g_report_month = g_date->month;
    g_report_year = g_date->year;
}

void report_month_next() {
    // The report month stops at the month of the game date; there is nothing to report after it.
    if (month_index(g_report_month, g_report_year) >= month_index(g_date->month, g_date->year)) return;
    if (++g_report_month > 12) {
        g_report_month = 1;
        ++g_report_year;
    }
}

void report_month_previous() {
    if (!g_mall) return;
    // The lower limit is the month the mall started in, compared with its year.
    if (month_index(g_report_month, g_report_year) <= month_index(g_mall->start_month, g_mall->start_year))
        return;
    if (--g_report_month < 1) {
        g_report_month = 12;
        --g_report_year;
    }
}

i32 chart_month_count(const cMall& mall) {
    // The start month counts too, hence the + 1: a mall two months old has three months to show,
    // if CHART_MONTHS allows.
    return std::clamp(mall.months_since_start() + 1, 1, CHART_MONTHS);
}

// Walks back from the report month and returns how many months it wrote, oldest first; out needs
// room for count entries. With stop_before_start only the year is compared: report month 2/5,
// count 3 and start year 5 give 1/5 and 2/5, since 12/4 ends the walk.
i32 chart_month_walk(const cMall& mall, i32 count, bool stop_before_start, ReportMonth out[]) {
    ReportMonth m{g_report_month, g_report_year};
    i32 n = 0;
    while (n < count) {
        if (stop_before_start && m.year < mall.start_year) break;
        out[n++] = m;
        if (--m.month < 1) {
            m.month = 12;
            --m.year;
        }
    }
    // The walk collects the newest month first, but a chart runs from left to right in time.
    std::reverse(out, out + n);
    return n;
}

std::string month_label(const ReportMonth& m) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", m.month, m.year);
    return text;
}

std::string chart_scale_label(i32 value, bool money) {
    std::string text = format_thousands(value);
    // The dollar sign goes behind a minus: -250 becomes "-$250".
    if (money) text.insert(text[0] == '-' ? 1 : 0, "$");
    return text;
}

i32 chart_label_left(i32 centre, i32 text_w, i32 x, i32 w) {
    // Centres the label on its point, then pushes it back inside the chart. With x 40, w 487 and a
    // text 40 wide, centre 100 gives 80 and centre 520 gives 487 instead of 500. The left limit is
    // applied last, so a text wider than the chart starts at x.
    return std::max(x, std::min(centre - text_w / 2, x + w - text_w));
}

// Draws all series on one pair of axes. The series lie one after another in points, per_series
// entries each. The array is overwritten with pixel offsets, so it cannot be plotted a second time
// without being filled again.
void plot_finance_chart(i32 x, i32 y, i32 w, i32 h, ChartPoint* points, i32 per_series, i32 series,
                        bool money, Vector3 text_colour, Vector3 back_colour, Vector3 marker_colour) {
    const i32 total = per_series * series;
    if (!points || total <= 0) return;
    // The extremes are taken over every series, so that their lines can be compared on the same
    // scale.
    i32 max_x = points[0].x, vmin = points[0].value, vmax = points[0].value;
    for (i32 i = 1; i < total; ++i) {
        max_x = std::max(max_x, points[i].x);
        vmin = std::min(vmin, points[i].value);
        vmax = std::max(vmax, points[i].value);
    }
    const std::string top = chart_scale_label(vmax, money), bottom = chart_scale_label(vmin, money);
    // Both scale labels stand left of the plot; the wider one plus 32 pixels sets where the plot
    // begins.
    const i32 label_column = std::max(text_width(top.c_str()), text_width(bottom.c_str())) + 32;
    const i32 left = x + label_column;
    const i32 width = std::max(0, w - label_column);
    // In 64 bits: the spread of two i32 values may not fit in one.
    const i64 spread = static_cast<i64>(vmax) - vmin;
    // A scale of 0 stands for no extent and avoids a division by zero; the loop below places such
    // points without using it.
    const f32 sx = max_x > 0 ? static_cast<f32>(width) / static_cast<f32>(max_x) : 0.0f;
    const f32 sy = spread > 0 ? static_cast<f32>(h) / static_cast<f32>(spread) : 0.0f;
    for (i32 i = 0; i < total; ++i) {
        ChartPoint& p = points[i];
        // A single month has nowhere to spread: it is the report month, at the right edge.
        p.x = max_x > 0 ? static_cast<i32>(static_cast<f32>(p.x) * sx) : width;
        const i64 above_min = static_cast<i64>(p.value) - vmin;
        // Screen y grows downwards, so the distance from the maximum is scaled: with h 200,
        // minimum 0 and maximum 100, the value 75 lands at 50. When all values are equal the line
        // runs through the middle.
        p.value = spread > 0 ? static_cast<i32>(static_cast<f32>(spread - above_min) * sy) : h / 2;
    }
    const i32 half_line = line_height() / 2;
    // The two labels are centred 8 pixels inside the plot's ends; with a line height of 16 they
    // start at y and at y + h - 16.
    draw_text_at(x, y + 8 - half_line, top.c_str(), text_colour, back_colour);
    draw_text_at(x, y + h - 8 - half_line, bottom.c_str(), text_colour, back_colour);
    // A second pass, because a line needs the next point, which must already be in pixels.
    for (i32 i = 0; i < total; ++i) {
        const ChartPoint& p = points[i];
        fill_square(left + p.x, y + p.value, marker_colour);
        // The last point of a series is not joined to the first of the next one, and for the final
        // point this also keeps i + 1 inside the array.
        const bool last_of_series = (i + 1) % per_series == 0;
        if (!last_of_series && g_display) {
            const ChartPoint& q = points[i + 1];
            // The second line, one pixel higher, makes the stroke thicker.
            for (i32 lift = 0; lift < 2; ++lift) {
                Point a{left + p.x, y + p.value - lift}, b{left + q.x, y + q.value - lift};
                g_display->draw_line(&a, &b, &p.line_colour);
            }
        }
        // The series share their months, so only the first one writes the month labels.
        if (i < per_series && !p.label.empty())
            draw_text_at(chart_label_left(left + p.x, text_width(p.label.c_str()), x, w), y - 12 - half_line,
                         p.label.c_str(), text_colour, g_no_colour);
    }
}

namespace {

// One series over the walked months: each month's statement's value, or `now` without one.
template <typename Field> i32 single_series(cMall& mall, ChartPoint out[CHART_MONTHS], Field field, i32 now) {
    ReportMonth months[CHART_MONTHS];
    const i32 n = chart_month_walk(mall, chart_month_count(mall), true, months);
    for (i32 i = 0; i < n; ++i) {
        // A month without a statement, such as the one in progress, gets the caller's current
        // figure.
        const cMonthlyStatement* s = mall.find_statement(months[i].month, months[i].year);
        out[i].x = i;
        out[i].value = s ? field(*s) : now;
        out[i].label = month_label(months[i]);
        out[i].line_colour = g_cyan;
        out[i].second_colour = g_no_colour;
    }
    return n;
}

} // namespace

i32 cash_chart_points(cMall& mall, ChartPoint out[CHART_MONTHS]) {
    return single_series(
        mall, out, [](const cMonthlyStatement& s) { return s.cash; }, mall.cash);
}

// Puts the stored value back after compute_value, so that opening or painting the chart cannot
// change the mall's recorded value.
i32 mall_value_now(cMall& mall) {
    const i32 stored = mall.value;
    const i32 now = mall.compute_value();
    mall.value = stored;
    return now;
}

i32 value_chart_points(cMall& mall, ChartPoint out[CHART_MONTHS]) {
    return single_series(
        mall, out, [](const cMonthlyStatement& s) { return s.value; }, mall_value_now(mall));
}

i32 rating_chart_points(cMall& mall, ChartPoint out[CHART_MONTHS]) {
    return single_series(
        mall, out, [](const cMonthlyStatement& s) { return s.rating; }, mall.compute_rating());
}

// Fills profit, spending and income as three blocks of n entries, the layout plot_finance_chart
// expects: with n = 2, profit is in 0 and 1, spending in 2 and 3, income in 4 and 5. The blocks
// follow n, not CHART_MONTHS, so no gap is left between them.
i32 income_chart_points(cMall& mall, ChartPoint out[3 * CHART_MONTHS]) {
    i32 n = chart_month_count(mall);
    // In the start year the months before the report month's number lie before the start.
    if (g_report_year == mall.start_year) n = std::min(n, std::max(1, g_report_month));
    ReportMonth months[CHART_MONTHS];
    n = chart_month_walk(mall, n, false, months);
    for (i32 i = 0; i < n; ++i) {
        const cMonthlyStatement* s = mall.find_statement(months[i].month, months[i].year);
        // Added in 64 bits, since five i32 totals may not fit in one.
        const i64 running = static_cast<i64>(g_month_research) + g_month_other + g_month_events +
                            g_month_construction + g_month_marketing;
        // Without a statement the month counts as a loss of what was spent so far: running totals
        // of 500 give profit -500, spending 500 and income 0.
        const i32 profit = s ? s->profit : clamp_i32(-running);
        const i32 spending = s ? s->spending() : clamp_i32(-static_cast<i64>(profit));
        const i32 income = s ? clamp_i32(static_cast<i64>(s->rent) + s->sales) : 0;
        const i32 values[3] = {profit, spending, income};
        const Vector3 colours[3] = {g_white, g_red, g_green};
        for (i32 k = 0; k < 3; ++k) {
            ChartPoint& p = out[k * n + i];
            p.x = i;
            p.value = values[k];
            p.label = k == 0 ? month_label(months[i]) : std::string();
            p.line_colour = colours[k];
            p.second_colour = g_no_colour;
        }
    }
    return n;
}

// Spent amounts are passed as positive numbers and shown red in brackets; a net amount takes its
// look from its sign. MONEY_SPENT 500 and MONEY_NET -500 both give "($500)" in red, MONEY_NET 500
// gives "$500" in green.
MoneyCell money_cell(i32 amount, MoneyForm form) {
    char digits[THOUSANDS_BUFFER];
    const bool spent = form == MONEY_SPENT || (form == MONEY_NET && amount < 0);
    // Negated in 64 bits, because the lowest i32 has no positive counterpart; clamp_i32 then
    // brings it back into range.
    const i64 shown = form == MONEY_NET && amount < 0 ? -static_cast<i64>(amount) : amount;
    format_thousands(clamp_i32(shown), digits, 0);
    return MoneyCell{spent ? "($" + std::string(digits) + ")" : "$" + std::string(digits),
                     spent ? g_red : g_green};
}

// Fills the columns newest first and returns their number. Unlike the charts' months they are not
// reversed; each column's x puts it in its place instead.
i32 balance_columns(cMall& mall, BalanceColumn out[BALANCE_MONTHS]) {
    const i32 count = std::clamp(mall.months_since_start() + 1, 1, BALANCE_MONTHS);
    ReportMonth m{g_report_month, g_report_year};
    i32 n = 0;
    while (n < count && m.year >= mall.start_year) {
        BalanceColumn& c = out[n];
        // Clears what an earlier use left behind: the branch for a month without a statement does
        // not set upkeep, wages, rent or sales.
        c = BalanceColumn{};
        c.month = m;
        // The newest month stands furthest right: a count of 3 gives 424, 296 and 168, leaving x
        // 40 for the row labels. If the walk ends early at the start year, the places on the left
        // stay empty.
        c.x = 40 + 128 * (count - n);
        if (const cMonthlyStatement* s = mall.find_statement(m.month, m.year)) {
            c.construction = s->construction;
            c.upkeep = s->upkeep;
            c.wages = s->wages;
            c.marketing = s->marketing;
            c.events = s->events;
            c.research = s->research;
            c.loan_interest = s->loan_interest;
            c.rent = s->rent;
            c.sales = s->sales;
        } else {
            // The month in progress: the spending so far.
            c.construction = g_month_construction;
            c.marketing = g_month_marketing;
            c.events = g_month_events;
            c.research = g_month_research;
            c.loan_interest = g_month_loan_interest;
        }
        const i64 spending = static_cast<i64>(c.construction) + c.upkeep + c.wages + c.marketing + c.events +
                             c.research + c.loan_interest;
        const i64 income = static_cast<i64>(c.rent) + c.sales;
        c.spending = clamp_i32(spending);
        c.income = clamp_i32(income);
        // Taken from the 64-bit sums, not from the clamped subtotals, so that a clamped subtotal
        // does not falsify the net.
        c.net = clamp_i32(income - spending);
        ++n;
        if (--m.month < 1) {
            m.month = 12;
            --m.year;
        }
    }
    return n;
}

void make_balance_row_labels() {
    cStringTable table("strings.res", "income_str");
    if (table.count() == 0) return; // the built-in labels stay
    // The strings are copied, as the table is gone when the function returns. The row texts must
    // have consecutive ids from INCOME_ROW_FIRST, in the order of the built-in labels.
    for (i32 i = 0; i < BALANCE_ROWS; ++i) g_balance_row_labels[i] = table.get(INCOME_ROW_FIRST + i);
}

void SixTileBackdrop::load(const char* pattern) {
    for (i32 i = 0; i < 6; ++i) {
        // A tile already loaded is kept, so a repeated call leaks nothing; for the same reason
        // another pattern takes effect only after free().
        if (tiles[i] || !g_display) continue;
        char file[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The pattern must hold exactly one %d, which receives the tile number 1 to 6.
        std::snprintf(file, sizeof file, pattern, i + 1);
#pragma GCC diagnostic pop
        tiles[i] = g_display->load_texture(file, 0, 1);
    }
}

void SixTileBackdrop::free() {
    for (cTexture*& t : tiles) {
        delete t;
        // Null marks the tile as missing: draw skips it and load may fill it again.
        t = nullptr;
    }
}

// Tiles run row by row, three to a row: index 4 goes to x + 256, y + 256 with a size of 256 x 184.
// A tile that failed to load is left out and the others are still drawn.
void SixTileBackdrop::draw(i32 x, i32 y) const {
    if (!g_display) return;
    for (i32 i = 0; i < 6; ++i)
        if (tiles[i])
            g_display->draw_sprite(tiles[i], x + TILE_X[i % 3], y + TILE_Y[i / 3], TILE_W[i % 3],
                                   TILE_H[i / 3], 0, 0, 0);
}

// The income tiles belong to the balance sheet; the three charts, the income chart among them,
// pass false and get the value tiles.
void load_finance_textures(bool income) {
    g_finance_backdrop.load(income ? "tex/econ/income%d.tex" : "tex/econ/value%d.tex");
}

void free_finance_textures() {
    g_finance_backdrop.free();
}

void play_close_sound() {
    if (g_sound) g_sound->play("s\\zq_close.wav", 0, g_volume_wav - 10000, 0);
}

// Climbs from the window under the point to the dialog's direct child, so that a point on a part
// inside a control gives the control's own id. The dialog itself, or no window at all, gives -1.
i32 control_id_at(cDialog* dialog, i32 x, i32 y) {
    cWindow* under = dialog->window_at(x, y);
    while (under && under->parent && under->parent != dialog) under = under->parent;
    return under && under != dialog && under->parent == dialog ? under->id : -1;
}

void show_dialog_tip(cDialog* dialog, const cStringTable* table, i32 x, i32 y, bool need_focus) {
    if (!table || !g_app) return;
    if (need_focus && g_focus_window != dialog) return;
    const char* text = table->get(control_id_at(dialog, x, y));
    // The text "(null)", in any letter case, counts as no tip, just like a null pointer.
    if (!text || strcasecmp(text, "(null)") == 0) return;
    g_app->show_tooltip(text, g_gui_font);
}

// The common part of the four dialogs: their procedures handle GWM_PAINT_OVER themselves and pass
// every other message here. The result tells whether the message was handled.
bool FinancialProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_INIT:
            report_month_today();
            if (!g_financial_strings) g_financial_strings = new cStringTable("strings.res", "FinancialStr");
            return true;
        case GWM_CLOSING:
            play_close_sound();
            delete g_financial_strings;
            g_financial_strings = nullptr;
            return true;
        case GWM_SELECT:
            // Relies on the screen ids and FIN_DONE forming one unbroken range without the month
            // buttons. The id is stored before the dialog ends, since run_finance_dialog returns
            // it as the next screen.
            if (p1 >= FIN_BALANCE && p1 <= FIN_DONE) {
                g_next_finance_screen = static_cast<i32>(p1);
                dialog->end_dialog(static_cast<i32>(p1));
                return true;
            }
            // The month buttons leave the dialog open; the new month shows when the figures are
            // next painted, as they are worked out from the report month each time.
            if (p1 == FIN_MONTH_BACK) report_month_previous();
            if (p1 == FIN_MONTH_FORWARD) report_month_next();
            return p1 == FIN_MONTH_BACK || p1 == FIN_MONTH_FORWARD;
        case GWM_PAINT:
            g_finance_backdrop.draw(dialog->screen_rect.left, dialog->screen_rect.top);
            return true;
        case GWM_TOOLTIP:
            show_dialog_tip(dialog, g_financial_strings, static_cast<i32>(p1), static_cast<i32>(p2), true);
            return true;
        default:
            return false;
    }
}

bool FinBalanceProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    if (msg != GWM_PAINT_OVER) return FinancialProc(dialog, msg, p1, p2);
    // Without a mall there are no figures, but the message still counts as handled.
    if (!g_mall) return true;
    const i32 x0 = dialog->screen_rect.left, y0 = dialog->screen_rect.top + 104;
    for (i32 i = 0; i < BALANCE_ROWS; ++i)
        draw_text_at(x0 + 40, y0 + 16 * i, g_balance_row_labels[i].c_str(), g_white, g_no_colour);
    BalanceColumn columns[BALANCE_MONTHS];
    const i32 n = balance_columns(*g_mall, columns);
    for (i32 c = 0; c < n; ++c) {
        const BalanceColumn& col = columns[c];
        const i32 x = x0 + col.x;
        char header[32];
        std::snprintf(header, sizeof header, "%02d/%04d", col.month.month, col.month.year);
        draw_text_at(x, y0 - 16, header, g_white, g_no_colour);
        // Each row offset is 16 times the index of its label: 128 is row 8, the first "Subtotal",
        // and 240 is row 15, "Profit".
        const struct {
            i32 row, amount;
            MoneyForm form;
        } cells[] = {{0, col.construction, MONEY_SPENT},   {16, col.upkeep, MONEY_SPENT},
                     {32, col.wages, MONEY_SPENT},         {48, col.marketing, MONEY_SPENT},
                     {64, col.events, MONEY_SPENT},        {80, col.research, MONEY_SPENT},
                     {96, col.loan_interest, MONEY_SPENT}, {128, col.spending, MONEY_SPENT},
                     {160, col.rent, MONEY_EARNED},        {176, col.sales, MONEY_EARNED},
                     {208, col.income, MONEY_EARNED},      {240, col.net, MONEY_NET}};
        for (const auto& cell : cells) {
            const MoneyCell m = money_cell(cell.amount, cell.form);
            draw_text_at(x, y0 + cell.row, m.text.c_str(), m.colour, g_no_colour);
        }
    }
    return true;
}

bool FinCashProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    if (msg != GWM_PAINT_OVER) return FinancialProc(dialog, msg, p1, p2);
    if (!g_mall) return true;
    // Built anew for every paint, because plotting turns the values into pixels.
    ChartPoint points[CHART_MONTHS];
    const i32 n = cash_chart_points(*g_mall, points);
    plot_dialog_chart(dialog, points, n, 1, true);
    return true;
}

bool FinValueProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    if (msg != GWM_PAINT_OVER) return FinancialProc(dialog, msg, p1, p2);
    if (!g_mall) return true;
    ChartPoint points[CHART_MONTHS];
    const i32 n = value_chart_points(*g_mall, points);
    plot_dialog_chart(dialog, points, n, 1, true);
    return true;
}

bool FinIncomeProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    if (msg != GWM_PAINT_OVER) return FinancialProc(dialog, msg, p1, p2);
    if (!g_mall) return true;
    // Room for three series of the greatest length; n is the length of one series, not the number
    // of points used.
    ChartPoint points[3 * CHART_MONTHS];
    const i32 n = income_chart_points(*g_mall, points);
    plot_dialog_chart(dialog, points, n, 3, true);
    return true;
}

namespace {

i32 run_finance_dialog(DialogId id, bool income_backdrop) {
    // Preset so that a dialog closed without a choice of screen ends the chain instead of
    // repeating the previous choice.
    g_next_finance_screen = FIN_DONE;
    // The tiles must be there before the dialog first paints, and are freed only once it is
    // deleted.
    load_finance_textures(income_backdrop);
    const DialogRow& row = dialog_row(id);
    cDialog* dialog = new_dialog(row);
    dialog->run_modal(row.proc);
    delete dialog;
    free_finance_textures();
    return g_next_finance_screen;
}

} // namespace

i32 run_fin_balance_dialog() {
    // Read before the dialog opens, since its painting takes the labels straight from the array.
    make_balance_row_labels();
    return run_finance_dialog(DIALOG_FIN_BALANCE, true);
}

i32 run_fin_cash_dialog() {
    return run_finance_dialog(DIALOG_FIN_CASH, false);
}

i32 run_fin_value_dialog() {
    return run_finance_dialog(DIALOG_FIN_VALUE, false);
}

i32 run_fin_income_dialog() {
    return run_finance_dialog(DIALOG_FIN_INCOME, false);
}

// Each dialog is closed and deleted before the next one opens, so moving between screens does not
// nest modal loops. For example, choosing FIN_BALANCE in the cash dialog makes run_fin_cash_dialog
// return that id, and the next round opens the balance sheet.
i32 run_finance_screen(i32 id) {
    while (id != FIN_DONE) {
        switch (id) {
            case FIN_BALANCE:
                id = run_fin_balance_dialog();
                break;
            case FIN_CASH:
                id = run_fin_cash_dialog();
                break;
            case FIN_VALUE:
                id = run_fin_value_dialog();
                break;
            case FIN_INCOME:
                id = run_fin_income_dialog();
                break;
            default:
                // An id that is no finance screen goes back to the caller unchanged, which sets it
                // apart from the normal end, FIN_DONE.
                return id;
        }
    }
    return FIN_DONE;
}
