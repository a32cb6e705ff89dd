// Opening the window on an act whose ranges file holds 1,000,000 ranges (about 25 MB): the
// time from the window's construction to its first painted frame, and to the list holding
// every line with its first rows painted. Against it, in the same run, the same with an
// empty ranges file.
#include "app/gui.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A work folder whose acte1 has `count` ranges of 0.3 s, one a second.
fs::path work_dir(int count) {
  const fs::path dir =
      fs::temp_directory_path() / ("big_ranges_open_bench_" + std::to_string(count));
  fs::create_directories(dir / "json");
  std::ofstream(dir / "acte1.mp3").flush();
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    pairs.emplace_back(silences::format_time(i), silences::format_time(i + 0.3));
  }
  silences::write_ranges_file(dir / "json" / "acte1.json", pairs);
  return dir;
}

// Paints `widget` once the pending events are handled; the moment its frame is drawn.
double seconds_to_painted(QWidget& widget, std::chrono::steady_clock::time_point start) {
  QCoreApplication::processEvents();
  widget.repaint();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void OpenWithRanges(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path dir = work_dir(count);
  double shown = 0.0, usable = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    silences::App app(dir);
    app.show();
    shown += seconds_to_painted(app, start);
    while (app.listbox->model()->rowCount() < count) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    usable += seconds_to_painted(*app.listbox, start);
  }
  state.counters["window_shown_s"] = shown / static_cast<double>(state.iterations());
  state.counters["list_usable_s"] = usable / static_cast<double>(state.iterations());
}

BENCHMARK(OpenWithRanges)
    ->Arg(0)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
