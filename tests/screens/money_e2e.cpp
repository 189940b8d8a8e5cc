// The money and store screens in the real program with real input, on the game stand-in's demo
// mall after a year of play: the finance screens from the panel and their key, their tabs chained
// and the report month held within its bounds; the rating history; the mall information's loans,
// name and Cancel; a store's rent, share, goods and Cancel; its appearance with the preview
// following each choice.
#include "stand_in_game.h"
#include "support/game_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

const Mode SMALL{800, 600}, LARGE{1024, 768};

bool white(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}
// The slate of the panel's read-outs, which the finance screens leave alone.
std::string cash_readout(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 704, 448, 796, 470, cyan);
}

// The finance screens: the tabs' logical centres inside the dialog at (116, 80).
constexpr int TAB_Y = 132, MONTH_Y = 493;
constexpr int BALANCE_X = 204, CASH_X = 328, VALUE_X = 452, INCOME_X = 576, EARLIER_X = 204, LATER_X = 328,
              CLOSE_X = 595;

// The balance sheet's month headers: they move with the report month.
std::string balance_months(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 270, 168, 650, 184, white);
}

// The finance screens in one mode.
void finance_screens_in(const Mode& mode) {
    SCOPED_TRACE(std::to_string(mode.w) + "x" + std::to_string(mode.h));
    auto game = open_stand_in(mode, 365, "qv_money_e2e_");
    ASSERT_TRUE(game);
    Screenshot s;
    ASSERT_TRUE(game->shot(&s, "money_mall"));
    const std::vector<int> map = colour_sample(*game, s, 0, 0, 640, 570, 8);
    const std::string cash = cash_readout(*game, s);
    EXPECT_GT(std::count(cash.begin(), cash.end(), '#'), 20) << "the cash read-out";

    // The panel's button, then its letter, open the balance sheet.
    game->click(762, 134);
    ASSERT_TRUE(dialog_opened(*game, "FinBalance"));
    game->point(400, 560);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "money_balance"));
    EXPECT_GT(changed(map, colour_sample(*game, s, 0, 0, 640, 570, 8)), 0.3);
    const std::string today = balance_months(*game, s);
    EXPECT_GT(std::count(today.begin(), today.end(), '#'), 100) << "three month headers";
    // Red spending and green income figures of a year of trade.
    EXPECT_GT(s.count(game->sx(270), game->sy(186), game->sx(650), game->sy(300),
                      [](int r, int g, int b) { return r > 180 && g < 60 && b < 60; }),
              100);
    EXPECT_GT(s.count(game->sx(270), game->sy(345), game->sx(650), game->sy(375),
                      [](int r, int g, int b) { return g > 180 && r < 60 && b < 60; }),
              50);

    // Later stops at this month; Earlier goes back a month at each click, down to the
    // mall's first month, and Later comes forward again.
    game->click(LATER_X, MONTH_Y);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_balance"));
    EXPECT_TRUE(balance_months(*game, s) == today) << "no month after this one";
    game->click(EARLIER_X, MONTH_Y);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_balance_earlier"));
    const std::string month_before = balance_months(*game, s);
    EXPECT_TRUE(month_before != today);
    // Ten more make eleven months back, the twelfth reaches January of the first year, and
    // no click goes further.
    for (int i = 0; i < 10; ++i) {
        game->click(EARLIER_X, MONTH_Y);
        wait_ms(120);
    }
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_balance_earlier"));
    const std::string eleven_back = balance_months(*game, s);
    game->click(EARLIER_X, MONTH_Y);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_balance_earliest"));
    const std::string first_month = balance_months(*game, s);
    EXPECT_TRUE(first_month != eleven_back) << "the twelfth month back";
    game->click(EARLIER_X, MONTH_Y);
    wait_ms(200);
    game->click(EARLIER_X, MONTH_Y);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_balance_earliest"));
    EXPECT_TRUE(balance_months(*game, s) == first_month) << "nothing before the mall's first month";
    for (int i = 0; i < 12; ++i) {
        game->click(LATER_X, MONTH_Y);
        wait_ms(120);
    }
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_balance"));
    EXPECT_TRUE(balance_months(*game, s) == today);

    // The tabs chain the four screens, each drawn over the last.
    const struct {
        int x;
        const char* entry;
    } tabs[] = {
        {CASH_X, "FinCash"}, {VALUE_X, "FinValue"}, {INCOME_X, "FinIncome"}, {BALANCE_X, "FinBalance"}};
    std::string title = pixel_mask(*game, s, 126, 84, 530, 104, white);
    std::vector<int> last = colour_sample(*game, s, 146, 150, 650, 450, 4);
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.entry);
        const int before = game->count(std::string("dialog ") + t.entry);
        game->click(t.x, TAB_Y);
        ASSERT_TRUE(dialog_opened(*game, t.entry, before + 1));
        game->point(400, 560);
        wait_ms(200);
        ASSERT_TRUE(game->shot(&s, std::string("money_") + t.entry));
        const std::string now_title = pixel_mask(*game, s, 126, 84, 530, 104, white);
        const std::vector<int> now = colour_sample(*game, s, 146, 150, 650, 450, 4);
        EXPECT_TRUE(now_title != title) << "the screen's title";
        EXPECT_GT(changed(last, now), 0.01) << "the chart or the sheet changed";
        title = now_title;
        last = now;
    }
    // Close: the map again, and the F key opens the same screen.
    game->click(CLOSE_X, MONTH_Y);
    wait_ms(600);
    game->point(320, 300);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_mall"));
    EXPECT_LT(changed(map, colour_sample(*game, s, 0, 0, 640, 570, 8)), 0.05);
    game->key("f");
    ASSERT_TRUE(dialog_opened(*game, "FinBalance", 3));
    game->key("Escape");
    wait_ms(600);
    ASSERT_TRUE(game->shot(&s, "money_mall"));
    EXPECT_LT(changed(map, colour_sample(*game, s, 0, 0, 640, 570, 8)), 0.05);
    EXPECT_TRUE(cash_readout(*game, s) == cash) << "looking costs nothing";
    leave_stand_in(*game);
}

