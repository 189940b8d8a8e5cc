// The game state's lists of the simulation's records: statements, campaigns, booked events and
// loans, and their freeing at the end of a game.
#include "sim/population.h"
#include "sim/sim.h"
#include "sim/atrium_decoration.h"
#include "sim/loan.h"
#include "sim/marketing.h"
#include "sim/monthly_statement.h"
#include "sim/sim_setup.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/mall.h"
#include "world/world_globals.h"
#include "world/world_services.h"

namespace {
// Keeps the mall's records in doubly linked lists whose head pointers live in the mall. New nodes
// go to the front, so a walk meets the latest addition first. Adding hands a record to the mall;
// removing only unlinks it, and the caller then holds it. The replace methods take over a whole
// list: they free the old one, push a fresh copy of each node and delete the original, which
// reverses the order. Campaigns and events also have bit masks, which have to stay in step with
// the lists.
template <class T, class Head> void push_head(Head*& head, T* node) {
    node->prev = nullptr;
    node->next = head;
    if (head) head->prev = node;
    head = node;
}

// A node with no prev that is not the head leaves the head alone, so unlinking a node twice does
// no harm. Nothing is deleted here.
template <class T, class Head> void unlink(Head*& head, T* node) {
    if (node->prev)
        node->prev->next = node->next;
    else if (head == node)
        head = static_cast<Head*>(node->next);
    if (node->next) node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
}

template <class T> void delete_chain(T*& head) {
    while (head) {
        T* next = static_cast<T*>(head->next);
        delete head;
        head = next;
    }
}
} // namespace

cMonthlyStatement* cMall::find_statement(i32 month, i32 year) {
    for (cMonthlyStatement* s = statements; s; s = s->next)
        if (s->month == month && s->year == year) return s;
    return nullptr;
}

void cMall::add_statement(cMonthlyStatement* s) {
    push_head(statements, s);
}

// The year is not compared, and with two events in one month the one added last is found.
cSpecialEvent* cMall::find_event_in_month(i32 month) {
    for (cMarketingCampaign* e = events; e; e = e->next)
        if (e->begin_date.month == month) return static_cast<cSpecialEvent*>(e);
    return nullptr;
}

// Booking leaves event_mask as it is: being in the list does not yet mean that the event runs.
cSpecialEvent* cMall::add_event(cSpecialEvent* e) {
    // An event without a bit comes back unlinked, so the mall will not free it.
    if (e->bit() == -1) return e;
    cMarketingCampaign* head = events;
    push_head(head, static_cast<cMarketingCampaign*>(e));
    events = static_cast<cSpecialEvent*>(head);
    return e;
}

void cMall::remove_event(cSpecialEvent* e) {
    if (e->bit() != -1) event_mask &= ~static_cast<u32>(e->bit());
    cMarketingCampaign* head = events;
    unlink(head, static_cast<cMarketingCampaign*>(e));
    events = static_cast<cSpecialEvent*>(head);
}

cMarketingCampaign* cMall::add_campaign(cMarketingCampaign* c) {
    if (c->medium == MEDIUM_NONE) return c;
    // With radio (2) running, adding mail (8) makes the mask 10; removing radio later gives 10 &
    // ~2 = 8.
    campaign_mask |= static_cast<u32>(c->medium);
    push_head(campaigns, c);
    return c;
}

void cMall::remove_campaign(cMarketingCampaign* c) {
    if (c->medium != MEDIUM_NONE) campaign_mask &= ~static_cast<u32>(c->medium);
    unlink(campaigns, c);
}

void cMall::replace_campaigns(cMarketingCampaign* list) {
    delete_chain(campaigns);
    // The mask is the media of the campaigns that run, so it is rebuilt with them.
    campaign_mask = 0;
    while (list) {
        cMarketingCampaign* next = list->next;
        add_campaign(list->clone());
        delete list;
        list = next;
    }
}

void cMall::replace_events(cSpecialEvent* list) {
    cMarketingCampaign* head = events;
    delete_chain(head);
    events = nullptr;
    while (list) {
        auto* next = static_cast<cSpecialEvent*>(list->next);
        add_event(static_cast<cSpecialEvent*>(list->clone()));
        delete list;
        list = next;
    }
    // An event that is no longer booked no longer runs, nor decorates the atriums.
    u32 booked = 0;
    for (cMarketingCampaign* e = events; e; e = e->next) booked |= static_cast<u32>(e->medium);
    // Tested with the old mask, before it is trimmed: a mask of 6 with only 4 booked leaves 2, so
    // the centrepieces are restored and the mask becomes 4.
    if (event_mask & ~booked) restore_atrium_centrepieces(*this);
    event_mask &= booked;
}

void cMall::add_loan(cLoan* loan) {
    push_head(loans, loan);
}

void cMall::remove_loan(cLoan* loan) {
    unlink(loans, loan);
}

void cMall::replace_loans(cLoan* list) {
    delete_chain(loans);
    while (list) {
        cLoan* next = list->next;
        // The copy is built by hand, so what the constructor does not take is assigned below; a
        // field added to cLoan has to be carried over here too.
        auto* copy = new cLoan(list->amount, list->rate);
        copy->interest_owed = list->interest_owed;
        copy->begin_date = list->begin_date;
        add_loan(copy);
        delete list;
        list = next;
    }
}

void free_sim_records(cMall* mall) {
    if (!mall) return;
    // The shoppers borrow their members' records: the sims go before the population. The sims
    // belong to the game in play; a mall that never was (a failed read) leaves them alone.
    if (mall == g_mall || !g_mall) delete_all_sims();
    delete mall->population;
    mall->population = nullptr;
    delete_chain(mall->statements);
    delete_chain(mall->campaigns);
    // delete_chain nulls only this local copy of the head, so the mall's own pointer is cleared by
    // hand.
    cMarketingCampaign* events = mall->events;
    delete_chain(events);
    mall->events = nullptr;
    delete_chain(mall->loans);
}

void install_sim_world_services() {
    install_sim_game_state_services();
    g_world_services.free_sim_records = free_sim_records;
    g_world_services.count_researched_techs = count_researched_techs;
    g_world_services.atrium_placed = [](cMall* mall) {
        if (mall) on_atrium_placed(*mall);
    };
    g_world_services.count_loans = [](const cMall* mall) {
        i32 n = 0;
        for (const cLoan* l = mall ? mall->loans : nullptr; l; l = l->next) ++n;
        return n;
    };
    g_world_services.find_tech = [](i32 id, i32* year, bool* researched) {
        const cTech* t = find_tech_by_id(id);
        // An unknown id leaves both outputs untouched; either pointer may be null.
        if (!t) return false;
        if (year) *year = t->year;
        if (researched) *researched = t->researched();
        return true;
    };
    g_world_services.current_date = [](i32* month, i32* day, i32* year) {
        if (month) *month = g_date->month;
        if (day) *day = g_date->day;
        if (year) *year = g_date->year;
    };
}
