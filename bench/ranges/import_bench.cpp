// Reading 10,000 ranges from a file of each exchange format, and the rest of an import without
// the window: cutting them to the act and adding them to an empty list by the rules of
// "Ajouter". Against them, in the same run, reading the same 10,000 ranges from the editor's own
// ranges file.
#include "ranges/interchange.h"
#include "ranges/range_import.h"
#include "ranges/ranges_file.h"

#include <benchmark/benchmark.h>

namespace silences {
namespace {

constexpr int kRanges = 10'000;

const std::vector<NotedRange>& ranges() {
  static const std::vector<NotedRange> made = [] {
    std::vector<NotedRange> out;
    for (int i = 0; i < kRanges; ++i) {
      out.push_back({0.5 * i + 0.001, 0.5 * i + 0.3, i % 3 == 0 ? "toux, « forte »" : ""});
    }
    return out;
  }();
  return made;
}

constexpr ExchangeFormat kFormats[] = {
    ExchangeFormat::AudacityLabels, ExchangeFormat::Csv, ExchangeFormat::SubRip,
    ExchangeFormat::WebVtt,         ExchangeFormat::Edl, ExchangeFormat::ReaperRegions};
const char* const kNames[] = {"audacity", "csv", "subrip", "webvtt", "edl", "reaper"};

void BM_ImportText(benchmark::State& state) {
  const ExchangeFormat format = kFormats[state.range(0)];
  const std::string text = export_ranges(ranges(), format);
  for (auto _ : state) {
    benchmark::DoNotOptimize(import_ranges(text, format));
  }
  state.SetLabel(kNames[state.range(0)]);
}

void BM_ImportIntoEmptyList(benchmark::State& state) {
  const ExchangeFormat format = kFormats[state.range(0)];
  const std::string text = export_ranges(ranges(), format);
  const RangeList empty;
  for (auto _ : state) {
    const ImportResult read = import_ranges(text, format);
    const CutRanges cut = cut_to_act(read.ranges, 6000.0);
    benchmark::DoNotOptimize(merge_imported(empty, cut.ranges, std::nullopt));
  }
  state.SetLabel(kNames[state.range(0)]);
}

void BM_ReadOwnRangesFile(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const NotedRange& range : ranges()) {
    pairs.emplace_back(nearest_time_text(range.start), nearest_time_text(range.end));
  }
  const std::string text = ranges_json_text(pairs);
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_ranges_text(text));
  }
}

BENCHMARK(BM_ImportText)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoEmptyList)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOwnRangesFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace silences

BENCHMARK_MAIN();
