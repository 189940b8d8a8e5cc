// The invariants of a running game that the soak checks every game day, and the checksum of
// the game state it prints.
#include "sim/game_date.h"
#include "sim/ledger.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "soak.h"
#include "world/atrium.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cstring>

namespace {
// Both links of every node agree, and the list ends (no cycle longer than the bound).
template <class T> bool list_is_sound(const T* head, i32* count) {
    // Starting from null also requires that the head has no node before it.
    const T* prev = nullptr;
    i32 n = 0;
    for (const T* node = head; node; node = static_cast<const T*>(node->next)) {
        if (node->prev != prev) return false;
        if (++n > 1000000) return false;
        prev = node;
    }
    *count = n;
    return true;
}

// A running hash over bytes: each is XORed in and the product wraps at 64 bits, so the order of
// the values counts as much as the values. Integers are widened to i64 and hashed as they lie in
// memory, which makes the result depend on the machine's byte order.
struct Hash {
    u64 h = 1469598103934665603ull;
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const u8*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void add(i64 v) { add(&v, sizeof v); }
    void add(const std::string& s) { add(s.data(), s.size()); }
};
} // namespace

// Returns the first rule that does not hold, worded as the rule itself, or an empty string when
// all hold. It also moves base forward, so it must see every month end: the statement count of one
// call is what the next is measured against.
std::string check_invariants(const cMall& mall, SoakBaseline& base, bool month_ended) {
    if (!is_valid_date(*g_date)) return "the date is a calendar day";
    // Widened to i64 before comparing. An opening cash of 60000 and a ledger net of -1500 demand
    // exactly 58500.
    if (static_cast<i64>(mall.cash) != base.opening_cash + g_ledger.net)
        return "money ledger: cash equals the opening cash plus the ledger";
    i32 n = 0;
    if (!list_is_sound(mall.statements, &n)) return "statement list links";
    if (month_ended) {
        // base.statements is the count at the previous call, so a month end must add exactly one.
        if (n != base.statements + 1) return "one statement per month end";
        // The newest statement is expected at the head of the list, to be matched with the
        // ledger's sums of the month just closed.
        const cMonthlyStatement* s = mall.statements;
        const i64* c = g_ledger.closed;
        // For a month the baseline saw only in part, the sums are not compared. The flag is
        // cleared so that later months are; the profit rule below holds for the partial month too.
        if (base.partial_month) {
            base.partial_month = false;
        } else if (s->upkeep != c[MONEY_UPKEEP] || s->wages != c[MONEY_WAGES] ||
                   s->marketing != c[MONEY_MARKETING] || s->events != c[MONEY_EVENTS] ||
                   s->research != c[MONEY_RESEARCH] || s->other != c[MONEY_OTHER] ||
                   s->loan_interest != c[MONEY_LOAN_INTEREST] || s->rent != c[MONEY_RENT] ||
                   s->sales != c[MONEY_SALES] || s->construction != c[MONEY_CONSTRUCTION])
            return "statement: each field equals the month's ledger sum of its kind";
        if (s->profit != s->rent + s->sales - s->spending())
            return "statement: profit is income less spending";
    }
    // n is still the length of the statement list here; the campaign check below reuses the
    // variable.
    if (n != mall.months_since_start()) return "one statement per month since the start";
    base.statements = n;

    u32 media = 0;
    if (!list_is_sound(mall.campaigns, &n)) return "campaign list links";
    for (const cMarketingCampaign* c = mall.campaigns; c; c = c->next) {
        if (c->medium == MEDIUM_NONE) return "running campaigns have a medium";
        // An end date equal to today already breaks the rule: a campaign must be gone from the
        // list on that day.
        if (compare_dates(c->end_date, *g_date) <= 0) return "no campaign runs past its end date";
        media |= static_cast<u32>(c->medium);
    }
    // Equality works both ways: a bit without a campaign is as wrong as a campaign without its
    // bit.
    if (media != mall.campaign_mask) return "campaign mask equals the running media";
    const cMarketingCampaign* events = mall.events;
    if (!list_is_sound(events, &n)) return "event list links";
    u32 booked = 0;
    for (const cMarketingCampaign* e = events; e; e = e->next) booked |= static_cast<u32>(e->medium);
    // Checked one way only, because an event may be booked for a later month without running now.
    if ((mall.event_mask & ~booked) != 0) return "running events are booked";
    // The atriums show the decoration of the event that runs, else a centrepiece.
    i32 shown = -1;
    // A medium of -1 has every bit set and would match whichever event runs, so it is passed over.
    // shown stays -1 when no event runs.
    for (const cMarketingCampaign* e = events; e; e = e->next)
        if (e->medium != -1 && (mall.event_mask & static_cast<u32>(e->medium)))
            shown = static_cast<const cSpecialEvent*>(e)->decoration;
    for (const cListNode* node = mall.atriums; node; node = node->next) {
        const auto* a = dynamic_cast<const cAtrium*>(node);
        if (!a || !a->decoration) return "every atrium shows a decoration";
        const i32 id = a->decoration->id;
        // With an event running the id must match exactly; otherwise it must lie in the
        // centrepiece range, whose upper end is excluded.
        if (shown >= 0 ? id != shown
                       : (id < FIRST_CENTREPIECE_ID || id >= FIRST_CENTREPIECE_ID + CENTREPIECE_COUNT))
            return "atriums show the running event's decoration, else a centrepiece";
    }
    if (!list_is_sound(mall.loans, &n)) return "loan list links";
    // A loan may not begin on 29 February, a date that most years lack.
    for (const cLoan* l = mall.loans; l; l = l->next)
        if (l->interest_owed < 0 || (l->begin_date.month == 2 && l->begin_date.day == 29)) return "loans";

    i32 under_way = 0;
    for (const cTech& t : g_techs) {
        if (t.under_way()) ++under_way;
        if (t.under_way() && t.researched()) return "a researched technology is not under way";
        if (t.total_cost <= 0) return "every technology has a cost";
    }
    // The count spans the whole table, so two technologies under way at once are caught even if
    // each is in order by itself.
    if (under_way > 1) return "at most one technology under way";
    for (i32 v : {g_month_construction, g_month_marketing, g_month_events, g_month_research, g_month_other,
                  g_month_loan_interest})
        if (v < 0) return "monthly totals are not negative";
    return {};
}