TEST(MoneyE2e, TheFinanceScreensChainTheirTabsAndHoldTheReportMonthInItsBounds) {
    finance_screens_in(SMALL);
}

TEST(MoneyE2e, TheFinanceScreensInALargerMode) {
    finance_screens_in(LARGE);
}

// The mall information (full screen): the name's edit, the loans' list and buttons, the cash
// figure, the store list, OK and Cancel.
constexpr int NAME_X = 260, NAME_Y = 53, BORROW_X = 361, BORROW_Y = 136, REPAY_X = 361, REPAY_Y = 106,
              OK_X = 614, CANCEL_X = 734, BUTTONS_Y = 576;

// The rows of the loans' list that show a loan, from the cyan of their text.
int loan_rows(const cGameWindow& game, const Screenshot& s) {
    int rows = 0;
    for (int top = 95; top < 185; top += 16)
        rows += s.count(game.sx(14), game.sy(top), game.sx(100), game.sy(top + 14),
                        [](int r, int g, int b) { return g > 170 && b > 170 && r < 120; }) > 20;
    return rows;
}
// Two masks of one text: the same but for a caret's blink (under one per cent of the samples).
bool alike(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n * 100 < a.size();
}
// The rating history's month labels, black over the chart's grey.
std::string rating_months(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 140, 150, 680, 170,
                      [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; });
}
std::string mall_name(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 102, 44, 418, 62, white);
}
std::string mall_cash(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 200, 528, 330, 546, cyan);
}

