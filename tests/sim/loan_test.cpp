// Loans: anniversaries, truncated interest, the list operations, taking and repaying.
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/loans.h"
#include "sim/monthly_statement.h"
#include "sim_fixture.h"
#include "world/ledger.h"
#include "world/mall.h"

#include <gtest/gtest.h>

namespace {

using Loans = cSimTest;

// The dates on which a loan taken on `taken` accrues, over the days until `until`.
std::vector<GameDate> accruals(cMall* mall, GameDate taken, GameDate until) {
    // The loan takes its begin date from the game date, so the date is set before the loan is
    // made.
    set_game_date(taken.month, taken.day, taken.year);
    auto* loan = new cLoan(1000, 0.1f);
    mall->add_loan(loan);
    std::vector<GameDate> out;
    i32 owed = 0;
    while (compare_dates(*g_date, until) < 0) {
        mall->new_day();
        // A day counts as an accrual when the interest owed differs from the day before. The date
        // is read after new_day, so it is the day that play has reached.
        if (loan->interest_owed != owed) out.push_back(date_only(*g_date));
        owed = loan->interest_owed;
    }
    return out;
}

TEST_F(Loans, ALoanOf29FebruaryAccruesOn28FebruaryEveryYear) {
    // Playing on to 1 March 1956 takes in 29 February of that leap year, so a second accrual there
    // would show as a fifth entry.
    auto got = accruals(mall, {2, 29, 1952, 0}, {3, 1, 1956, 0});
    ASSERT_EQ(got.size(), 4u);
    const GameDate want[] = {{2, 28, 1953, 0}, {2, 28, 1954, 0}, {2, 28, 1955, 0}, {2, 28, 1956, 0}};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same_date(got[i], want[i])) << i;
    EXPECT_EQ(mall->loans->interest_owed, 400);
}

TEST_F(Loans, ALoanAccruesOnItsAnniversaryNotOnItsFirstDay) {
    auto got = accruals(mall, {3, 10, 1950, 0}, {6, 1, 1952, 0});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(same_date(got[0], GameDate{3, 10, 1951, 0}));
    EXPECT_TRUE(same_date(got[1], GameDate{3, 10, 1952, 0}));
    // 1000 + 2 x 100: the second year's interest is taken on the amount alone. Compounding would
    // give 1210.
    EXPECT_EQ(mall->loans->debt(), 1200);
}

TEST_F(Loans, InterestTruncates) {
    set_game_date(5, 5, 1950);
    // A tenth of 1005 is 100.5, and the half is dropped. The call returns what it has just added,
    // hence 0 on the day after the anniversary.
    cLoan loan(1005, 0.1f);
    set_game_date(5, 5, 1951);
    EXPECT_EQ(loan.accrue_interest(), 100);
    set_game_date(5, 6, 1951);
    EXPECT_EQ(loan.accrue_interest(), 0);
}

TEST_F(Loans, ReplacingReversesTheOrderAndAnEmptyListLeavesNone) {
    cLoan* list = nullptr;
    cLoan* tail = nullptr;
    for (i32 amount : {1000, 2000, 3000}) {
        auto* l = new cLoan(amount, 0.1f);
        l->interest_owed = amount / 10;
        if (tail) {
            tail->next = l;
            l->prev = tail;
        } else {
            list = l;
        }
        tail = l;
    }
    mall->add_loan(new cLoan(500, 0.1f));
    // The earlier loan of 500 is gone afterwards: the new list takes the place of the old one
    // instead of joining it.
    mall->replace_loans(list);
    std::vector<i32> order;
    for (cLoan* l = mall->loans; l; l = l->next) order.push_back(l->amount + l->interest_owed);
    EXPECT_EQ(order, (std::vector<i32>{3300, 2200, 1100}));
    mall->replace_loans(nullptr);
    EXPECT_EQ(mall->loans, nullptr);
}

TEST_F(Loans, RepaymentBooksTheInterestAsTheMonthsLoanInterestAndTheStatementReconciles) {
    mall->value = 5000;
    mall->cash = 0;
    set_game_date(1, 10, 1950);
    cLoan* loan = take_loan(*mall);
    ASSERT_NE(loan, nullptr);
    EXPECT_EQ(mall->cash, 1000);
    // Set by hand, as no anniversary falls within the weeks played.
    loan->interest_owed = 100;
    set_game_date(2, 10, 1950);
    repay_loan(*mall, loan);
    // 1000 - (1000 + 100): the repayment goes through although the cash does not cover it.
    EXPECT_EQ(mall->cash, -100);
    EXPECT_EQ(mall->loans, nullptr);
    set_game_date(2, 28, 1950);
    mall->new_day();
    const cMonthlyStatement* s = mall->statements;
    EXPECT_EQ(s->loan_interest, 100);
    // Profit bears the 100 of interest but not the 1000 of principal, which the ledger keeps under
    // its own kind.
    EXPECT_EQ(s->profit, -100);
    // The cash moved by the profit plus the financing: borrowed minus principal repaid.
    EXPECT_EQ(g_ledger.closed[MONEY_PRINCIPAL_REPAID], 1000);
}

TEST_F(Loans, TheBankLendsWhileTheDebtDoesNotExceedTheValue) {
    mall->value = 1000;
    EXPECT_NE(take_loan(*mall), nullptr); // debt 0
    EXPECT_NE(take_loan(*mall), nullptr); // debt 1000, equal to the value
    EXPECT_EQ(take_loan(*mall), nullptr); // debt 2000
    EXPECT_EQ(total_debt(*mall), 2000);
}

} // namespace
