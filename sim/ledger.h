// The money ledger: every change of the mall's cash that the simulation makes goes through
// charge or credit with its kind, so that each month's statement can be checked against the
// sums of that month by kind, and the cash against the opening cash plus the ledger.
#pragma once

#include "engine/platform/types.h"

class cMall;

enum MoneyKind : i32 {
    MONEY_CONSTRUCTION, // with g_month_construction
    MONEY_UPKEEP,
    MONEY_WAGES,
    MONEY_MARKETING,     // with g_month_marketing
    MONEY_EVENTS,        // with g_month_events
    MONEY_RESEARCH,      // with g_month_research
    MONEY_OTHER,         // with g_month_other
    MONEY_LOAN_INTEREST, // interest paid with a repayment, with g_month_loan_interest
    MONEY_RENT,
    MONEY_SALES,
    MONEY_BORROWED,         // principal taken (financing, not income)
    MONEY_PRINCIPAL_REPAID, // principal paid back (financing, not spending)
    MONEY_FEES,             // demolition fees, which no statement row holds
    MONEY_KIND_COUNT
};

// Income and financing coming in; the other kinds are money going out.
bool money_kind_is_income(MoneyKind kind);

struct cLedger {
    // This month's sums by kind (always positive amounts) and the whole net change of cash.
    i64 month[MONEY_KIND_COUNT] = {};
    i64 net = 0;
    // The sums of the month that ended last.
    i64 closed[MONEY_KIND_COUNT] = {};
    bool has_closed = false;

    void book(MoneyKind kind, i32 amount);
    // The month end: this month's sums become the closed ones and start again from 0.
    void close_month();
    void clear() { *this = cLedger{}; }
};

extern cLedger g_ledger;
// The interest paid with this month's repayments; the month end moves it into the statement.
extern i32 g_month_loan_interest;

// Takes the amount out through cMall::spend (which never refuses), adds it to the kind's monthly
// total when it has one, and books it.
void charge(cMall& mall, i32 amount, MoneyKind kind);
// Adds the amount to the cash and books it.
void credit(cMall& mall, i32 amount, MoneyKind kind);
