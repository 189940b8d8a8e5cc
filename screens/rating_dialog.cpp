// The rating history dialog.
#include "screens/rating_dialog.h"

#include "engine/platform/string_table.h"
#include "screens/dialog_registry.h"
#include "screens/finance_screens.h"
#include "world/mall.h"
#include "world/world_globals.h"

// Shows the mall's rating as a chart in a modal dialog. run_rating_dialog loads the backdrop, runs
// ratingProc until a command ends the dialog, then frees the backdrop. The procedure starts at
// today's report month, steps it on the two month commands, and owns the tip strings from GWM_INIT
// to GWM_CLOSING.
cStringTable* g_rating_strings = nullptr;

namespace {
SixTileBackdrop g_rating_backdrop;
} // namespace

void load_rating_textures() {
    g_rating_backdrop.load("tex/info/mall/rating%d.tex");
}

void free_rating_textures() {
    g_rating_backdrop.free();
}

bool ratingProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_INIT:
            report_month_today();
            if (!g_rating_strings) g_rating_strings = new cStringTable("strings.res", "FinancialStr");
            return true;
        case GWM_CLOSING:
            play_close_sound();
            delete g_rating_strings;
            g_rating_strings = nullptr;
            return true;
        case GWM_SELECT:
            // The month commands only move the report month and keep the dialog open; any other
            // command closes it.
            if (p1 == FIN_MONTH_BACK)
                report_month_previous();
            else if (p1 == FIN_MONTH_FORWARD)
                report_month_next();
            else
                dialog->end_dialog(1);
            return true;
        case GWM_PAINT:
            g_rating_backdrop.draw(dialog->screen_rect.left, dialog->screen_rect.top);
            return true;
        case GWM_PAINT_OVER: {
            if (!g_mall) return true;
            ChartPoint points[CHART_MONTHS];
            const i32 n = rating_chart_points(*g_mall, points);
            // The chart leaves 40 pixels free at each side, 96 above and 80 below, as 176 is 96 +
            // 80. A dialog 400 wide gets a chart 320 wide.
            plot_finance_chart(dialog->screen_rect.left + 40, dialog->screen_rect.top + 96, dialog->w - 80,
                               dialog->h - 176, points, n, 1, false, Vector3(0, 0, 0), g_no_colour,
                               Vector3(0, 1, 0));
            return true;
        }
        case GWM_TOOLTIP:
            show_dialog_tip(dialog, g_rating_strings, static_cast<i32>(p1), static_cast<i32>(p2), true);
            return true;
        default:
            return false;
    }
}

void run_rating_dialog() {
    load_rating_textures();
    const DialogRow& row = dialog_row(DIALOG_RATING);
    cDialog* dialog = new_dialog(row);
    dialog->run_modal(row.proc);
    delete dialog;
    free_rating_textures();
}
