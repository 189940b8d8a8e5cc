// The mall information over the demo mall: its lists, the borrowing limit, repaying into debt,
// Enter in the name field, and Cancel (also Esc) putting the name, the loans in their order and
// the cash they moved back; the game is paused while it is open.
#include "game_fixture.h"
#include "gui/list_box.h"
#include "gui/tooltip.h"
#include "screens/dialog_registry.h"
#include "screens/finance_screens.h"
#include "screens/mall_info_dialog.h"
#include "screens/rating_dialog.h"
#include "screens/store_info_dialog.h"
#include "sim/loan.h"
#include "sim/loans.h"
#include "strings/messages_ids.h"
#include "world/ledger.h"
#include "world/special.h"
#include "world/store.h"

#include "dialogs/mall/MallInfo.h"

#include <string>
#include <vector>

namespace {

// Drives the mall information dialog against the fixture's demo mall and checks the mall's name,
// loans and cash, as well as what the dialog shows. Most tests open the dialog without running its
// loop and pass messages straight to its procedure, so each effect can be checked right after the
// call. The Esc test runs the real loop instead, with scripted clicks and keys. Where a choice
// opens another window, the call blocks until that window closes, so its Esc has to be scripted
// beforehand.
class MallInfo : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the next line could use a mall that was not built.
        if (HasFatalFailure()) return;
        mall->set_name("Old Mill Mall");
        g_world_log = WorldServiceLog{};
    }
    // The dialog goes before the state it shares with its procedure, and both go before the base
    // class takes the world down. Tests that never call open() delete a null pointer, which does
    // nothing.
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        free_mall_info_state();
        cGameTest::TearDown();
    }
    // The dialog built and opened, not run: its procedure is called as the loop would.
    void open() {
        dialog = new_dialog(dialog_row(DIALOG_MALL_INFO));
        ASSERT_TRUE(MallInfoProc(dialog, GWM_INIT, 0, 0));
    }
    bool select(i32 id, i32 row = 0) { return MallInfoProc(dialog, GWM_SELECT, id, row); }
    // Adds a loan with its interest already owed. New loans go to the head of the list, so the
    // loan added last is row 0 and the first one added has the highest row.
    cLoan* loan(i32 amount, i32 interest) {
        auto* l = new cLoan(amount, 0.1f);
        l->interest_owed = interest;
        mall->add_loan(l);
        return l;
    }
    // Copies the amounts and interest in list order rather than keeping pointers, so a list taken
    // before a change can still be compared after loans were removed or built again.
    std::vector<std::array<i32, 2>> loans() const {
        std::vector<std::array<i32, 2>> out;
        for (const cLoan* l = mall->loans; l; l = l->next) out.push_back({l->amount, l->interest_owed});
        return out;
    }
    cDialog* dialog = nullptr;
};

