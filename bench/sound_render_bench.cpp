// Cost of rendering sounds on first use: tells whether the desktop back end can render a
// clip or a music loop on demand or should render them while loading.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/SoundBank.h"

namespace {

const std::string kSoundsFile = std::string(QV_SOURCE_DATA_DIR) + "/sounds.json";

void BM_RenderClip(benchmark::State& state, const char* clip) {
    for (auto _ : state) {
        qv::SoundBank bank(kSoundsFile);  // a fresh bank, so nothing is cached
        benchmark::DoNotOptimize(bank.Samples(clip, 0).data());
    }
}
BENCHMARK_CAPTURE(BM_RenderClip, pickGold, "pickGoldClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, explosion, "explosionClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, ingameLoop, "ingameBGM")->Unit(benchmark::kMillisecond);

void BM_LoadBank(benchmark::State& state) {
    for (auto _ : state) {
        qv::SoundBank bank(kSoundsFile);
        benchmark::DoNotOptimize(bank.VariantCount("clickClip"));
    }
}
BENCHMARK(BM_LoadBank)->Unit(benchmark::kMillisecond);

}  // namespace