TEST(MoneyE2e, TheMallInformationBorrowsRepaysRenamesAndCancels) {
    auto game = open_stand_in(SMALL, 365, "qv_money_e2e_");
    ASSERT_TRUE(game);
    Screenshot s;
    ASSERT_TRUE(game->shot(&s, "money_mall"));
    const std::string panel_cash = cash_readout(*game, s);

    // The panel's button opens it: no loans yet, the mall's first name.
    game->click(694, 194);
    ASSERT_TRUE(dialog_opened(*game, "MallInfo"));
    game->point(600, 340);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_mall_info"));
    EXPECT_EQ(loan_rows(*game, s), 0);
    const std::string first_name = mall_name(*game, s), cash = mall_cash(*game, s);
    EXPECT_GT(std::count(first_name.begin(), first_name.end(), '#'), 30);

    // Two loans, then the first repaid; the cash follows each.
    game->click(BORROW_X, BORROW_Y);
    wait_ms(300);
    game->click(BORROW_X, BORROW_Y);
    game->point(600, 340);
    wait_ms(500);
    ASSERT_TRUE(game->shot(&s, "money_mall_info_loans"));
    EXPECT_EQ(loan_rows(*game, s), 2);
    const std::string borrowed = mall_cash(*game, s);
    EXPECT_TRUE(borrowed != cash);
    game->click(100, 102);
    wait_ms(300);
    game->click(REPAY_X, REPAY_Y);
    game->point(600, 340);
    wait_ms(500);
    ASSERT_TRUE(game->shot(&s, "money_mall_info_repaid"));
    EXPECT_EQ(loan_rows(*game, s), 1);
    EXPECT_TRUE(mall_cash(*game, s) != borrowed);

    // A new name, kept by OK.
    game->click(NAME_X, NAME_Y);
    wait_ms(200);
    game->key("End");
    for (int i = 0; i < 12; ++i) game->key("BackSpace");
    game->type("Harbour Row");
    game->point(600, 340);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_mall_info_renamed"));
    const std::string new_name = mall_name(*game, s);
    EXPECT_FALSE(alike(new_name, first_name)) << "the name typed";
    game->click(OK_X, BUTTONS_Y);
    wait_ms(600);
    game->point(320, 300);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_mall"));
    const std::string panel_with_loan = cash_readout(*game, s);
    EXPECT_TRUE(panel_with_loan != panel_cash) << "the loan's $1,000 in the panel's cash";

    // Its letter opens it again as OK left it; a loan and a name given, then Cancel undoes both.
    game->key("i");
    ASSERT_TRUE(dialog_opened(*game, "MallInfo", 2));
    game->point(600, 340);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_mall_info"));
    // Opened, the name stands selected in its edit, as at the first opening.
    const std::string kept_name = mall_name(*game, s);
    EXPECT_FALSE(alike(kept_name, first_name)) << "the new name";
    EXPECT_EQ(loan_rows(*game, s), 1);
    game->click(BORROW_X, BORROW_Y);
    game->click(NAME_X, NAME_Y);
    game->key("End");
    game->type("xyz");
    game->point(600, 340);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_mall_info_cancelled"));
    EXPECT_EQ(loan_rows(*game, s), 2);
    EXPECT_FALSE(alike(mall_name(*game, s), new_name)) << "a name being typed";
    game->click(CANCEL_X, BUTTONS_Y);
    wait_ms(600);
    game->point(320, 300);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_mall"));
    EXPECT_TRUE(cash_readout(*game, s) == panel_with_loan) << "Cancel gave the loan back";
    game->click(694, 194);
    ASSERT_TRUE(dialog_opened(*game, "MallInfo", 3));
    game->point(600, 340);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_mall_info"));
    EXPECT_TRUE(alike(mall_name(*game, s), kept_name)) << "the name OK kept";
    EXPECT_EQ(loan_rows(*game, s), 1);

    // The rating history from its button: the chart of a year, its months within their bounds.
    game->click(508, 297);
    ASSERT_TRUE(dialog_opened(*game, "rating"));
    game->point(400, 560);
    wait_ms(200);
    ASSERT_TRUE(game->shot(&s, "money_rating"));
    const std::string months = rating_months(*game, s);
    EXPECT_GT(std::count(months.begin(), months.end(), '#'), 100) << "the months' labels";
    game->click(LATER_X, MONTH_Y);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_rating"));
    EXPECT_TRUE(rating_months(*game, s) == months) << "no month after this one";
    game->click(EARLIER_X, MONTH_Y);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_rating_earlier"));
    EXPECT_TRUE(rating_months(*game, s) != months);
    game->click(CLOSE_X, MONTH_Y);
    wait_ms(500);
    // Esc leaves the mall information as Cancel does; the V key opens the rating history.
    game->key("Escape");
    wait_ms(500);
    game->point(320, 300);
    game->key("v");
    ASSERT_TRUE(dialog_opened(*game, "rating", 2));
    game->key("Escape");
    wait_ms(500);
    leave_stand_in(*game);
}

// The store information (the top 246 rows) and its appearance dialog (the top 354).
constexpr int STORE_OK_X = 614, STORE_CANCEL_X = 734, STORE_BUTTONS_Y = 225, LOOK_X = 720, LOOK_Y = 75,
              REMOVE_X = 720, REMOVE_Y = 41, LOOK_OK_X = 574, LOOK_CANCEL_X = 694, LOOK_BUTTONS_Y = 331;

std::string store_rent(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 150, 106, 240, 124, cyan);
}
std::string store_share(const cGameWindow& game, const Screenshot& s) {
    return pixel_mask(game, s, 150, 166, 240, 184, cyan);
}
int goods_rows(const cGameWindow& game, const Screenshot& s) {
    int rows = 0;
    for (int top = 29; top < 170; top += 16)
        rows += s.count(game.sx(442), game.sy(top), game.sx(620), game.sy(top + 14),
                        [](int r, int g, int b) { return g > 170 && b > 170 && r < 120; }) > 20;
    return rows;
}
std::vector<int> preview(const cGameWindow& game, const Screenshot& s) {
    return colour_sample(game, s, 432, 32, 746, 300, 4);
}