TEST_F(MallInfo, TheStoreListHasEachStoreOnceThenTheSpecials) {
    auto* special = new cSpecial();
    special->id = 100000;
    special->set_name("Fountain");
    special->append_to(&mall->specials);
    // The demo mall's stores, a department store over three floors among them.
    std::vector<i32> bases, types(4, 0);
    i32 upper_parts = 0;
    for (cListNode* n = mall->stores; n; n = n->next) {
        const auto* st = static_cast<const cStore*>(n);
        // The upper floors of a department store are entries of their own with a parent. They are
        // left out here because the dialog lists and counts only the base; the check on
        // upper_parts makes sure the demo mall really has this case.
        if (st->parent) {
            ++upper_parts;
            continue;
        }
        bases.push_back(st->id);
        ++types[st->type];
    }
    ASSERT_GE(upper_parts, 1);
    ASSERT_EQ(types[STORE_DEPARTMENT], 1);
    const std::vector<MallInfoRow> rows = mall_store_rows();
    ASSERT_EQ(rows.size(), bases.size() + 1); // the department store is listed once
    for (size_t i = 0; i < bases.size(); ++i) {
        EXPECT_TRUE(rows[i].is_store);
        EXPECT_EQ(rows[i].id, bases[i]);
    }
    EXPECT_FALSE(rows.back().is_store); // the specials follow
    EXPECT_EQ(rows.back().id, 100000);
    const MallInfoCounts c = mall_info_counts();
    for (i32 type = 0; type < 4; ++type) EXPECT_EQ(c.by_type[type], types[type]) << type;
    EXPECT_EQ(c.specials, 1);
    EXPECT_EQ(c.units, static_cast<i32>(rows.size()));
    open();
    EXPECT_EQ(dialog->list(MALLINFO_STORES)->item_count, static_cast<i32>(rows.size()));
    // Rows count from zero, so the index equal to the number of base stores is the first row after
    // them, the special.
    EXPECT_STREQ(dialog->list(MALLINFO_STORES)->item_text(static_cast<i32>(bases.size())), "Fountain");
    // A store's row opens its information (until an Esc) with OK, Cancel and Rating disabled
    // meanwhile; no row chosen does nothing.
    static cStore* shown = nullptr;
    shown = nullptr;
    i32 presented = 0;
    // Only the first frame records which store is shown. The clock moves 5 ms a frame, since the
    // fake clock does not advance by itself.
    display().on_present = [&presented] {
        if (!presented++) shown = g_store_info_store;
        FakeClock::now += 5;
    };
    EXPECT_TRUE(select(MALLINFO_STORES, -1));
    EXPECT_EQ(presented, 0);
    // Scripted before the row is chosen, because that call does not return until the store's
    // window closes. The condition holds the Esc back until three frames were presented.
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    EXPECT_TRUE(select(MALLINFO_STORES, 0));
    // The callback refers to a local variable, so it is removed before the test returns and that
    // variable is gone.
    display().on_present = nullptr;
    EXPECT_EQ(shown, find_store(rows[0].id));
    EXPECT_TRUE(g_world_log.box_texts.empty());
    EXPECT_FALSE(dialog->get_child(MALLINFO_OK)->style & GWS_NOINPUT);
}

TEST_F(MallInfo, BorrowingIsAllowedWhileTheDebtEqualsTheValue) {
    const i32 value = mall->compute_value();
    ASSERT_GT(value, 1000);
    // Debt is the amount plus the interest owed: (value - 1000) + 1000 = value. The limit itself
    // still allows a loan; after it the debt is value + 1000 and the next request is refused.
    loan(value - 1000, 1000); // owes exactly the value
    set_cash(5000);
    open();
    EXPECT_TRUE(select(MALLINFO_BORROW));
    EXPECT_EQ(mall->cash, 6000);
    ASSERT_EQ(loans().size(), 2u);
    EXPECT_EQ(loans()[0], (std::array<i32, 2>{1000, 0})); // the new loan at the head
    EXPECT_EQ(total_debt(*mall), value + 1000);
    EXPECT_EQ(dialog->list(MALLINFO_LOANS)->item_count, 2);
    EXPECT_STREQ(dialog->list(MALLINFO_LOANS)->item_text(0), "Amount Due: $1,000");
    EXPECT_TRUE(g_world_log.news.empty());
    // Now it owes more than the value: refused, with the news, and nothing else changes.
    EXPECT_TRUE(select(MALLINFO_BORROW));
    EXPECT_EQ(mall->cash, 6000);
    EXPECT_EQ(loans().size(), 2u);
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{MSG_LOAN_REFUSED}));
    expect_consistent();
}

TEST_F(MallInfo, RepayingTakesAmountAndInterestEvenIntoDebt) {
    loan(1000, 100);
    loan(3000, 0);
    set_cash(100);
    open();
    EXPECT_TRUE(select(MALLINFO_REPAY)); // no loan chosen: nothing
    EXPECT_EQ(mall->cash, 100);
    // Row 1 is the older loan, 1000 with 100 interest, as the 3000 was added later and stands at
    // row 0. Repaying costs 1100, so cash goes from 100 to -1000.
    dialog->set_value(MALLINFO_LOANS, 1);
    EXPECT_TRUE(select(MALLINFO_REPAY));
    EXPECT_EQ(mall->cash, 100 - 1100);
    EXPECT_EQ(loans(), (std::vector<std::array<i32, 2>>{{3000, 0}}));
    EXPECT_EQ(dialog->list(MALLINFO_LOANS)->item_count, 1);
    expect_consistent();
}

