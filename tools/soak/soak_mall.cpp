// The demo mall of the soak run and the choices of its player.
#include "engine/platform/random.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "sim/loan.h"
#include "sim/loans.h"
#include "sim/marketing.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "soak.h"
#include "world/atrium.h"
#include "world/floor_tools.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <vector>

namespace {
// A walkway of mall floor on the ground floor and a smaller one on the floor above.
void lay_floor(i32 floor, i32 lo, i32 hi) {
    // The tools lay tiles on the map's current floor. It is left at this floor, and
    // build_demo_mall sets it back to 1.
    g_map->current_floor = static_cast<u8>(floor);
    for (i32 x = lo; x <= hi; ++x)
        for (i32 z = lo; z <= hi; ++z) place_floor_tile(x, z, 2, false, true);
}

// An atrium of the catalogue placed on the walkway, with its centrepiece.
void place_demo_atrium(cMall& mall, i32 id, i32 x, i32 z) {
    cAtrium* t = find_atrium_template(id);
    if (!t) return;
    cAtrium* a = t->clone();
    if (!a) return;
    a->set_position(x, z, 1);
    // Cells that cannot be claimed mean the demo goes on without this atrium; the clone is still
    // owned here and is deleted.
    if (!mall.claim_footprint(a->footprint(), TILE_KIND_ATRIUM)) {
        delete a;
        return;
    }
    a->append_to(&mall.atriums);
    a->restore_centrepiece(mall.map);
}

// Draws one item with the game's generator, or returns null for an empty list without drawing.
// random_range includes both ends, hence size - 1.
template <class T> T* pick(const std::vector<T*>& items) {
    if (items.empty()) return nullptr;
    return items[static_cast<size_t>(random_range(0, static_cast<i32>(items.size()) - 1))];
}

// Starts something only when no research is under way, which keeps to the rule of one technology
// at a time in check_invariants.
void choose_research() {
    if (current_research()) return;
    std::vector<cTech*> open;
    for (cTech& t : g_techs)
        if (!t.researched() && t.is_available()) open.push_back(&t);
    start_research(pick(open));
}

i32 count_campaigns(const cMall& mall) {
    i32 n = 0;
    for (const cMarketingCampaign* c = mall.campaigns; c; c = c->next) ++n;
    return n;
}

// Books at most up to five events. The type is drawn first, then a month among those that allow it
// and have no event yet; without such a month nothing is booked.
void book_an_event(cMall& mall) {
    i32 booked = 0;
    for (const cMarketingCampaign* e = mall.events; e; e = e->next) ++booked;
    if (booked >= 5) return;
    cSpecialEvent* type = pick(offered_event_types(mall));
    if (!type) return;
    std::vector<i32> months;
    for (i32 m = 1; m <= 12; ++m)
        if (event_allowed_in_month(type->bit(), m) && !mall.find_event_in_month(m)) months.push_back(m);
    if (months.empty()) return;
    book_event(mall, type->name.c_str(),
               months[static_cast<size_t>(random_range(0, static_cast<i32>(months.size()) - 1))]);
}
} // namespace

// Floors come first, since the atriums and the people's part are placed on them. The ground floor
// spans 12 to 37, 26 by 26 cells, and the upper one 18 to 31, 14 by 14.
cMall* build_demo_mall() {
    cMall* mall = start_new_game();
    if (!mall) return nullptr;
    lay_floor(1, 12, 37);
    g_map->add_floor();
    lay_floor(2, 18, 31);
    g_map->current_floor = 1;
    place_demo_atrium(*mall, 1, 14, 14);
    place_demo_atrium(*mall, 2, 26, 24);
    build_demo_people(*mall);
    // The build tools rebuild the rows they change; the demo lays its floor without them.
    g_map->rebuild_all_rows();
    mall->compute_value();
    return mall;
}

// All choices draw from one shared generator, so the order of these calls is part of the result:
// an extra draw shifts every later one, and the same seed would play differently.
void play_one_day(cMall& mall) {
    play_people_day(mall);
    choose_research();
    // The count is tested first, so no number is drawn while two campaigns run. Below that, about
    // one day in eight buys one.
    if (count_campaigns(mall) < 2 && random_int() % 8 == 0)
        buy_campaign(mall, pick(offered_campaign_types(mall)));
    if (g_date->day == 15 && random_int() % 2 == 0) book_an_event(mall);
    if (g_date->day == 1) {
        if (random_int() % 10 == 0) take_loan(mall);
        // The loan at the head of the list is repaid, which can be one taken just above on the
        // same day.
        if (mall.loans && random_int() % 7 == 0) repay_loan(mall, mall.loans);
    }
}
