// Running campaigns and booked events of the game state: their effect, their ends and starts,
// and the weekly and yearly charges they bring.
#include "sim/atrium_decoration.h"
#include "sim/marketing.h"
#include "sim/marketing_campaign.h"
#include "sim/sim_services.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "strings/messages_ids.h"

namespace {

void post_news(i32 id) {
    sim_post_news("Messages", id, nullptr, true);
}
} // namespace

bool cMall::campaign_running(u32 mask) const {
    for (const cMarketingCampaign* c = campaigns; c; c = c->next)
        if (static_cast<u32>(c->media_mask) & mask) return true;
    return false;
}

f32 cMall::campaign_multiplier(i32 age, i32 sex) const {
    const i32 index = age + 3 * sex;
    i32 m = 100;
    if (index >= 0 && index < 6)
        for (const cMarketingCampaign* c = campaigns; c; c = c->next) m += c->effects[index];
    if (is_tech_researched(TECH_EMPLOYEE, 16)) m *= 5;
    return static_cast<f32>(m) * 0.01f;
}

bool cMall::end_due_campaigns() {
    // A campaign ends on its end date or, read from an older or edited file, on the first day
    // after it: one already past would otherwise run and charge for ever.
    cMarketingCampaign* c = campaigns;
    while (c) {
        cMarketingCampaign* next = c->next;
        if (compare_dates(*g_date, c->end_date) >= 0) {
            remove_campaign(c);
            delete c;
            post_news(MSG_CAMPAIGN_ENDED);
        }
        c = next;
    }
    return false;
}

bool cMall::event_running(u32 mask) const {
    // The booked events' own bits: their requirement masks would collide with the event bits.
    for (const cMarketingCampaign* e = events; e; e = e->next)
        if (e->medium != -1 && (static_cast<u32>(e->medium) & mask)) return true;
    return false;
}

bool cMall::end_due_events() {
    bool ended = false;
    for (cMarketingCampaign* e = events; e; e = e->next) {
        if (!same_day_of_year(e->end_date, *g_date)) continue;
        restore_atrium_centrepieces(*this);
        if (e->medium != -1) event_mask &= ~static_cast<u32>(e->medium);
        post_news(MSG_EVENT_ENDED);
        ended = true;
    }
    return ended;
}

bool cMall::start_due_events() {
    bool started = false;
    for (cMarketingCampaign* c = events; c; c = c->next) {
        auto* e = static_cast<cSpecialEvent*>(c);
        if (!same_day_of_year(e->begin_date, *g_date) || e->cost > cash) continue;
        decorate_atriums(*this, e->decoration);
        if (e->bit() != -1) {
            events_this_year |= static_cast<u32>(e->bit());
            event_mask |= static_cast<u32>(e->bit());
        }
        charge(*this, e->cost, MONEY_EVENTS);
        post_news(MSG_EVENT_STARTED);
        started = true;
    }
    return started;
}

std::vector<cMarketingCampaign*> offered_campaign_types(const cMall& mall) {
    std::vector<cMarketingCampaign*> out;
    for (cMarketingCampaign* t = g_campaign_types; t; t = t->next) {
        if (t->media_mask == 0) continue;
        if (t->medium != MEDIUM_NONE && mall.campaign_running(static_cast<u32>(t->medium))) continue;
        if ((t->media_mask & MEDIUM_INTERNET) && !is_tech_researched(TECH_MARKETING, TECH_MARKETING_INTERNET))
            continue;
        out.push_back(t);
    }
    return out;
}

std::vector<cSpecialEvent*> offered_event_types(const cMall& mall) {
    std::vector<cSpecialEvent*> out;
    for (cMarketingCampaign* c = g_event_types; c; c = c->next) {
        auto* t = static_cast<cSpecialEvent*>(c);
        if (t->bit() == -1 || mall.event_running(static_cast<u32>(t->bit()))) continue;
        const i32 req = t->requirement();
        if (req < EVENT_NO_REQUIREMENT && !is_tech_researched(TECH_MARKETING, static_cast<u32>(req)))
            continue;
        out.push_back(t);
    }
    return out;
}

MonthColour event_month_colour(cMall& mall, i32 month, const char* event_name, bool selected) {
    if (mall.find_event_in_month(month)) return MONTH_BOOKED;
    if (event_name && selected && event_allowed_in_month(event_bit_from_name(event_name), month))
        return MONTH_ALLOWED;
    return MONTH_CLOSED;
}

cSpecialEvent* book_event(cMall& mall, const char* name, i32 month) {
    cSpecialEvent* t = find_event_by_name(name, true, nullptr);
    if (!t) return nullptr;
    auto* e = static_cast<cSpecialEvent*>(t->clone());
    e->set_month(month);
    return mall.add_event(e);
}

cMarketingCampaign* buy_campaign(cMall& mall, const cMarketingCampaign* type) {
    if (!type) return nullptr;
    cMarketingCampaign* c = type->clone();
    c->set_period(g_date);
    if (c->medium == MEDIUM_NONE) {
        delete c;
        return nullptr;
    }
    return mall.add_campaign(c);
}

void on_atrium_placed(cMall& mall) {
    cSpecialEvent* e = mall.find_event_in_month(g_date->month);
    if (!e || e->bit() == -1) return;
    const u32 bit = static_cast<u32>(e->bit());
    if (mall.event_mask & bit) {
        // Already running and paid for on its first day: the new atrium only joins in.
        decorate_atriums(mall, e->decoration);
        return;
    }
    // Not running (it could not be afforded, or was booked this month): it starts now when the
    // cash allows, as on its first day.
    if (e->cost > mall.cash) return;
    decorate_atriums(mall, e->decoration);
    mall.events_this_year |= bit;
    mall.event_mask |= bit;
    charge(mall, e->cost, MONEY_EVENTS);
    post_news(MSG_EVENT_STARTED);
}