// Condenses the game state into one number for comparing runs, without changing the game. Lists
// are hashed in their link order, so the same items linked differently give another checksum.
// Adding, dropping or moving a field here changes the results of all runs.
u64 state_checksum(const cMall& mall) {
    Hash h;
    for (i64 v : {g_date->year, g_date->month, g_date->day}) h.add(v);
    for (i64 v : {mall.cash, mall.value, mall.sales_total}) h.add(v);
    for (u32 v : {mall.campaign_mask, mall.event_mask, mall.events_this_year}) h.add(static_cast<i64>(v));
    for (i64 v : {g_month_construction, g_month_marketing, g_month_events, g_month_research, g_month_other,
                  g_month_loan_interest})
        h.add(v);
    for (const cMonthlyStatement* s = mall.statements; s; s = s->next)
        for (i64 v :
             {s->month, s->year, s->construction, s->upkeep, s->wages, s->marketing, s->events, s->research,
              s->other, s->loan_interest, s->rent, s->sales, s->cash, s->value, s->rating, s->profit})
            h.add(v);
    for (const cMarketingCampaign* c = mall.campaigns; c; c = c->next) {
        h.add(c->name);
        for (i64 v : {c->end_date.year, c->end_date.month, c->end_date.day, c->cost}) h.add(v);
    }
    for (const cMarketingCampaign* e = mall.events; e; e = e->next) {
        h.add(e->name);
        h.add(e->begin_date.month);
    }
    // An atrium without a decoration counts as -1, so it still leaves a mark in the checksum.
    for (const cListNode* node = mall.atriums; node; node = node->next)
        if (const auto* a = dynamic_cast<const cAtrium*>(node)) h.add(a->decoration ? a->decoration->id : -1);
    for (const cLoan* l = mall.loans; l; l = l->next)
        for (i64 v :
             {l->amount, l->interest_owed, l->begin_date.month, l->begin_date.day, l->begin_date.year})
            h.add(v);
    for (const cTech& t : g_techs) {
        h.add(static_cast<i64>(t.flags));
        h.add(t.cost_left);
    }
    // Floors count from 1, rows and columns from 0, and cells without a tile are skipped. The
    // floor is placed above the low 16 bits: kind 2 on floor 1 gives 2 + 65536 = 65538.
    if (const cMap* map = mall.map)
        for (i32 f = 1; f <= MAX_FLOORS; ++f)
            for (i32 x = 0; x < map->rows; ++x)
                for (i32 z = 0; z < map->cols; ++z)
                    if (const cTile* t = map->tile(x, z, f))
                        h.add(static_cast<i64>(t->kind) | (static_cast<i64>(f) << 16));
    return h.h;
}
