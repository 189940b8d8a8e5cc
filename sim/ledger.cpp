// The ledger and the two calls through which the simulation moves money.
#include "sim/ledger.h"

#include "world/mall.h"
#include "world/world_globals.h"

// Moves money and records it in step: a charge takes the amount from the mall, adds it to a
// per-kind month counter where there is one, then books it in the ledger, while a credit raises
// cash and books directly. Amounts are passed as positive numbers for both directions, and the
// kind alone decides the sign in the running net.
cLedger g_ledger;
i32 g_month_loan_interest = 0;

bool money_kind_is_income(MoneyKind kind) {
    return kind == MONEY_RENT || kind == MONEY_SALES || kind == MONEY_BORROWED;
}

void cLedger::book(MoneyKind kind, i32 amount) {
    // An unknown kind is dropped here to keep the array index in range, although the caller has
    // already moved the cash.
    if (kind < 0 || kind >= MONEY_KIND_COUNT) return;
    month[kind] += amount;
    // Rent of 300 and then wages of 100 leave net 200 higher, while both month entries stay
    // positive.
    net += money_kind_is_income(kind) ? amount : -static_cast<i64>(amount);
}

// Net is not reset, so it runs on across months.
void cLedger::close_month() {
    for (i32 k = 0; k < MONEY_KIND_COUNT; ++k) {
        closed[k] = month[k];
        month[k] = 0;
    }
    has_closed = true;
}

void charge(cMall& mall, i32 amount, MoneyKind kind) {
    mall.spend(amount);
    switch (kind) {
        case MONEY_CONSTRUCTION:
            g_month_construction += amount;
            break;
        case MONEY_MARKETING:
            g_month_marketing += amount;
            break;
        case MONEY_EVENTS:
            g_month_events += amount;
            break;
        case MONEY_RESEARCH:
            g_month_research += amount;
            break;
        case MONEY_OTHER:
            g_month_other += amount;
            break;
        case MONEY_LOAN_INTEREST:
            g_month_loan_interest += amount;
            break;
        // Upkeep, wages and repaid principal have no month counter and reach only the ledger.
        default:
            break;
    }
    g_ledger.book(kind, amount);
}

void credit(cMall& mall, i32 amount, MoneyKind kind) {
    mall.cash += amount;
    g_ledger.book(kind, amount);
}
