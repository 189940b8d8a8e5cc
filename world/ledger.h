// The money door: every change of the game's cash goes through charge or credit with its kind.
// The door moves the cash, adds to or takes from the kind's monthly total (the statement's source)
// and books the ledger, so that each month's statement equals that month's sums by kind and the
// cash equals the ledger's opening plus its net, whatever the caller.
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
    MONEY_FEES,             // demolition fees of stores and specials, which no statement row holds
    MONEY_REFUNDS,          // cost given back by an undone placing that the month's construction keeps
    MONEY_KIND_COUNT
};

// Income, financing and refunds coming in; the other kinds are money going out.
bool money_kind_is_income(MoneyKind kind);
// The monthly total the kind adds to, or null when it has none.
i32* money_month_total(MoneyKind kind);

struct cLedger {
    // The cash when the ledger was opened: the start of the game in play, or its reading.
    i64 opening = 0;
    // This month's sums by kind (money of the kind's own direction, less what came back) and the
    // whole net change of cash since the opening.
    i64 month[MONEY_KIND_COUNT] = {};
    i64 net = 0;
    // The sums of the month that ended last.
    i64 closed[MONEY_KIND_COUNT] = {};
    bool has_closed = false;

    // Adds a signed amount to the kind's month sum (negative: money of the kind came back).
    void book(MoneyKind kind, i64 amount);
    // The month end: this month's sums become the closed ones and start again from 0.
    void close_month();
    void clear() { *this = cLedger{}; }
};

extern cLedger g_ledger;

// Starts the ledger again from the mall's cash as it stands, its month sums from the monthly
// totals: a cash set rather than earned (a new game, a game read from a file) is no booking.
void open_ledger(const cMall& mall);
// The month end, once the statement has taken the monthly totals: the month's sums become the
// closed ones, and they and the totals start again from 0.
void close_money_month();

// Money going out: through cMall::spend (which never refuses and warns on low cash), into the
// kind's monthly total when it has one, and booked.
void charge(cMall& mall, i32 amount, MoneyKind kind);
// Money coming in: added to the cash and booked. For a kind of spending it is money given back:
// the kind's monthly total and month sum fall by it.
void credit(cMall& mall, i32 amount, MoneyKind kind);
