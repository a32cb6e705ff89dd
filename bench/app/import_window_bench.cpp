// Importing a file of 10,000 ranges into an act's empty list through the window, as a file
// dropped on it is: from the call to the list holding every line with its first rows painted.
// Against it, in the same run, reloading the same 10,000 ranges from the act's own ranges file
// ("Recharger").
#include "app/gui.h"
#include "ranges/interchange.h"
#include "ranges/ranges_file.h"
#include "tests/app/app_probe.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace silences;

constexpr int kRanges = 10'000;
constexpr double kSeconds = 1000.0; // a range every 0.1 s

std::vector<NotedRange> ranges() {
  std::vector<NotedRange> out;
  for (int i = 0; i < kRanges; ++i) {
    out.push_back({0.1 * i, 0.1 * i + 0.05, i % 3 == 0 ? "toux" : ""});
  }
  return out;
}

// A work folder with an empty acte1, the ranges as a SubRip file and as acte1's ranges file
// (under another name, put in place by the reload benchmark).
fs::path work_dir() {
  const fs::path dir = fs::temp_directory_path() / "import_window_bench";
  fs::create_directories(dir / "json");
  std::ofstream(dir / "acte1.mp3").flush();
  std::ofstream(dir / "plages.srt", std::ios::binary)
      << export_ranges(ranges(), ExchangeFormat::SubRip);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const NotedRange& range : ranges()) {
    pairs.emplace_back(nearest_time_text(range.start), nearest_time_text(range.end));
  }
  write_ranges_file(dir / "plages.json", pairs);
  return dir;
}

// A window on the folder's acte1, its list read and kSeconds of silence as its audio.
std::unique_ptr<App> open_window(const fs::path& dir) {
  fs::remove(dir / "json" / "acte1.json");
  auto app = std::make_unique<App>(dir);
  app->show();
  while (!app->listbox->isEnabled()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  const auto samples = std::make_shared<SampleBuffer>(
      std::vector<float>(static_cast<std::size_t>(kSeconds * SR), 0.0f));
  app->_on_audio_loaded(samples, kSeconds);
  QCoreApplication::processEvents();
  return app;
}

double seconds_since(std::chrono::steady_clock::time_point start, QWidget& painted) {
  QCoreApplication::processEvents();
  painted.repaint();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ImportSubRip(benchmark::State& state) {
  const fs::path dir = work_dir();
  for (auto _ : state) {
    const std::unique_ptr<App> app = open_window(dir);
    const auto start = std::chrono::steady_clock::now();
    AppProbe::import_file(*app, dir / "plages.srt");
    state.SetIterationTime(seconds_since(start, *app->listbox));
    if (app->listbox->model()->rowCount() != kRanges) {
      state.SkipWithError("the import did not give every range");
    }
  }
}

void ReloadOwnFile(benchmark::State& state) {
  const fs::path dir = work_dir();
  for (auto _ : state) {
    const std::unique_ptr<App> app = open_window(dir);
    fs::copy_file(dir / "plages.json", dir / "json" / "acte1.json");
    const auto start = std::chrono::steady_clock::now();
    AppProbe::reload_ranges(*app);
    state.SetIterationTime(seconds_since(start, *app->listbox));
  }
}

BENCHMARK(ImportSubRip)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReloadOwnFile)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
