// The preview's room-tone fill beside the preview's silence, at the display rate: what learning
// the room tone of an hour costs the loader's thread (a plain pass over the same samples beside
// it), what building the fill of 100 ranges costs the UI thread at each edit (the gain beside
// it), and what a sound callback of 512 frames costs inside a range, played on or just jumped to
// (the gain's beside them).
#include "media/room_tone.h"
#include "media/sample_buffer.h"
#include "media/sample_muting.h"
#include "media/seekable_room_tone_fill.h"
#include "tests/media/hall_recording.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace silences {
namespace {

constexpr std::size_t kBlock = 512;

const std::vector<float>& hour() {
  static const std::vector<float> samples =
      test::record(test::Hall{.rate = SR, .channels = 1, .seconds = 3600});
  return samples;
}

const std::shared_ptr<const RoomTone>& tone() {
  static const auto learned = std::make_shared<const RoomTone>(*learn_room_tone(hour(), 1, SR));
  return learned;
}

// 100 ranges of 10 s, one every 36 s.
std::vector<FrameSpan> ranges() {
  std::vector<FrameSpan> spans;
  for (std::uint64_t i = 0; i < 100; ++i) {
    spans.push_back({i * 36 * SR, i * 36 * SR + 10 * SR - 1});
  }
  return spans;
}

void BM_LearnRoomToneOfAnHour(benchmark::State& state) {
  const std::vector<float>& samples = hour();
  for (auto _ : state) {
    benchmark::DoNotOptimize(learn_room_tone(samples, 1, SR));
  }
}
BENCHMARK(BM_LearnRoomToneOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainPassOverAnHour(benchmark::State& state) {
  const std::vector<float>& samples = hour();
  for (auto _ : state) {
    double square = 0;
    for (const float x : samples) {
      square += static_cast<double>(x) * x;
    }
    benchmark::DoNotOptimize(square);
  }
}
BENCHMARK(BM_PlainPassOverAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildFill(benchmark::State& state) {
  const std::vector<FrameSpan> spans = ranges();
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::make_shared<SeekableRoomToneFill>(spans, tone(), 1));
  }
}
BENCHMARK(BM_BuildFill)->Unit(benchmark::kMicrosecond);

void BM_BuildGain(benchmark::State& state) {
  const std::vector<FrameSpan> spans = ranges();
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::make_shared<const MuteGain>(spans, SR));
  }
}
BENCHMARK(BM_BuildGain)->Unit(benchmark::kMicrosecond);

// Callbacks of kBlock frames inside the first range: one after the other (range 0), or each at
// a place of its own, as after a jump (range 1).
template <typename Apply> void callbacks(benchmark::State& state, Apply apply) {
  std::vector<float> block(kBlock, 0.1f);
  const bool jumping = state.range(0) == 1;
  std::uint64_t first = 0;
  for (auto _ : state) {
    apply(block, first);
    benchmark::DoNotOptimize(block.data());
    first = (first + (jumping ? 7 * 4096 + 1 : kBlock)) % (9 * SR);
  }
}

void BM_FillCallback(benchmark::State& state) {
  SeekableRoomToneFill fill(ranges(), tone(), 1);
  callbacks(state,
            [&](std::vector<float>& block, std::uint64_t first) { fill.apply(block, first); });
}
BENCHMARK(BM_FillCallback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GainCallback(benchmark::State& state) {
  const MuteGain gain(ranges(), SR);
  callbacks(state,
            [&](std::vector<float>& block, std::uint64_t first) { gain.apply(block, 1, first); });
}
BENCHMARK(BM_GainCallback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace silences

BENCHMARK_MAIN();
