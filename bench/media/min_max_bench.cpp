// min_max of a SampleBuffer against a plain scan of the same samples, over stretches of 1, 10^3,
// 10^6 and 10^8 samples that start off any block edge.
#include "media/sample_buffer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <random>

namespace silences {
namespace {

constexpr std::size_t kLongest = 100'000'000;
constexpr std::size_t kBegin = 12'345; // not on a block edge: both partial blocks are scanned

const SampleBuffer& buffer() {
  static const SampleBuffer shared = [] {
    std::vector<float> samples(kBegin + kLongest + SampleBuffer::kSmallBlock);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    std::generate(samples.begin(), samples.end(), [&] { return level(random); });
    return SampleBuffer(std::move(samples));
  }();
  return shared;
}

std::pair<float, float> scan(std::span<const float> samples) {
  float low = samples.front();
  float high = samples.front();
  for (const float sample : samples) {
    low = std::min(low, sample);
    high = std::max(high, sample);
  }
  return {low, high};
}

void BM_MinMax(benchmark::State& state) {
  const SampleBuffer& samples = buffer();
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(samples.min_max(kBegin, kBegin + count));
  }
}

void BM_Scan(benchmark::State& state) {
  const SampleBuffer& samples = buffer();
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(scan(samples.samples().subspan(kBegin, count)));
  }
}

// Building the block index of an hour of samples, as a load does once all its pieces are in,
// against one plain scan of the same samples.
void BM_IndexOfAnHour(benchmark::State& state) {
  const std::span<const float> hour = buffer().samples().first(std::size_t{3600} * SR);
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<SampleBuffer> built;
    SampleStorage samples(hour.begin(), hour.end());
    state.ResumeTiming();
    built.emplace(SampleBuffer::adopt(std::move(samples)));
    state.PauseTiming();
    built.reset();
    state.ResumeTiming();
  }
}

void BM_ScanOfAnHour(benchmark::State& state) {
  const std::span<const float> hour = buffer().samples().first(std::size_t{3600} * SR);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scan(hour));
  }
}

BENCHMARK(BM_IndexOfAnHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanOfAnHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinMax)->Arg(1)->Arg(1'000)->Arg(1'000'000)->Arg(100'000'000);
BENCHMARK(BM_Scan)
    ->Arg(1)
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace silences

BENCHMARK_MAIN();
