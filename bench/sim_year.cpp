// One game year on a 50 x 50 mall of three floors with campaigns, an event, research and loans,
// one frame a day through the game loop: the work the game clock asks of the simulation (and the
// map's update of its frame), without sims or stores.
#include "bench/bench_mall.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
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
    install_game_services();
    g_techs.assign(1, cTech{});
    g_techs[0].category = TECH_ADDON;
    g_techs[0].total_cost = g_techs[0].cost_left = 1000000;
    g_techs[0].flags = TECH_UNDER_WAY;
    cMall* mall = make_mall();
    // One frame of a game day's length at the fast speed: every frame is a new day.
    g_game_speed = SPEED_FAST;
    const u32 day = static_cast<u32>(day_length_ms(SPEED_FAST));
    for (auto _ : state) {
        set_game_date(1, 1, 1950);
        for (i32 d = 0; d < 365; ++d) advance_game(day);
        benchmark::DoNotOptimize(mall->cash);
    }
    finish_game();
    reset_sim_globals(RESET_ALL);
}
BENCHMARK(BM_GameYear)->Unit(benchmark::kMillisecond);

} // namespace
