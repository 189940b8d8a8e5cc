// The mixer's cost per audio period: 512 frames (23 ms at 22050 Hz) with 1 to 32 voices playing.
#include "engine/platform/host/mixer.h"

#include <benchmark/benchmark.h>

#include <vector>

// Mixes the same set of voices into one 512-frame stereo buffer again and again, with the voices
// set up before timing starts. They share one second of a sawtooth wave, and the throughput counts
// output frames, whatever the number of voices.
static void BM_MixPeriod(benchmark::State& state) {
    cMixer m;
    std::vector<i16> s(2 * 22050);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<i16>((i * 37) % 20000 - 10000);
    for (int v = 0; v < state.range(0); ++v) {
        MixerVoiceId id = m.create_voice(static_cast<u32>(s.size() * 2));
        m.write_samples(id, 0, s.data(), static_cast<u32>(s.size() * 2));
        // Volumes repeat every 5 voices and pans every 7, so no two of the 32 voices share both
        // settings.
        m.set_volume(id, -300 * (v % 5));
        m.set_pan(id, 1000 * (v % 7) - 3000);
        m.play(id, true);
    }
    std::vector<i16> out(2 * 512);
    for (auto _ : state) {
        m.mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixPeriod)->Arg(1)->Arg(8)->Arg(32);