TEST_F(MallInfo, CancelPutsTheNameTheLoansInOrderAndTheirCashBack) {
    loan(1000, 100);
    loan(2000, 0);
    loan(3000, 300);
    const auto before = loans();
    set_cash(10000);
    open();
    EXPECT_EQ(dialog->text(MALLINFO_NAME), "Old Mill Mall");
    // Enter in the name field renames at once.
    dialog->set_text(MALLINFO_NAME, "New Name");
    EXPECT_TRUE(select(MALLINFO_NAME));
    EXPECT_STREQ(mall->name, "New Name");
    dialog->set_value(MALLINFO_LOANS, 2);
    EXPECT_TRUE(select(MALLINFO_REPAY)); // the oldest, 1000 + 100
    EXPECT_TRUE(select(MALLINFO_BORROW));
    EXPECT_TRUE(select(MALLINFO_BORROW));
    // 10000 less 1100 repaid plus two loans of 1000 is 10900. Cancelling must reverse both kinds
    // of change, +1100 and -2000, to come back to 10000.
    EXPECT_EQ(mall->cash, 10000 - 1100 + 2000);
    mall_info_cancel();
    EXPECT_STREQ(mall->name, "Old Mill Mall");
    EXPECT_EQ(loans(), before);
    EXPECT_EQ(mall->cash, 10000); // no free money from a loan given back, no payment lost
    EXPECT_EQ(g_mall_info_cancelled, 1);
    expect_consistent();
}

TEST_F(MallInfo, OkKeepsTheChanges) {
    set_cash(10000);
    open();
    // No Enter follows the new text, so it is OK that has to store it, cut to 255 characters.
    dialog->set_text(MALLINFO_NAME, std::string(300, 'n').c_str());
    EXPECT_TRUE(select(MALLINFO_BORROW));
    EXPECT_TRUE(select(MALLINFO_OK));
    EXPECT_EQ(std::string(mall->name), std::string(255, 'n')); // at most 255 characters
    EXPECT_EQ(mall->cash, 11000);
    EXPECT_EQ(loans().size(), 1u);
}

TEST_F(MallInfo, EscInTheRunningDialogCancelsAndTheGamePausesMeanwhile) {
    loan(2000, 50);
    const auto before = loans();
    set_cash(7000);
    g_game_speed = SPEED_FAST;
    i32 presented = 0;
    i32 speed_inside = -1;
    display().on_present = [&presented] {
        ++presented;
        FakeClock::now += 5;
    };
    // Borrow twice with the mouse, then Esc.
    auto after = [&presented](i32 n) { return [&presented, n] { return presented >= n; }; };
    // The point is on the Borrow button, the same one the tooltip test asks about. The inputs wait
    // for frames 4, 8 and 12, so the loop has frames between them to handle each one.
    game.app->script_click(361, 136, after(4));
    game.app->script_click(361, 136, after(8));
    // The speed is read inside the condition because that runs while the dialog's loop is active;
    // after run_mall_info_dialog returns, the old speed is already back.
    game.app->script_key(1, 27, [&] {
        speed_inside = g_game_speed;
        return presented >= 12;
    });
    run_mall_info_dialog();
    display().on_present = nullptr;
    EXPECT_EQ(speed_inside, SPEED_PAUSED);
    EXPECT_EQ(g_game_speed, SPEED_FAST);
    EXPECT_EQ(loans(), before);
    EXPECT_EQ(mall->cash, 7000);
    EXPECT_EQ(g_mall_info_saved_loans, nullptr);
    EXPECT_EQ(g_focus_window, g_root_window);
    expect_consistent();
}

