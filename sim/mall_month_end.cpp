// The month end: income, upkeep and wages, the statement and the month's news.
#include "sim/game_date.h"
#include "sim/month_end.h"
#include "sim/monthly_statement.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "strings/messages_ids.h"

namespace {

// A judged piece of news: its own sound, no arrival sound of the ticker.
void judged_news(i32 id, const char* sound) {
    sim_play_sound(sound);
    sim_post_news("Messages", id, nullptr, false);
}
} // namespace

// Reading the sales also clears each special's month figures, so a second call in the same month
// would miss their share.
i32 sum_monthly_sales() {
    i32 sum = sim_collect_store_sales();
    for (cListNode* n = g_mall ? g_mall->specials : nullptr; n; n = n->next) {
        auto* s = dynamic_cast<cSpecial*>(n);
        if (!s) continue;
        // Each special's share is truncated separately: half of 25 adds 12.
        sum += static_cast<i32>(s->share * static_cast<f32>(s->month_sales));
        s->month_sales = s->month_items = s->month_visits = 0;
    }
    return sum;
}

i32 sum_monthly_rent() {
    i32 sum = sim_collect_store_rent();
    // Without a mall the list is treated as empty, leaving only the store rent.
    for (cListNode* n = g_mall ? g_mall->specials : nullptr; n; n = n->next)
        if (auto* s = dynamic_cast<cSpecial*>(n)) sum += static_cast<i32>(s->rent);
    return sum;
}

i32 monthly_wages() {
    return sim_monthly_wages();
}

// Relative cost of one tile; monthly_upkeep divides the sum of these weights by 25.
i32 upkeep_weight(u16 kind) {
    switch (kind) {
        case TILE_KIND_OUTSIDE:
            return 2;
        case TILE_KIND_LIFT_ACCESS_A:
        case TILE_KIND_LIFT_ACCESS_B:
        case TILE_KIND_LIFT_ACCESS_C:
        case TILE_KIND_LIFT:
            return 4;
        case TILE_KIND_STORE:
        case TILE_KIND_DOOR:
            return 6;
        case TILE_KIND_ATRIUM:
        case TILE_KIND_EVENT_OBJECT:
            return 5;
        default:
            return 3;
    }
}

i32 monthly_upkeep(const cMap* map) {
    if (!map) return 0;
    i64 weights = 0;
    // Floors are numbered from 1, rows and columns from 0.
    for (i32 f = 1; f <= MAX_FLOORS; ++f)
        for (i32 x = 0; x < map->rows; ++x)
            for (i32 z = 0; z < map->cols; ++z)
                if (const cTile* t = map->tile(x, z, f)) weights += upkeep_weight(t->kind);
    const i32 base = static_cast<i32>(weights / 25);
    i32 upkeep = base;
    // Every saving is taken from base, not from the already reduced upkeep, so they add up instead
    // of compounding. With 1000 tiles of weight 3, base is 120; the first two savings take 12 and
    // 6, leaving 102. Integer division drops fractions, so a base under 10 gains nothing from a
    // tenth.
    if (is_tech_researched(TECH_ADDON, 1)) upkeep -= base / 10;
    if (is_tech_researched(TECH_ADDON, 2)) upkeep -= base / 20;
    if (is_tech_researched(TECH_ADDON, 4)) upkeep -= base / 20;
    if (is_tech_researched(TECH_ADDON, 8)) upkeep -= base / 20;
    if (is_tech_researched(TECH_ADDON, 32)) upkeep -= static_cast<i32>(base * 0.03);
    if (is_tech_researched(TECH_EMPLOYEE, 512)) upkeep -= base / 10;
    if (is_tech_researched(TECH_EMPLOYEE, 1024)) upkeep -= base / 10;
    return upkeep < 0 ? 0 : upkeep;
}

i32 monthly_upkeep() {
    return monthly_upkeep(g_map);
}

void cMall::end_month() {
    // The statement is created before the date moves on, so it carries the month that has just
    // ended. The month may become 13 here; new_day turns it into January of the next year
    // afterwards.
    auto* s = new cMonthlyStatement(g_date->month, g_date->year);
    g_date->month += 1;
    g_date->day = 1;

    const i32 sales = sum_monthly_sales();
    const i32 rent = sum_monthly_rent();
    s->sales = sales;
    s->rent = rent;
    credit(*this, sales, MONEY_SALES);
    credit(*this, rent, MONEY_RENT);
    sales_total += sales;
    sales_total_2 += sales;

    s->construction = g_month_construction;
    // Upkeep and wages have no month counter, so the amounts go straight into the statement as
    // they are charged.
    s->upkeep = monthly_upkeep();
    charge(*this, s->upkeep, MONEY_UPKEEP);
    s->wages = monthly_wages();
    charge(*this, s->wages, MONEY_WAGES);

    // The counters have to be copied before close_money_month is called.
    s->marketing = g_month_marketing;
    s->events = g_month_events;
    s->research = g_month_research;
    s->other = g_month_other;
    s->loan_interest = g_month_loan_interest;
    close_money_month();

    // Needs the income and cost fields above filled in first.
    s->profit = s->rent + s->sales - s->spending();
    // Cash is taken after the month's credits and charges, so the statement shows the closing
    // balance.
    s->cash = cash;
    s->value = compute_value();
    s->rating = compute_rating();
    add_statement(s);

    // The year has not turned yet when December ends, so the whole first calendar year passes
    // without profit news.
    if (g_date->year > start_year) {
        // Both limits are exclusive: a profit of exactly 500 or a loss of exactly 1000 stays
        // silent.
        if (s->profit > 500)
            judged_news(MSG_GOOD_MONTH, "s\\zq_bravo.wav");
        else if (s->profit < -1000)
            judged_news(MSG_BAD_MONTH, "s\\zq_boo.wav");
    }
    // Judged apart from profit, so it also applies in the first year and can add a second piece of
    // news in the same month.
    const i32 appeal_now = effective_appeal();
    if (appeal_now > 100)
        judged_news(MSG_HIGH_APPEAL, "s\\zq_bravo.wav");
    else if (appeal_now < -100)
        judged_news(MSG_LOW_APPEAL, "s\\zq_boo.wav");
}
