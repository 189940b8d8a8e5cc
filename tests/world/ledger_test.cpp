// The money door: every kind moves the cash, its monthly total and the ledger together, and the
// cash a game starts with is the ledger's opening, not a booking.
#include "support/world_fixture.h"
#include "world/ledger.h"
#include "world/world_globals.h"

#include <string>

namespace {

using MoneyDoor = cWorldTest;

// The sum of every monthly total, to see that a booking moves no other.
i64 all_totals() {
    return static_cast<i64>(g_month_construction) + g_month_marketing + g_month_events + g_month_research +
           g_month_other + g_month_loan_interest;
}

void expect_reconciled(const cMall& mall) {
    EXPECT_EQ(static_cast<i64>(mall.cash), g_ledger.opening + g_ledger.net);
    for (i32 k = 0; k < MONEY_KIND_COUNT; ++k)
        if (const i32* total = money_month_total(static_cast<MoneyKind>(k))) {
            EXPECT_EQ(g_ledger.month[k], *total) << "kind " << k;
        }
}

} // namespace

TEST_F(MoneyDoor, EveryKindEitherWayMovesTheCashItsTotalAndTheLedgerTogether) {
    const struct {
        MoneyKind kind;
        bool income;
        i32* total;
    } kinds[] = {
        {MONEY_CONSTRUCTION, false, &g_month_construction},
        {MONEY_UPKEEP, false, nullptr},
        {MONEY_WAGES, false, nullptr},
        {MONEY_MARKETING, false, &g_month_marketing},
        {MONEY_EVENTS, false, &g_month_events},
        {MONEY_RESEARCH, false, &g_month_research},
        {MONEY_OTHER, false, &g_month_other},
        {MONEY_LOAN_INTEREST, false, &g_month_loan_interest},
        {MONEY_RENT, true, nullptr},
        {MONEY_SALES, true, nullptr},
        {MONEY_BORROWED, true, nullptr},
        {MONEY_PRINCIPAL_REPAID, false, nullptr},
        {MONEY_FEES, false, nullptr},
        {MONEY_REFUNDS, true, nullptr},
    };
    static_assert(sizeof kinds / sizeof kinds[0] == MONEY_KIND_COUNT, "every kind has a row");
    mall->cash = 5000;
    open_ledger(*mall);
    for (const auto& k : kinds) {
        EXPECT_EQ(money_kind_is_income(k.kind), k.income) << k.kind;
        EXPECT_EQ(money_month_total(k.kind), k.total) << k.kind;
        for (const bool in : {false, true}) {
            SCOPED_TRACE(std::to_string(k.kind) + (in ? " credit" : " charge"));
            const i32 cash = mall->cash;
            const i64 sum = g_ledger.month[k.kind];
            const i64 totals = all_totals();
            const i32 own = k.total ? *k.total : 0;
            if (in)
                credit(*mall, 70, k.kind);
            else
                charge(*mall, 70, k.kind);
            // Money of the kind's own direction adds to its sums; the other way takes from them.
            const i32 along = in == k.income ? 70 : -70;
            EXPECT_EQ(mall->cash, cash + (in ? 70 : -70));
            EXPECT_EQ(g_ledger.month[k.kind], sum + along);
            EXPECT_EQ(all_totals(), totals + (k.total ? along : 0));
            if (k.total) {
                EXPECT_EQ(*k.total, own + along);
            }
            expect_reconciled(*mall);
        }
    }
    EXPECT_EQ(mall->cash, 5000);
}

TEST_F(MoneyDoor, AChargeWarnsThroughTheMallsSpending) {
    mall->cash = 600;
    open_ledger(*mall);
    g_world_log.news.clear();
    charge(*mall, 200, MONEY_CONSTRUCTION);
    EXPECT_EQ(g_world_log.news, std::vector<i32>{1106});
    charge(*mall, 500, MONEY_FEES); // to nothing or less; never refused
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{1106, 1107}));
    EXPECT_EQ(mall->cash, -100);
    credit(*mall, 1000, MONEY_SALES); // money coming in warns of nothing
    EXPECT_EQ(g_world_log.news, (std::vector<i32>{1106, 1107}));
    expect_reconciled(*mall);
}

TEST_F(MoneyDoor, TheCashAGameStartsWithOpensTheLedger) {
    // A game read from a file or begun anew brings its cash and its month's totals: the ledger
    // starts from them and books nothing.
    charge(*mall, 300, MONEY_CONSTRUCTION);
    auto* next = new cMall;
    next->cash = 123456;
    g_month_construction = 40;
    g_month_marketing = 7;
    replace_mall(next);
    mall = next;
    map = nullptr; // it went with the old mall
    EXPECT_EQ(g_ledger.opening, 123456);
    EXPECT_EQ(g_ledger.net, 0);
    EXPECT_EQ(g_ledger.month[MONEY_CONSTRUCTION], 40);
    EXPECT_EQ(g_ledger.month[MONEY_MARKETING], 7);
    EXPECT_EQ(g_ledger.month[MONEY_SALES], 0);
    charge(*mall, 6, MONEY_MARKETING);
    expect_reconciled(*mall);
    // The month end closes the sums and the totals together.
    close_money_month();
    EXPECT_EQ(g_ledger.closed[MONEY_MARKETING], 13);
    EXPECT_EQ(g_month_marketing, 0);
    EXPECT_EQ(g_month_construction, 0);
    expect_reconciled(*mall);
}