TEST_F(MallInfo, TipsByIconAreaElseByControlWithoutAskingForFocus) {
    open();
    ASSERT_NE(g_mall_info_strings, nullptr);
    // The dialog was never given the focus, so the tips below show that it answers without having
    // it.
    ASSERT_NE(g_focus_window, dialog);
    // The points test the edges of the icon areas: 8,248 and 72,312 are both still kiosks, 40,313
    // is one pixel too low, and 80,280 falls in the gap before the boutiques at 104.
    const struct {
        i32 x, y;
        const char* tip; // null: none
    } cases[] = {
        {8, 248, "Kiosks in the mall."},
        {72, 312, "Kiosks in the mall."},
        {104, 280, "Boutiques in the mall."},
        {264, 250, "Stores in the mall."},
        {296, 300, "Department stores in the mall."},
        {456, 312, "Specials in the mall."},
        {80, 280, nullptr},
        {40, 313, nullptr},
        {361, 136, "Borrow $1000 at 10% a year."},
        {780, 150, "Every store and special; choose one for its information."},
        {614, 576, "Keep the changes and close."},
    };
    for (const auto& c : cases) {
        // The tip of the previous case is removed first; otherwise a point without a tip would
        // still find the old one.
        delete game.app->tooltip;
        game.app->tooltip = nullptr;
        EXPECT_TRUE(MallInfoProc(dialog, GWM_TOOLTIP, c.x, c.y));
        if (!c.tip) {
            EXPECT_EQ(game.app->tooltip, nullptr) << c.x << "," << c.y;
            continue;
        }
        ASSERT_NE(game.app->tooltip, nullptr) << c.x << "," << c.y;
        EXPECT_STREQ(game.app->tooltip->text, c.tip) << c.x << "," << c.y;
    }
    EXPECT_TRUE(MallInfoProc(dialog, GWM_CLOSING, 0, 0));
    EXPECT_EQ(g_mall_info_strings, nullptr);
}

TEST_F(MallInfo, WhileAStoreIsShownOkCancelAndRatingAreDisabled) {
    static cDialog* shown = nullptr;
    static std::vector<bool> disabled;
    shown = nullptr;
    disabled.clear();
    i32 presented = 0;
    display().on_present = [&presented] {
        if (!presented++)
            for (i32 id : {MALLINFO_OK, MALLINFO_CANCEL, MALLINFO_RATING, MALLINFO_BORROW})
                disabled.push_back((shown->get_child(id)->style & GWS_NOINPUT) != 0);
        FakeClock::now += 5;
    };
    open();
    // Set before the row is chosen, since the frame callback reads the buttons through this
    // pointer at the first frame.
    shown = dialog;
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    EXPECT_TRUE(select(MALLINFO_STORES, 0));
    display().on_present = nullptr;
    // The order follows the ids in the callback: OK, Cancel and Rating are blocked, while Borrow
    // keeps its input.
    EXPECT_EQ(disabled, (std::vector<bool>{true, true, true, false}));
    for (i32 id : {MALLINFO_OK, MALLINFO_CANCEL, MALLINFO_RATING})
        EXPECT_EQ(dialog->get_child(id)->style & GWS_NOINPUT, 0u) << id;
}

TEST_F(MallInfo, TheRatingButtonOpensTheRatingHistory) {
    open();
    // An old month and year are planted so that the check below shows that opening the history
    // replaced them with today's.
    g_report_month = 5;
    g_report_year = 1900;
    i32 presented = 0;
    display().on_present = [&presented] {
        ++presented;
        FakeClock::now += 5;
    };
    game.app->script_key(1, 27, [&presented] { return presented >= 4; });
    EXPECT_TRUE(select(MALLINFO_RATING));
    display().on_present = nullptr;
    EXPECT_GE(presented, 4);
    EXPECT_EQ(g_report_month, g_date->month); // the history opened at today's month
    EXPECT_EQ(g_report_year, g_date->year);
    EXPECT_EQ(g_rating_strings, nullptr);
}

} // namespace
