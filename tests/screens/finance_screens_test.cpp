// The finance screens and the rating history over the demo mall: the money texts, the report
// month's bounds, the month walk and its labels, the chart's placement (also of a single month
// and of equal values), the balance sheet's values and colours, and the chain of the tabs.
#include "game_fixture.h"
#include "screens/dialog_registry.h"
#include "screens/finance_screens.h"
#include "gui/tooltip.h"
#include "screens/format_thousands.h"
#include "screens/rating_dialog.h"
#include "sim/monthly_statement.h"
#include "world/world_globals.h"

#include <string>
#include <vector>

namespace {

TEST(FormatThousands, GroupsOfThreeAfterALeadingGroupWithoutZeros) {
    const struct {
        i32 value, width;
        const char* text;
    } cases[] = {
        {0, 0, "0"},
        {7, 0, "7"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {1005, 0, "1,005"},
        {-1000, 0, "-1,000"},
        {1200000, 0, "1,200,000"},
        {-1500, 1, "-1,500"},
        {1500, 8, "   1,500"},
        {INT32_MAX, 0, "2,147,483,647"},
        {INT32_MIN, 0, "-2,147,483,648"},
        {5, 99, "                              5"}, // the field is cut to 31
    };
    for (const auto& c : cases) {
        char out[THOUSANDS_BUFFER];
        EXPECT_STREQ(format_thousands(c.value, out, c.width), c.text) << c.value << " in " << c.width;
    }
}

TEST(MoneyCell, SpendingRedIncomeGreenAndTheNetBySign) {
    const struct {
        i32 amount;
        MoneyForm form;
        const char* text;
        Vector3 colour;
    } cases[] = {
        {2500, MONEY_SPENT, "($2,500)", g_red},  {0, MONEY_SPENT, "($0)", g_red},
        {1200, MONEY_EARNED, "$1,200", g_green}, {-1500, MONEY_NET, "($1,500)", g_red},
        {0, MONEY_NET, "$0", g_green},           {1500, MONEY_NET, "$1,500", g_green},
    };
    for (const auto& c : cases) {
        const MoneyCell m = money_cell(c.amount, c.form);
        EXPECT_EQ(m.text, c.text) << c.amount;
        EXPECT_EQ(m.colour.x, c.colour.x) << c.amount;
        EXPECT_EQ(m.colour.y, c.colour.y) << c.amount;
    }
}

class FinanceScreens : public cGameTest {
  protected:
    // The mall opened in November 1950; today is in February 1951 unless a test says otherwise.
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        mall->start_month = 11;
        mall->start_year = 1950;
        set_game_date(2, 10, 1951);
        report_month_today();
    }
    cMonthlyStatement* statement(i32 month, i32 year) {
        auto* s = new cMonthlyStatement(month, year);
        mall->add_statement(s);
        return s;
    }
    static std::vector<std::string> labels(const ChartPoint* p, i32 n) {
        std::vector<std::string> out;
        for (i32 i = 0; i < n; ++i) out.push_back(p[i].label);
        return out;
    }
};

TEST_F(FinanceScreens, TheReportMonthMovesBetweenTheStartMonthAndToday) {
    EXPECT_EQ(g_report_month, 2);
    EXPECT_EQ(g_report_year, 1951);
    report_month_next(); // today is the newest month
    EXPECT_EQ(g_report_month, 2);
    EXPECT_EQ(g_report_year, 1951);
    const i32 back[][2] = {{1, 1951}, {12, 1950}, {11, 1950}, {11, 1950}}; // the last: the start month
    for (const auto& m : back) {
        report_month_previous();
        EXPECT_EQ(g_report_month, m[0]);
        EXPECT_EQ(g_report_year, m[1]);
    }
    const i32 forward[][2] = {{12, 1950}, {1, 1951}, {2, 1951}, {2, 1951}};
    for (const auto& m : forward) {
        report_month_next();
        EXPECT_EQ(g_report_month, m[0]);
        EXPECT_EQ(g_report_year, m[1]);
    }
    // The screens' buttons do the same; any other button of the rating history closes it.
    cDialog* d = new_dialog(dialog_row(DIALOG_FIN_CASH));
    EXPECT_TRUE(FinCashProc(d, GWM_SELECT, FIN_MONTH_BACK, 0));
    EXPECT_EQ(g_report_month, 1);
    EXPECT_TRUE(FinCashProc(d, GWM_SELECT, FIN_MONTH_FORWARD, 0));
    EXPECT_EQ(g_report_month, 2);
    delete d;
    d = new_dialog(dialog_row(DIALOG_RATING));
    EXPECT_TRUE(ratingProc(d, GWM_SELECT, FIN_MONTH_BACK, 0));
    EXPECT_EQ(g_report_month, 1);
    EXPECT_TRUE(ratingProc(d, GWM_SELECT, FIN_MONTH_FORWARD, 0));
    EXPECT_EQ(g_report_month, 2);
    delete d;
}

TEST_F(FinanceScreens, TheChartsWalkBackFromTheReportMonthOldestFirst) {
    statement(11, 1950)->cash = 900000;
    statement(12, 1950)->cash = 800000;
    statement(1, 1951)->cash = 700000;
    set_cash(650000);
    ChartPoint points[CHART_MONTHS];
    i32 n = cash_chart_points(*mall, points);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(labels(points, n), (std::vector<std::string>{"11/1950", "12/1950", "1/1951", "2/1951"}));
    const i32 cash[] = {900000, 800000, 700000, 650000}; // the month in progress: the cash now
    for (i32 i = 0; i < n; ++i) {
        EXPECT_EQ(points[i].x, i);
        EXPECT_EQ(points[i].value, cash[i]);
    }
    // Plotted: the oldest at the chart's left edge, the report month at its right, the highest
    // cash at the top and the lowest at the bottom.
    plot_finance_chart(156, 176, 487, 264, points, n, 1, true, g_black, g_no_colour, g_green);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_GT(points[3].x, points[2].x);
    EXPECT_LE(points[3].x, 487);
    EXPECT_EQ(points[0].value, 0);
    EXPECT_EQ(points[3].value, 264);

    // A month back: the walk starts a month earlier and stops at the start year's months.
    report_month_previous();
    n = cash_chart_points(*mall, points);
    EXPECT_EQ(labels(points, n), (std::vector<std::string>{"10/1950", "11/1950", "12/1950", "1/1951"}));
    // Six months at most, and none before the start year.
    set_game_date(9, 1, 1951);
    report_month_today();
    n = cash_chart_points(*mall, points);
    EXPECT_EQ(labels(points, n),
              (std::vector<std::string>{"4/1951", "5/1951", "6/1951", "7/1951", "8/1951", "9/1951"}));
    mall->start_month = 12;
    mall->start_year = 1951;
    set_game_date(2, 1, 1952);
    report_month_today();
    n = cash_chart_points(*mall, points);
    EXPECT_EQ(labels(points, n), (std::vector<std::string>{"12/1951", "1/1952", "2/1952"}));
}

TEST_F(FinanceScreens, ASingleMonthStandsAtTheRightEdgeAndEqualValuesAtMidHeight) {
    // The mall's first month: one point, whose column and row the scales cannot spread.
    mall->start_month = 2;
    mall->start_year = 1951;
    ChartPoint one[CHART_MONTHS];
    ASSERT_EQ(cash_chart_points(*mall, one), 1);
    plot_finance_chart(156, 176, 487, 264, one, 1, 1, true, g_black, g_no_colour, g_green);
    EXPECT_GT(one[0].x, 0);
    EXPECT_LE(one[0].x, 487);
    EXPECT_EQ(one[0].value, 132);

    // Three months of the same cash: a level line at mid-height, spread over the width.
    mall->start_month = 12;
    mall->start_year = 1950;
    statement(12, 1950)->cash = mall->cash;
    statement(1, 1951)->cash = mall->cash;
    ChartPoint level[CHART_MONTHS];
    ASSERT_EQ(cash_chart_points(*mall, level), 3);
    plot_finance_chart(156, 176, 487, 264, level, 3, 1, true, g_black, g_no_colour, g_green);
    EXPECT_EQ(level[0].x, 0);
    EXPECT_EQ(level[2].x, one[0].x); // the report month at the right edge, as the single month
    for (i32 i = 0; i < 3; ++i) EXPECT_EQ(level[i].value, 132);
}

TEST(FinanceChartLabels, TheMinusStandsBeforeTheDollarAndMonthLabelsStayInTheBox) {
    const struct {
        i32 value;
        bool money;
        const char* text;
    } scales[] = {{528, true, "$528"},
                  {-193, true, "-$193"},
                  {0, true, "$0"},
                  {-12, false, "-12"},
                  {1234567, true, "$1,234,567"},
                  {-31137, true, "-$31,137"},
                  {INT32_MIN, true, "-$2,147,483,648"}};
    for (const auto& c : scales) EXPECT_EQ(chart_scale_label(c.value, c.money), c.text) << c.value;
    // A box of columns 156 to 643: a label centred inside stays centred; one at either edge is
    // moved in whole.
    const struct {
        i32 centre, width, left;
    } labels[] = {{400, 40, 380}, {643, 40, 603}, {156, 40, 156}, {630, 40, 603}};
    for (const auto& c : labels) EXPECT_EQ(chart_label_left(c.centre, c.width, 156, 487), c.left) << c.centre;
}

TEST_F(FinanceScreens, TheRatingChartsTheStatementsAndTheRatingNowWithoutADollar) {
    statement(11, 1950)->rating = 40;
    statement(12, 1950)->rating = -5;
    statement(1, 1951)->rating = 12;
    ChartPoint points[CHART_MONTHS];
    ASSERT_EQ(rating_chart_points(*mall, points), 4);
    EXPECT_EQ(points[1].value, -5);
    EXPECT_EQ(points[3].value, mall->compute_rating());
    EXPECT_EQ(points[3].label, "2/1951");
    // A negative rating is charted as any other: the lowest at the bottom.
    mall->rating_bonus += 1000 - mall->compute_rating(); // the rating now: 1000, the highest
    ASSERT_EQ(rating_chart_points(*mall, points), 4);
    plot_finance_chart(156, 176, 487, 264, points, 4, 1, false, g_black, g_no_colour, g_green);
    EXPECT_EQ(points[1].value, 264);
    EXPECT_EQ(points[3].value, 0);
}

TEST_F(FinanceScreens, TheIncomeChartHasProfitSpendingAndIncome) {
    cMonthlyStatement* s = statement(1, 1951);
    s->construction = 3000;
    s->wages = 1000;
    s->rent = 2500;
    s->sales = 700;
    s->profit = 2500 + 700 - 4000;
    g_month_construction = 1200;
    g_month_research = 300;
    ChartPoint points[3 * CHART_MONTHS];
    const i32 n = income_chart_points(*mall, points);
    ASSERT_EQ(n, 4);
    // January from its statement; February, in progress, from the running totals.
    EXPECT_EQ(points[2].value, -800);         // profit
    EXPECT_EQ(points[n + 2].value, 4000);     // spending
    EXPECT_EQ(points[2 * n + 2].value, 3200); // income
    EXPECT_EQ(points[3].value, -1500);
    EXPECT_EQ(points[n + 3].value, 1500);
    EXPECT_EQ(points[2 * n + 3].value, 0);
    EXPECT_EQ(points[3].label, "2/1951");
    EXPECT_TRUE(points[n + 3].label.empty()); // only the profit carries labels
    EXPECT_EQ(points[0].line_colour.x, g_white.x);
    EXPECT_EQ(points[n].line_colour.y, g_red.y);
    EXPECT_EQ(points[2 * n].line_colour.y, g_green.y);
    // In the start year, no more months than the report month's number.
    mall->start_month = 1;
    mall->start_year = 1951;
    EXPECT_EQ(income_chart_points(*mall, points), 2);
}

TEST_F(FinanceScreens, TheBalanceSheetShowsThreeMonthsAndTheSpendingSoFar) {
    cMonthlyStatement* jan = statement(1, 1951);
    jan->construction = 2000;
    jan->upkeep = 300;
    jan->wages = 1200;
    jan->loan_interest = 100;
    jan->rent = 1500;
    jan->sales = 600;
    cMonthlyStatement* dec = statement(12, 1950);
    dec->rent = 900;
    g_month_construction = 2500;
    g_month_marketing = 400;
    BalanceColumn c[BALANCE_MONTHS];
    ASSERT_EQ(balance_columns(*mall, c), 3);
    const i32 months[][3] = {{2, 1951, 424}, {1, 1951, 296}, {12, 1950, 168}};
    for (i32 i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].month.month, months[i][0]);
        EXPECT_EQ(c[i].month.year, months[i][1]);
        EXPECT_EQ(c[i].x, months[i][2]);
    }
    // February is in progress: the spending so far.
    EXPECT_EQ(c[0].construction, 2500);
    EXPECT_EQ(c[0].marketing, 400);
    EXPECT_EQ(c[0].spending, 2900);
    EXPECT_EQ(c[0].income, 0);
    EXPECT_EQ(money_cell(c[0].net, MONEY_NET).text, "($2,900)");
    // January: spending 3600, income 2100, a net of -1500 in red.
    EXPECT_EQ(c[1].spending, 3600);
    EXPECT_EQ(c[1].income, 2100);
    EXPECT_EQ(c[1].net, -1500);
    const MoneyCell net = money_cell(c[1].net, MONEY_NET);
    EXPECT_EQ(net.text, "($1,500)");
    EXPECT_EQ(net.colour.x, g_red.x);
    EXPECT_EQ(net.colour.y, g_red.y);
    EXPECT_EQ(money_cell(c[2].net, MONEY_NET).text, "$900");

    // In the first month one column, at the first column's place.
    mall->start_month = 2;
    mall->start_year = 1951;
    ASSERT_EQ(balance_columns(*mall, c), 1);
    EXPECT_EQ(c[0].x, 168);
    EXPECT_EQ(c[0].spending, 2900);

    // The row labels come from income_str.
    g_balance_row_labels[0] = "x";
    make_balance_row_labels();
    EXPECT_EQ(g_balance_row_labels[0], "Construction");
    EXPECT_EQ(g_balance_row_labels[15], "Profit");
}

