// One pass of the people's update (every sim's step, then the arrivals) with 1,200 and 10,000
// sims walking and shopping in a 50 x 50 mall of twelve stores; the shoppers that leave are
// replaced between passes, outside the timing.
#include "bench/bench_mall.h"
#include "engine/platform/random.h"
#include "sim/employee.h"
#include "sim/people_events.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim_setup.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct BenchMall {
    cMall* mall = nullptr;
    std::vector<cStore*> stores;
    std::vector<Demographic*> profiles;
};

BenchMall make_mall() {
    BenchMall b;
    b.mall = walkway_mall(1);
    // Twelve stores in two rows, each with a door cell and goods on sale.
    for (i32 i = 0; i < 12; ++i) {
        auto* s = new cStore();
        s->type = STORE_BOUTIQUE;
        s->floor = 1;
        s->door_x = 6 + (i % 6) * 7;
        s->door_z = i < 6 ? 12 : 36;
        s->rent = 500;
        s->share = 0.06f;
        s->id = 100 + i;
        for (i32 g = 0; g < 3; ++g) {
            auto* c = new cCommod();
            c->id = 101 + 100 * g;
            c->price = static_cast<i16>(10 + 5 * g);
            c->append_to(&s->goods);
        }
        for (auto& a : s->appeal)
            for (auto& v : a)
                for (f32& w : v) w = 8;
        cTile* door = g_map->tile(s->door_x, s->door_z, 1);
        door->kind = TILE_KIND_DOOR;
        door->owner_store = s;
        s->append_to(&b.mall->stores);
        b.stores.push_back(s);
    }
    (new cEntrance())->append_to(&b.mall->entrances);
    b.mall->appeal = 80; // the new game's default population comes to shop
    return b;
}

i32 live_sims() {
    i32 n = 0;
    for (cListNode* s = g_sims; s; s = s->next) n += !static_cast<cSim*>(s)->dead();
    return n;
}

// Shoppers at random mall tiles bound for random stores, until n sims are in the mall; beyond
// the population's 1024 members they carry profiles of their own.
void fill(BenchMall& b, i32 n) {
    cPopulation* p = b.mall->population;
    i32 have = live_sims();
    for (i32 i = 0; i < POPULATION_SIZE && have < n; ++i) {
        if (p->members[i].flags & DEMOGRAPHIC_IN_MALL) continue;
        p->members[i].flags |= DEMOGRAPHIC_IN_MALL;
        auto* s = new cShopper(&p->members[i], static_cast<u16>(i));
        const Vector3 at = tile_centre(random_range(1, MAP_SIZE - 2), random_range(1, MAP_SIZE - 2), 1);
        s->set_position(at);
        s->set_waypoint(at);
        if (!s->set_target(
                static_cast<u32>(b.stores[static_cast<size_t>(random_int()) % b.stores.size()]->id)))
            s->kill();
        ++have;
    }
    while (have < n) {
        auto* s = new cShopper();
        ++b.mall->own_shoppers;
        const Vector3 at = tile_centre(random_range(1, MAP_SIZE - 2), random_range(1, MAP_SIZE - 2), 1);
        s->set_position(at);
        s->set_waypoint(at);
        s->set_target(static_cast<u32>(b.stores[static_cast<size_t>(random_int()) % b.stores.size()]->id));
        ++have;
    }
    sweep_dead_sims();
}

void BM_SimUpdate(benchmark::State& state) {
    const i32 n = static_cast<i32>(state.range(0));
    install_game_services();
    BenchMall b = make_mall();
    hire_employee(EMPLOYEE_JANITOR, tile_centre(25, 25, 1));
    hire_employee(EMPLOYEE_GUARD, tile_centre(20, 25, 1));
    fill(b, n);
    // Speed 3 at 40 ms frames: 60 scaled ms a pass.
    for (i32 i = 0; i < 50; ++i) update_people(60);
    for (auto _ : state) {
        state.PauseTiming();
        fill(b, n);
        state.ResumeTiming();
        update_people(60);
    }
    state.counters["sims"] = static_cast<f64>(live_sims());
    finish_game();
    reset_sim_globals(RESET_ALL);
}
BENCHMARK(BM_SimUpdate)->Name("SimUpdate")->Arg(1200)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
