// The proposals of a one-hour act from its samples: propose_ranges on one thread, against the
// parallel segments that the window's loader uses, and the part of it that stays on one thread
// (the decisions over the joined frames). The samples: a quiet room with a knock every 2.3 s
// and a tone now and then.
#include "app/jobs/act_proposals.h"
#include "detect/frame_segments.h"
#include "detect/proposal_scanner.h"
#include "media/sample_buffer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace silences;

const std::vector<float>& hour_of_samples() {
  static const std::vector<float> samples = [] {
    std::vector<float> made(std::size_t{3600} * SR);
    std::uint32_t noise = 777;
    for (std::size_t i = 0; i < made.size(); ++i) {
      noise = noise * 1664525u + 1013904223u;
      const double t = static_cast<double>(i) / SR;
      double v = 0.003 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
      const double knock = std::fmod(t, 2.3);
      v += knock < 0.08 ? 0.5 * std::exp(-knock * 60) * std::sin(2 * std::numbers::pi * 400 * t)
                        : 0.0;
      v += std::fmod(t, 60.0) < 1.0 ? 0.2 * std::sin(2 * std::numbers::pi * 1200 * t) : 0.0;
      made[i] = static_cast<float>(v);
    }
    return made;
  }();
  return samples;
}

void ProposeRangesOneThread(benchmark::State& state) {
  const auto& samples = hour_of_samples();
  for (auto _ : state) {
    benchmark::DoNotOptimize(propose_ranges(samples, SR));
  }
}

void FindProposalsInParallel(benchmark::State& state) {
  const auto& samples = hour_of_samples();
  const std::atomic<bool> stop{false};
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_proposals_in_parallel(samples, stop));
  }
}

void DecisionsOverTheFrames(benchmark::State& state) {
  const auto& samples = hour_of_samples();
  const FrameGrid grid(SR);
  const std::vector<FrameFeatures> frames =
      frames_between(samples, SR, 0, grid.frames_of(samples.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(proposals_of_frames(frames, grid, samples.size()));
  }
}

BENCHMARK(ProposeRangesOneThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FindProposalsInParallel)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecisionsOverTheFrames)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