TEST_F(FinanceScreens, TipsOnlyWhileTheScreenHoldsTheFocus) {
    cDialog* d = new_dialog(dialog_row(DIALOG_FIN_BALANCE));
    ASSERT_TRUE(FinBalanceProc(d, GWM_INIT, 0, 0));
    ASSERT_NE(g_financial_strings, nullptr);
    const i32 x = d->screen_rect.left + 200, y = d->screen_rect.top + 50; // over the cash tab
    EXPECT_TRUE(FinBalanceProc(d, GWM_TOOLTIP, x, y));
    EXPECT_EQ(game.app->tooltip, nullptr);
    cWindow* const kept = g_focus_window;
    set_focus_window(d);
    EXPECT_TRUE(FinBalanceProc(d, GWM_TOOLTIP, x, y));
    ASSERT_NE(game.app->tooltip, nullptr);
    EXPECT_STREQ(game.app->tooltip->text, "Cash at the end of each month.");
    set_focus_window(kept);
    EXPECT_TRUE(FinBalanceProc(d, GWM_CLOSING, 0, 0));
    EXPECT_EQ(g_financial_strings, nullptr);
    delete d;
}

TEST_F(FinanceScreens, TheTabsChainTheScreensUntilClose) {
    i32 presented = 0, mark = 0;
    std::vector<std::string> titles;
    display().on_present = [&presented] {
        ++presented;
        FakeClock::now += 5;
    };
    // Each key once the screen has drawn a few frames, noting which screen took it.
    auto when = [&] {
        if (presented < mark + 3) return false;
        auto* d = dynamic_cast<cDialog*>(g_focus_window);
        titles.push_back(d ? d->text(10) : "");
        mark = presented;
        return true;
    };
    for (char key : {'c', 'e', 'v', 'i', 'b', 'o'}) game.app->script_key(0, static_cast<u32>(key), when);
    EXPECT_EQ(run_finance_screen(FIN_BALANCE), FIN_DONE);
    display().on_present = nullptr;
    EXPECT_EQ(titles, (std::vector<std::string>{"Balance Sheet", "Cash", "Cash", "Mall Value",
                                                "Income and Spending", "Balance Sheet"}));
    EXPECT_EQ(g_focus_window, g_root_window);
    // 'e' moved the cash chart's report month back; the next screen started from today again.
    EXPECT_EQ(g_report_month, 2);
    EXPECT_EQ(run_finance_screen(FIN_DONE), FIN_DONE);
    EXPECT_EQ(run_finance_screen(42), 42);
}

} // namespace
