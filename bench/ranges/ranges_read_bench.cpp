// Reading a ranges file of the largest size accepted (64 MiB) into range lines, against a plain
// parse of the same bytes by the JSON library. Three contents: real pairs, and the two
// cheapest elements to write and dearest to read, empty arrays and numbers.
#include "ranges/ranges_file.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace silences {
namespace {

constexpr std::size_t kBytes = (std::size_t{64} << 20) - 16;

// Copies of unit up to just under the size limit, in an array closed by one more pair.
std::string make_text(const std::string& unit) {
  std::string text;
  text.reserve(kBytes + unit.size() + 32);
  text.push_back('[');
  while (text.size() + unit.size() < kBytes) {
    text += unit;
  }
  text += R"(["0:00:000","0:00:001"]])";
  return text;
}

// The text of one kind of element, made at its first use.
const std::string& ranges_text(int kind) {
  static const std::string units[] = {R"(["0:00:000","0:00:001"],)", "[],", "1,"};
  static std::string texts[3];
  if (texts[kind].empty()) {
    texts[kind] = make_text(units[kind]);
  }
  return texts[kind];
}

void label(benchmark::State& state, const std::string& text) {
  static const char* names[] = {"pairs", "empty_arrays", "numbers"};
  state.SetLabel(names[state.range(0)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void BM_ReadRangesText(benchmark::State& state) {
  const std::string& text = ranges_text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_ranges_text(text));
  }
  label(state, text);
}

void BM_PlainJsonParse(benchmark::State& state) {
  const std::string& text = ranges_text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
  }
  label(state, text);
}

BENCHMARK(BM_ReadRangesText)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainJsonParse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace silences

BENCHMARK_MAIN();
