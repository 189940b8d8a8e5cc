// One game year of the daily tick on a 50 x 50 mall of three floors with campaigns, an event,
// research and loans: the work the game clock asks of the simulation, without sims or stores.
#include "bench/bench_mall.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/sim_setup.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <benchmark/benchmark.h>

namespace {

cMall* make_mall() {
    cMall* mall = walkway_mall(3);
    mall->start_year = 1950;
    mall->start_month = 1;
    for (i32 medium : {MEDIUM_RADIO, MEDIUM_MAIL}) {
        auto* c = new cMarketingCampaign;
        c->medium = c->media_mask = medium;
        c->cost = 100;
        c->end_date = GameDate{1, 1, 3000, 0};
        mall->add_campaign(c);
    }
    auto* e = new cSpecialEvent;
    e->medium = 1;
    e->cost = 500;
    e->set_month(6);
    mall->add_event(e);
    for (i32 i = 0; i < 3; ++i) mall->add_loan(new cLoan(1000, 0.1f));
    return mall;
}

void BM_GameYear(benchmark::State& state) {
    install_sim_world_services();
    g_techs.assign(1, cTech{});
    g_techs[0].category = TECH_ADDON;
    g_techs[0].total_cost = g_techs[0].cost_left = 1000000;
    g_techs[0].flags = TECH_UNDER_WAY;
    cMall* mall = make_mall();
    for (auto _ : state) {
        set_game_date(1, 1, 1950);
        for (i32 d = 0; d < 365; ++d) mall->new_day();
        benchmark::DoNotOptimize(mall->cash);
    }
    delete mall;
    g_mall = nullptr;
    g_map = nullptr;
    reset_sim_globals();
}
BENCHMARK(BM_GameYear)->Unit(benchmark::kMillisecond);

} // namespace
