// Months played with money of every kind: each statement equals the ledger's sums of its month
// by kind, and the cash the opening cash plus the ledger.
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/loans.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "sim_fixture.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/world_globals.h"

#include <gtest/gtest.h>

namespace {

using MoneyMonths = cSimTest;

// Plays days until a month end has added a statement.
const cMonthlyStatement* play_month(cMall* mall) {
    const cMonthlyStatement* before = mall->statements;
    for (i32 i = 0; i < 40 && mall->statements == before; ++i) mall->new_day();
    return mall->statements != before ? mall->statements : nullptr;
}

void expect_statement_is_the_ledger(const cMonthlyStatement& s) {
    const i64* c = g_ledger.closed;
    const struct {
        const char* row;
        i64 statement;
        MoneyKind kind;
    } rows[] = {
        {"construction", s.construction, MONEY_CONSTRUCTION},
        {"upkeep", s.upkeep, MONEY_UPKEEP},
        {"wages", s.wages, MONEY_WAGES},
        {"marketing", s.marketing, MONEY_MARKETING},
        {"events", s.events, MONEY_EVENTS},
        {"research", s.research, MONEY_RESEARCH},
        {"other", s.other, MONEY_OTHER},
        {"loan interest", s.loan_interest, MONEY_LOAN_INTEREST},
        {"rent", s.rent, MONEY_RENT},
        {"sales", s.sales, MONEY_SALES},
    };
    for (const auto& r : rows) EXPECT_EQ(r.statement, c[r.kind]) << r.row;
}

} // namespace

TEST_F(MoneyMonths, EveryKindOfBookingReconcilesTheStatementsAndTheCash) {
    mall->cash = 200000;
    mall->value = 100000; // the bank lends
    open_ledger(*mall);
    const i64 opening = mall->cash;
    g_recorder.sales = 300;
    g_recorder.rent = 200;
    g_recorder.wages = 50;

    // January: construction and its refunds, fees, other spending, a loan, a campaign, research.
    charge(*mall, 1200, MONEY_CONSTRUCTION);
    credit(*mall, 200, MONEY_CONSTRUCTION); // an undone placing, off the month's construction
    charge(*mall, 10, MONEY_FEES);
    credit(*mall, 10, MONEY_FEES);
    credit(*mall, 90, MONEY_REFUNDS); // given back while the month's construction keeps it
    charge(*mall, 30, MONEY_OTHER);
    cLoan* loan = take_loan(*mall);
    ASSERT_NE(loan, nullptr);
    auto* radio = new cMarketingCampaign;
    radio->name = "Radio";
    radio->medium = radio->media_mask = MEDIUM_RADIO;
    radio->cost = 100;
    mall->add_campaign(radio);
    radio->set_period(g_date);
    cTech tech;
    tech.category = TECH_ADDON;
    tech.name = "Test Tech";
    tech.total_cost = tech.cost_left = 100000;
    tech.flags = TECH_UNDER_WAY;
    g_techs.push_back(tech);
    auto* show = new cSpecialEvent;
    show->name = "Show";
    show->medium = 2;
    show->media_mask = EVENT_NO_REQUIREMENT;
    show->cost = 5000;
    show->decoration = 60;
    show->set_month(2);
    mall->add_event(show);

    const cMonthlyStatement* january = play_month(mall);
    ASSERT_NE(january, nullptr);
    EXPECT_EQ(january->month, 1);
    EXPECT_EQ(january->construction, 1000);
    EXPECT_EQ(january->marketing, 400); // four weeks
    EXPECT_GT(january->research, 0);
    EXPECT_EQ(january->other, 30);
    expect_statement_is_the_ledger(*january);
    EXPECT_EQ(static_cast<i64>(mall->cash), opening + g_ledger.net);

    // February: the event runs, the loan is paid back with interest.
    loan->interest_owed = 40;
    repay_loan(*mall, loan);
    const cMonthlyStatement* february = play_month(mall);
    ASSERT_NE(february, nullptr);
    EXPECT_EQ(february->month, 2);
    EXPECT_EQ(february->events, 5000);
    EXPECT_EQ(february->loan_interest, 40);
    EXPECT_EQ(g_ledger.closed[MONEY_PRINCIPAL_REPAID], 1000);
    expect_statement_is_the_ledger(*february);
    EXPECT_EQ(static_cast<i64>(mall->cash), opening + g_ledger.net);
    for (i32 total : {g_month_construction, g_month_marketing, g_month_events, g_month_research,
                      g_month_other, g_month_loan_interest})
        EXPECT_EQ(total, 0);
}
