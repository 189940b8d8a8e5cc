// The invariants of a running game, checked every game day, and the checksum of the game state.
#include "sim/game_checks.h"

#include "engine/platform/random.h"
#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "world/ledger.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim_route.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/atrium.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <set>

namespace {
// Both links of every node agree, and the list ends (no cycle longer than the bound).
template <class T> bool list_is_sound(const T* head, i32* count) {
    // Starting from null demands that the head has no predecessor. The count is written only for a
    // sound list, so callers may use it only after a true result.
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

// A running hash that takes in one byte at a time by xor and then multiplies, wrapping at 64 bits.
// Each step builds on the last, so the order in which values are added matters as much as the
// values.
struct Hash {
    u64 h = 1469598103934665603ull;
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const u8*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Numbers are widened to i64 first, so that a value adds the same eight bytes whatever the
    // width of its field.
    void add(i64 v) { add(&v, sizeof v); }
    void add(const std::string& s) { add(s.data(), s.size()); }
};
} // namespace

// Returns an empty string when every rule holds, else the text of the first one broken. It also
// carries base forward from call to call, so month_ended must be true exactly when a statement has
// been added since the last call.
std::string check_invariants(const cMall& mall, GameCheckBaseline& base, bool month_ended) {
    if (!is_valid_date(*g_date)) return "the date is a calendar day";
    // Compared in 64 bits: an opening of 50000 with a ledger net of -1200 demands a cash of 48800.
    if (static_cast<i64>(mall.cash) != g_ledger.opening + g_ledger.net)
        return "money ledger: cash equals the opening cash plus the ledger";
    i32 n = 0;
    if (!list_is_sound(mall.statements, &n)) return "statement list links";
    if (month_ended) {
        if (n != base.statements + 1) return "one statement per month end";
        // The newest statement is expected at the head of the list, and the count test just passed
        // shows that there is one.
        const cMonthlyStatement* s = mall.statements;
        const i64* c = g_ledger.closed;
        // The comparison with the ledger is waived for one month end only; the profit test below
        // is still made for that statement.
        if (base.partial_month) {
            base.partial_month = false;
        } else if (s->upkeep != c[MONEY_UPKEEP] || s->wages != c[MONEY_WAGES] ||
                   s->marketing != c[MONEY_MARKETING] || s->events != c[MONEY_EVENTS] ||
                   s->research != c[MONEY_RESEARCH] || s->other != c[MONEY_OTHER] ||
                   s->loan_interest != c[MONEY_LOAN_INTEREST] || s->rent != c[MONEY_RENT] ||
                   s->sales != c[MONEY_SALES] || s->construction != c[MONEY_CONSTRUCTION])
            return "statement: each field equals the month's ledger sum of its kind";
        // Rent 900 and sales 300 against spending of 1000 must show a profit of 200.
        if (s->profit != s->rent + s->sales - s->spending())
            return "statement: profit is income less spending";
    }
    if (n != mall.months_since_start()) return "one statement per month since the start";
    // The baseline moves only after the statement tests have passed, so a failure above leaves the
    // old count in place.
    base.statements = n;

    u32 media = 0;
    if (!list_is_sound(mall.campaigns, &n)) return "campaign list links";
    for (const cMarketingCampaign* c = mall.campaigns; c; c = c->next) {
        if (c->medium == MEDIUM_NONE) return "running campaigns have a medium";
        // A campaign that ends today already counts as overdue, so ended campaigns must be taken
        // off the list before this check runs.
        if (compare_dates(c->end_date, *g_date) <= 0) return "no campaign runs past its end date";
        media |= static_cast<u32>(c->medium);
    }
    // Equality catches both mistakes: a bit left behind after its campaign has gone, and a running
    // campaign whose bit was never set. Two campaigns in one medium share a bit.
    if (media != mall.campaign_mask) return "campaign mask equals the running media";
    const cMarketingCampaign* events = mall.events;
    if (!list_is_sound(events, &n)) return "event list links";
    u32 booked = 0;
    for (const cMarketingCampaign* e = events; e; e = e->next) booked |= static_cast<u32>(e->medium);
    // This goes one way only, as a booked event need not be running yet: with bits 2 and 4 booked
    // a mask of 4 passes, while a mask of 8 fails.
    if ((mall.event_mask & ~booked) != 0) return "running events are booked";
    // The atriums show the decoration of the event that runs, else a centrepiece.
    i32 shown = -1;
    // A medium of -1 has every bit set as a u32 and would match any running event, so it is left
    // out. If several events run, the last in the list decides the decoration.
    for (const cMarketingCampaign* e = events; e; e = e->next)
        if (e->medium != -1 && (mall.event_mask & static_cast<u32>(e->medium)))
            shown = static_cast<const cSpecialEvent*>(e)->decoration;
    for (const cListNode* node = mall.atriums; node; node = node->next) {
        const auto* a = dynamic_cast<const cAtrium*>(node);
        if (!a || !a->decoration) return "every atrium shows a decoration";
        const i32 id = a->decoration->id;
        // With no event running shown stays -1 and the id must lie among the centrepieces, the
        // upper bound excluded. An event decoration with id 0 still counts as shown.
        if (shown >= 0 ? id != shown
                       : (id < FIRST_CENTREPIECE_ID || id >= FIRST_CENTREPIECE_ID + CENTREPIECE_COUNT))
            return "atriums show the running event's decoration, else a centrepiece";
    }
    if (!list_is_sound(mall.loans, &n)) return "loan list links";
    for (const cLoan* l = mall.loans; l; l = l->next)
        if (l->interest_owed < 0 || (l->begin_date.month == 2 && l->begin_date.day == 29)) return "loans";

    i32 under_way = 0;
    for (const cTech& t : g_techs) {
        // Counted over all technologies and judged after the loop, since no single entry can show
        // that two are under way.
        if (t.under_way()) ++under_way;
        if (t.under_way() && t.researched()) return "a researched technology is not under way";
        if (t.total_cost <= 0) return "every technology has a cost";
    }
    if (under_way > 1) return "at most one technology under way";
    for (i32 v : {g_month_construction, g_month_marketing, g_month_events, g_month_research, g_month_other,
                  g_month_loan_interest})
        if (v < 0) return "monthly totals are not negative";
    return {};
}

// Two runs in the same state give the same number, but only if this code adds the same fields in
// the same order: adding, dropping or moving one changes every result. It covers the date, money,
// statements, campaigns, events, atriums, loans, technologies and tiles. Sims are not part of it,
// so runs that differ only in their people agree here.
u64 state_checksum(const cMall& mall) {
    Hash h;
    for (i64 v : {g_date->year, g_date->month, g_date->day}) h.add(v);
    for (i64 v : {mall.cash, mall.value, mall.sales_total}) h.add(v);
    // A braced list in a range-for must have a single element type, so the u32 masks need a loop
    // of their own.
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
    // An atrium without a decoration adds -1 instead of nothing, so that it still leaves its mark
    // on the sum.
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
    // Each tile adds its kind with the floor placed from bit 16 up: kind 3 on floor 2 gives 3 +
    // 131072 = 131075. Cells without a tile add nothing, and without a map this part is skipped.
    if (const cMap* map = mall.map)
        for (i32 f = 1; f <= MAX_FLOORS; ++f)
            for (i32 x = 0; x < map->rows; ++x)
                for (i32 z = 0; z < map->cols; ++z)
                    if (const cTile* t = map->tile(x, z, f))
                        h.add(static_cast<i64>(t->kind) | (static_cast<i64>(f) << 16));
    return h.h;
}

namespace {
// Whether a shopper who comes in at a corner of the ground floor, as arrivals do, finds a route to
// the store's door. The route's waypoints draw on the generator: its state is put back, so that the
// check leaves the run as it was.
bool door_reached(const cStore* s) {
    // Cells are four units wide, so the last of 30 rows starts at 4 * 29 = 116.
    const f32 far_x = 4.0f * (g_map->rows - 1), far_z = 4.0f * (g_map->cols - 1);
    const i32 kept = g_random_state;
    bool reached = false;
    for (const Vector3& corner :
         {Vector3(0, 0, 0), Vector3(far_x, 0, 0), Vector3(far_x, 0, far_z), Vector3(0, 0, far_z)}) {
        // Each corner gets a fresh probe, so nothing left by a failed search can influence the
        // next.
        SimRoute probe;
        probe.position = corner;
        reached = probe.find_route(s->door_x, s->floor, s->door_z);
        // One corner with a route is enough. Leaving by break, not by return, lets the generator's
        // state be put back on success too.
        if (reached) break;
    }
    g_random_state = kept;
    return reached;
}
} // namespace

// Compares the sims and tiles themselves with the counters kept beside them, and returns the first
// rule broken or an empty string. g_map must be set, and dead sims must have been swept from
// g_sims beforehand, since a single one fails the check.
std::string check_people(const cMall& mall) {
    i32 population_shoppers = 0, own = 0, guards = 0, janitors = 0, greeters = 0, events[5] = {};
    std::set<i32> ids;
    for (const cListNode* n = g_sims; n; n = n->next) {
        const auto* s = static_cast<const cSim*>(n);
        if (s->dead()) return "no dead sim survives a sweep";
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate shows.
        if (!ids.insert(s->id).second) return "sim ids are unique";
        if (s->id < 100 || static_cast<u32>(s->id) >= g_next_sim_id) return "sim ids lie below the next id";
        if (s->state >= SIM_STATE_COUNT) return "sim states lie in 0 to 12";
        if (s->recent_count > 5) return "a sim remembers at most five stores";
        if (s->path_index > SIM_PATH_SIZE) return "path indexes stay within the path";
        // The sign is tested on the position itself, because -0.5 cast to an integer is 0 and
        // would pass for the first cell.
        if (s->position.x < 0 || s->position.z < 0 || s->tile_x() >= g_map->rows ||
            s->tile_z() >= g_map->cols)
            return "sims stand inside the grid";
        if (s->floor() < 1 || s->floor() > g_map->floor_count) return "sims stand on a floor of the map";
        // Being in a store takes both halves: a target_store that is set, and a tile underfoot
        // owned by that same store.
        if (s->state == SIM_IN_STORE) {
            const auto* in = static_cast<const cStore*>(s->target_store);
            const cTile* t = s->tile();
            if (!in || !t || t->owner_store != in) return "a sim in a store stands in that store";
        }
        if (const auto* sh = dynamic_cast<const cShopper*>(s)) {
            // SHOPPER_OWN_PROFILE in population_index marks a shopper who is no member of the
            // population; the two groups are held against separate counters below.
            if (sh->population_index == SHOPPER_OWN_PROFILE)
                ++own;
            else
                ++population_shoppers;
        } else if (const auto* e = dynamic_cast<const cEmployee*>(s)) {
            guards += e->is_security();
            janitors += e->is_janitor();
            // A greeter counts only when neither other trade applies, the same precedence
            // hire_employee uses when it raises the mall's counts.
            greeters += e->is_greeter() && !e->is_security() && !e->is_janitor();
        } else if (const auto* v = dynamic_cast<const cEventSim*>(s)) {
            // The range must be tested before the next line uses the subtype as an index into the
            // five counters.
            if (v->subtype < 0 || v->subtype > 4) return "event subtypes lie in 0 to 4";
            ++events[v->subtype];
        }
    }
    if (population_shoppers > POPULATION_SIZE) return "at most 1024 population shoppers";
    // Together with the next test this ties three figures to one another: the shoppers in g_sims,
    // the mall's counter and the population's own tally.
    if (population_shoppers != mall.shoppers_inside) return "shoppers inside = the population shoppers";
    if (mall.population && mall.population->count_in_mall() != population_shoppers)
        return "members in the mall = the population shoppers";
    if (own != mall.own_shoppers) return "own shoppers = the shoppers with their own profile";
    if (guards != mall.guards || janitors != mall.janitors || greeters != mall.greeters)
        return "staff counts = the employees by trade";
    // events[0] is left out because the mall keeps no counter for subtype 0.
    if (events[1] != mall.event_sims_1 || events[2] != mall.event_sims_2 || events[3] != mall.event_sims_3 ||
        events[4] != mall.event_sims_4)
        return "event sim counts = the event sims by subtype";
    i32 dirt = 0;
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z) {
                const cTile* t = g_map->tile(x, z, f);
                if (!t) continue;
                dirt += (t->flags & TILE_DIRT) != 0;
            }
    // Janitors lower g_dirt_count as they clear the flag, so a difference means that one was
    // changed without the other.
    if (dirt != g_dirt_count) return "the dirt count = the tiles with dirt";
    // The per-tile counts of subtypes 0 and 3 against the event sims standing there.
    for (const cListNode* n = g_sims; n; n = n->next)
        if (const auto* v = dynamic_cast<const cEventSim*>(static_cast<const cSim*>(n));
            v && (v->subtype == 0 || v->subtype == 3) && v->counted_tile && v->counted_tile != v->tile())
            return "per-tile event counts follow the sims";
    i32 counted0 = 0, counted3 = 0;
    for (i32 f = 1; f <= g_map->floor_count; ++f)
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z)
                if (const cTile* t = g_map->tile(x, z, f)) {
                    counted0 += t->subtype0_sims;
                    counted3 += t->subtype3_sims;
                }
    // Only sims with a counted_tile are expected in the tile sums. The loop further up has already
    // shown that such a sim is counted on the tile it stands on, so comparing totals is enough
    // here.
    i32 standing0 = 0, standing3 = 0;
    for (const cListNode* n = g_sims; n; n = n->next)
        if (const auto* v = dynamic_cast<const cEventSim*>(static_cast<const cSim*>(n));
            v && v->counted_tile) {
            standing0 += v->subtype == 0;
            standing3 += v->subtype == 3;
        }
    if (counted0 != standing0 || counted3 != standing3) return "per-tile event counts = the event sims there";
    // The sim list is consistent both ways.
    const cListNode* prev = nullptr;
    // The comma works from left to right: prev takes the current node before n moves on. The head
    // must have a null prev.
    for (const cListNode* n = g_sims; n; prev = n, n = n->next)
        if (n->prev != prev) return "the sim list links both ways";
    return {};
}

// Stops at the first store no corner can reach. Each store may cost up to four route searches, and
// door_reached needs g_map to be set.
std::string check_store_doors(const cMall& mall) {
    for (const cListNode* n = mall.stores; n; n = n->next)
        if (!door_reached(static_cast<const cStore*>(n))) return "a route reaches every store's door";
    return {};
}
