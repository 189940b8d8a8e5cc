// The money door, its ledger and the table of monthly totals by kind.
#include "world/ledger.h"

#include "world/mall.h"
#include "world/world_globals.h"

// Moves the mall's cash and keeps its records in step with it. charge and credit both run through
// move_money, which changes the cash, the ledger's net, the kind's monthly total and the kind's
// month sum in one pass. open_ledger copies the cash and the totals as they stand, so it must run
// after they are set.
cLedger g_ledger;

bool money_kind_is_income(MoneyKind kind) {
    return kind == MONEY_RENT || kind == MONEY_SALES || kind == MONEY_BORROWED || kind == MONEY_REFUNDS;
}

i32* money_month_total(MoneyKind kind) {
    switch (kind) {
        case MONEY_CONSTRUCTION:
            return &g_month_construction;
        case MONEY_MARKETING:
            return &g_month_marketing;
        case MONEY_EVENTS:
            return &g_month_events;
        case MONEY_RESEARCH:
            return &g_month_research;
        case MONEY_OTHER:
            return &g_month_other;
        case MONEY_LOAN_INTEREST:
            return &g_month_loan_interest;
        default:
            return nullptr;
    }
}

void cLedger::book(MoneyKind kind, i64 amount) {
    if (kind < 0 || kind >= MONEY_KIND_COUNT) return;
    month[kind] += amount;
}

// net and opening are left alone: they span the months, so the cash can still be checked against
// them after a month end.
void cLedger::close_month() {
    for (i32 k = 0; k < MONEY_KIND_COUNT; ++k) {
        closed[k] = month[k];
        month[k] = 0;
    }
    has_closed = true;
}

void open_ledger(const cMall& mall) {
    g_ledger.clear();
    g_ledger.opening = mall.cash;
    // Kinds without a monthly total, such as rent, keep the 0 that clear gave them.
    for (i32 k = 0; k < MONEY_KIND_COUNT; ++k)
        if (const i32* total = money_month_total(static_cast<MoneyKind>(k))) g_ledger.month[k] = *total;
}

void close_money_month() {
    g_ledger.close_month();
    for (i32 k = 0; k < MONEY_KIND_COUNT; ++k)
        if (i32* total = money_month_total(static_cast<MoneyKind>(k))) *total = 0;
}

namespace {

// The one door. comes_in says which way the cash moves; the kind's sums move with the cash for
// income and against it for spending.
void move_money(cMall& mall, i32 amount, MoneyKind kind, bool comes_in) {
    // Tested before the cash moves, so a kind out of range changes nothing at all.
    if (kind < 0 || kind >= MONEY_KIND_COUNT) return;
    if (comes_in)
        mall.cash = static_cast<i32>(static_cast<i64>(mall.cash) + amount);
    else
        mall.spend(amount);
    g_ledger.net += comes_in ? amount : -static_cast<i64>(amount);
    // Positive when the direction fits the kind. Charging 500 of construction compares false with
    // false and books +500; crediting 500 of construction compares true with false and books -500.
    const i64 signed_amount = comes_in == money_kind_is_income(kind) ? amount : -static_cast<i64>(amount);
    if (i32* total = money_month_total(kind)) *total = static_cast<i32>(*total + signed_amount);
    g_ledger.book(kind, signed_amount);
}

} // namespace

void charge(cMall& mall, i32 amount, MoneyKind kind) {
    move_money(mall, amount, kind, false);
}

void credit(cMall& mall, i32 amount, MoneyKind kind) {
    move_money(mall, amount, kind, true);
}
