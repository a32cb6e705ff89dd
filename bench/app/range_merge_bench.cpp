// "Étendre" over many ranges at once, from the command to the repainted window: a new range
// that overlaps `merged` ranges of a list of `count`, merged into one, then Ctrl+Z and Ctrl+Y
// of that merge. Against it, in the same run, the same over 10 ranges of a list of 10. Every
// command is undone (or redone) untimed, so each run starts from the same list.
#include "app/gui.h"
#include "bench/app/event_loop.h"
#include "bench/app/window_command_timing.h"
#include "bench/media/wall_time.h"
#include "ranges/overlap.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"
#include "tests/app/app_probe.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPlainTextEdit>
#include <QThread>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using silences::bench::run_until;

namespace fs = std::filesystem;
using silences::App;

constexpr double kActSeconds = 3600.0;

// The share of the act that each of `count` ranges starts in.
double share_of(int count) {
  return (kActSeconds - 60.0) / count; // the last minute stays free
}

// A work folder whose acte1 holds `count` ranges spread evenly over the act, each 40 % of its
// share long. The recording is a placeholder: the window's own samples are handed over.
fs::path work_dir(int count) {
  const fs::path dir = fs::temp_directory_path() / ("range_merge_bench_" + std::to_string(count));
  fs::create_directories(dir / "json");
  std::ofstream(dir / "acte1.mp3").flush();
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(static_cast<std::size_t>(count));
  const double share = share_of(count);
  for (int i = 0; i < count; ++i) {
    pairs.emplace_back(silences::format_time(i * share),
                       silences::format_time(i * share + 0.4 * share));
  }
  silences::write_ranges_file(dir / "json" / "acte1.json", pairs);
  return dir;
}

// The window over the folder of `count` ranges, 1920 px wide, its act's audio loaded.
std::unique_ptr<App> open_window(int count) {
  auto app = std::make_unique<App>(work_dir(count));
  app->resize(1920, 1000);
  app->show();
  if (!run_until(
          [&] {
            return app->console->blockCount() >= 2 && app->listbox->model()->rowCount() == count;
          },
          std::chrono::minutes(2))) {
    throw std::runtime_error("the ranges file did not load");
  }
  app->_on_audio_loaded(std::make_shared<const silences::SampleBuffer>(std::vector<float>(
                            static_cast<std::size_t>(kActSeconds * silences::SR), 0.25f)),
                        kActSeconds);
  QCoreApplication::processEvents();
  return app;
}

// "Étendre" over the `merged` ranges from the middle of the list on: the new range spans from
// the first one's start to the last one's end, and the dialog's answer is Extend.
void extend(App& app, int count, int merged) {
  const double share = share_of(count);
  const int first = (count - merged) / 2;
  const double start = first * share + 0.1 * share;
  const double end = (first + merged - 1) * share + 0.3 * share;
  app._apply_overlap_resolution(start, end, app._get_overlapping(start, end),
                                silences::OverlapChoice::Extend);
}

void undo(App& app) {
  silences::AppProbe::undo_stack(app).undo();
}

void redo(App& app) {
  silences::AppProbe::undo_stack(app).redo();
}

void nothing(App&) {}

// Times `command` and the repaint it causes, after `prepare`; `reset` (untimed) puts the list
// back.
void run(benchmark::State& state, const std::function<void(App&)>& prepare,
         const std::function<void(App&)>& command, const std::function<void(App&)>& reset) {
  const int count = static_cast<int>(state.range(0));
  const std::unique_ptr<App> app = open_window(count);
  silences::bench::time_window_command(state, *app, prepare, command, reset);
  if (app->listbox->model()->rowCount() != count) {
    state.SkipWithError("the list did not come back to its rows");
  }
}

std::function<void(App&)> extend_of(const benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int merged = static_cast<int>(state.range(1));
  return [count, merged](App& app) { extend(app, count, merged); };
}

void Etendre(benchmark::State& state) {
  run(state, nothing, extend_of(state), undo);
}

void EtendreCtrlZ(benchmark::State& state) {
  run(state, extend_of(state), undo, nothing);
}

void EtendreCtrlY(benchmark::State& state) {
  const auto extend = extend_of(state);
  run(
      state,
      [extend](App& app) {
        extend(app);
        silences::AppProbe::undo_stack(app).undo();
      },
      redo, undo);
}

// (ranges in the list, ranges merged)
void Merges(benchmark::internal::Benchmark* b) {
  b->Args({10, 10})->Args({1'000'000, 1'000})->Args({1'000'000, 100'000})->Iterations(10);
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(Etendre)->Apply(Merges);
BENCHMARK(EtendreCtrlZ)->Apply(Merges);
BENCHMARK(EtendreCtrlY)->Apply(Merges);

} // namespace
