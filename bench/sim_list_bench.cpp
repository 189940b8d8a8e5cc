// Making n sims one after another, as a saved game's reader does: each joins the tail of the
// sims' list, so the cost per sim stays the same however many are already in it.
#include "bench/bench_mall.h"
#include "sim/employee.h"
#include "sim/sim.h"
#include "world/mall.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AppendSims(benchmark::State& state) {
    cMall* mall = walkway_mall(1);
    for (auto _ : state) {
        for (i64 i = 0; i < state.range(0); ++i) new cEmployee(EMPLOYEE_JANITOR);
        state.PauseTiming();
        delete_all_sims();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    delete mall;
    g_mall = nullptr;
    g_map = nullptr;
}
BENCHMARK(BM_AppendSims)->Arg(1000)->Arg(7500)->Arg(84000)->Unit(benchmark::kMillisecond);

} // namespace
