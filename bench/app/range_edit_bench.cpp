// Each range command of the window, from the command to the repainted window, with 10 and
// with 10,000 ranges in the list of a 3-hour act shown whole: "Ajouter", "Supprimer", a typed
// edit, Ctrl+Z and Ctrl+Y. The time of a run is the whole; the counter handler_ms is the
// command's own share, the rest is the repaint that it asked for. Every command is undone (or
// redone) untimed, so each run starts from the same list.
#include "app/gui.h"
#include "bench/app/event_loop.h"
#include "bench/media/wall_time.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"
#include "tests/app/app_probe.h"
#include "waveform/waveform_canvas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <time.h>

namespace {

using silences::bench::run_until;

namespace fs = std::filesystem;
using silences::App;

constexpr double kActSeconds = 3 * 3600.0;

// A work folder whose acte1 holds `count` ranges spread evenly over the act, each 40 % of its
// share long. The recording is a placeholder: the window's own samples are handed over.
fs::path work_dir(int count) {
  const fs::path dir = fs::temp_directory_path() / ("range_edit_bench_" + std::to_string(count));
  fs::create_directories(dir / "json");
  std::ofstream(dir / "acte1.mp3").flush();
  std::vector<std::pair<std::string, std::string>> pairs;
  const double share = (kActSeconds - 60.0) / count; // the last minute stays free
  for (int i = 0; i < count; ++i) {
    pairs.emplace_back(silences::format_time(i * share),
                       silences::format_time(i * share + 0.4 * share));
  }
  silences::write_ranges_file(dir / "json" / "acte1.json", pairs);
  return dir;
}

std::shared_ptr<const silences::SampleBuffer> act_samples() {
  static const auto samples = std::make_shared<const silences::SampleBuffer>(
      std::vector<float>(static_cast<std::size_t>(kActSeconds * silences::SR), 0.25f));
  return samples;
}

// The window over the folder of `count` ranges, 1920 px wide, its act's audio loaded.
std::unique_ptr<App> open_window(int count) {
  auto app = std::make_unique<App>(work_dir(count));
  app->resize(1920, 1000);
  app->show();
  // The placeholder recording does not decode: once the loader has given up, hand the act's
  // samples over as the loader would.
  if (!run_until([&] { return app->console->blockCount() >= 2; })) {
    throw std::runtime_error("the loader never gave up on the placeholder recording");
  }
  app->_on_audio_loaded(act_samples(), kActSeconds);
  if (app->listbox->model()->rowCount() != count) {
    throw std::runtime_error("the ranges file did not load");
  }
  QCoreApplication::processEvents();
  return app;
}

// The UI thread's processor time in seconds: unlike the wall time, it does not grow when
// other programs share the machine's cores.
double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times `command` and the repaint it causes; `reset` (untimed) puts the list back. Counters:
// the medians of the command's own wall time and of the UI thread's processor time for the
// command and its repaint.
void run(benchmark::State& state, const std::function<void(App&)>& prepare,
         const std::function<void(App&)>& command, const std::function<void(App&)>& reset) {
  const std::unique_ptr<App> app = open_window(static_cast<int>(state.range(0)));
  std::vector<double> handler, processor;
  for (auto _ : state) {
    prepare(*app);
    QCoreApplication::processEvents();
    const double processor_start = thread_seconds();
    const auto start = std::chrono::steady_clock::now();
    command(*app);
    handler.push_back(silences::bench::seconds_since(start));
    QCoreApplication::processEvents(); // the repaint: the window's pending update requests
    state.SetIterationTime(silences::bench::seconds_since(start));
    processor.push_back(thread_seconds() - processor_start);
    reset(*app);
  }
  state.counters["handler_ms"] = silences::bench::median(handler) * 1e3;
  state.counters["ui_cpu_ms"] = silences::bench::median(processor) * 1e3;
}

void nothing(App&) {}

// A range in the free last minute of the act: it overlaps no line.
void add(App& app) {
  app._set_marker(kActSeconds - 30.0);
  app._set_playback_pos(kActSeconds - 20.0);
  app.btn_add->click();
}

void undo(App& app) {
  silences::AppProbe::undo_stack(app).undo();
}

void redo(App& app) {
  silences::AppProbe::undo_stack(app).redo();
}

int middle_row(const App& app) {
  return app.listbox->model()->rowCount() / 2;
}

void Ajouter(benchmark::State& state) {
  run(state, nothing, add, undo);
}

void Supprimer(benchmark::State& state) {
  run(
      state,
      [](App& app) {
        app.listbox->setCurrentIndex(app.listbox->model()->index(middle_row(app), 0));
      },
      [](App& app) { app.btn_remove->click(); }, undo);
}

void TypedEdit(benchmark::State& state) {
  run(
      state, nothing,
      [](App& app) {
        const int row = middle_row(app);
        const silences::Region region =
            *silences::AppProbe::ranges(app).region(static_cast<std::size_t>(row));
        app._edit_range(row, silences::format_time(region.first + 0.001) + " -> " +
                                 silences::format_time(region.second));
      },
      undo);
}

void CtrlZ(benchmark::State& state) {
  run(state, add, undo, nothing);
}

void CtrlY(benchmark::State& state) {
  run(
      state,
      [](App& app) {
        add(app);
        silences::AppProbe::undo_stack(app).undo();
      },
      redo, undo);
}

void Ranges(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(10'000)->Iterations(50);
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(Ajouter)->Apply(Ranges);
BENCHMARK(Supprimer)->Apply(Ranges);
BENCHMARK(TypedEdit)->Apply(Ranges);
BENCHMARK(CtrlZ)->Apply(Ranges);
BENCHMARK(CtrlY)->Apply(Ranges);

} // namespace