// Opens the first store of the mall information's list by a double click, and looks.
void open_first_store(cGameWindow& game, int times, Screenshot* s) {
    game.double_click(480, 72);
    ASSERT_TRUE(dialog_opened(game, "StoreInfo", times));
    game.point(600, 400);
    wait_ms(300);
    ASSERT_TRUE(game.shot(s, "money_store"));
}

TEST(MoneyE2e, AStoreTakesItsRentShareGoodsAndLooksAndCancelPutsThemBack) {
    auto game = open_stand_in(LARGE, 365, "qv_money_e2e_");
    ASSERT_TRUE(game);
    game->key("i");
    ASSERT_TRUE(dialog_opened(*game, "MallInfo"));
    Screenshot s;
    open_first_store(*game, 1, &s);
    const std::string rent = store_rent(*game, s), share = store_share(*game, s);
    EXPECT_GT(std::count(rent.begin(), rent.end(), '#'), 10);
    EXPECT_GT(std::count(share.begin(), share.end(), '#'), 10);
    const int goods = goods_rows(*game, s);
    ASSERT_GE(goods, 1);

    // A click on each slider's track moves it; a row of goods chosen and removed.
    game->click(330, 138);
    wait_ms(300);
    game->click(330, 198);
    wait_ms(300);
    game->click(500, 36);
    wait_ms(300);
    game->click(REMOVE_X, REMOVE_Y);
    game->point(600, 400);
    wait_ms(500);
    ASSERT_TRUE(game->shot(&s, "money_store_changed"));
    const std::string new_rent = store_rent(*game, s);
    EXPECT_TRUE(new_rent != rent) << "the rent";
    EXPECT_TRUE(store_share(*game, s) != share) << "the share";
    EXPECT_EQ(goods_rows(*game, s), goods - 1);
    // Cancel: the store as it was.
    game->click(STORE_CANCEL_X, STORE_BUTTONS_Y);
    wait_ms(500);
    open_first_store(*game, 2, &s);
    EXPECT_TRUE(store_rent(*game, s) == rent);
    EXPECT_TRUE(store_share(*game, s) == share);
    EXPECT_EQ(goods_rows(*game, s), goods);
    // OK keeps a new rent.
    game->click(330, 138);
    wait_ms(300);
    game->click(STORE_OK_X, STORE_BUTTONS_Y);
    wait_ms(500);
    open_first_store(*game, 3, &s);
    EXPECT_TRUE(store_rent(*game, s) == new_rent);

    // The appearance: each list's choice (a double click) redraws the preview; Cancel puts the
    // look back.
    game->click(LOOK_X, LOOK_Y);
    ASSERT_TRUE(dialog_opened(*game, "StoreDisplay"));
    game->point(600, 500);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_look"));
    const std::vector<int> look = preview(*game, s);
    std::vector<int> last = look;
    const struct {
        const char* what;
        int x, y;
    } choices[] = {{"walls", 70, 210}, {"floor", 210, 220}, {"storefront", 345, 245}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.what);
        game->double_click(c.x, c.y);
        game->point(600, 500);
        wait_ms(500);
        ASSERT_TRUE(game->shot(&s, std::string("money_look_") + c.what));
        const std::vector<int> now = preview(*game, s);
        EXPECT_GT(changed(last, now), 0.02) << "the preview follows the " << c.what;
        last = now;
    }
    game->click(LOOK_CANCEL_X, LOOK_BUTTONS_Y);
    wait_ms(500);
    game->click(LOOK_X, LOOK_Y);
    ASSERT_TRUE(dialog_opened(*game, "StoreDisplay", 2));
    game->point(600, 500);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_look"));
    EXPECT_LT(changed(look, preview(*game, s)), 0.02) << "Cancel kept the look";
    // A new storefront kept by OK.
    game->double_click(345, 245);
    game->point(600, 500);
    wait_ms(400);
    ASSERT_TRUE(game->shot(&s, "money_look"));
    const std::vector<int> front = preview(*game, s);
    game->click(LOOK_OK_X, LOOK_BUTTONS_Y);
    wait_ms(500);
    game->click(LOOK_X, LOOK_Y);
    ASSERT_TRUE(dialog_opened(*game, "StoreDisplay", 3));
    game->point(600, 500);
    wait_ms(300);
    ASSERT_TRUE(game->shot(&s, "money_look"));
    EXPECT_LT(changed(front, preview(*game, s)), 0.02) << "OK kept the storefront";
    EXPECT_GT(changed(look, preview(*game, s)), 0.02);
    game->key("Escape");
    wait_ms(400);
    game->key("Escape");
    wait_ms(400);
    game->key("Escape");
    wait_ms(500);
    leave_stand_in(*game);
}

} // namespace
