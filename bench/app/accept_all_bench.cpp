// "Tout accepter" over a one-hour act shown whole, with 100 and with 1,000 proposals and no
// range: from the press (its box answered at once) to the repainted window, and its Ctrl+Z,
// beside one Y (accepting the current proposal, which then plays the next). Each run starts from
// the same list: the step is undone (or redone) untimed.
#include "app/gui.h"
#include "bench/app/event_loop.h"
#include "bench/app/window_command_timing.h"
#include "bench/media/wall_time.h"
#include "tests/app/app_probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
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
using silences::AppProbe;

constexpr double kActSeconds = 3600.0;

// A quiet output: the benchmark measures the window, not a sound device.
struct NoOutput : silences::AudioOutput {
  void start(std::shared_ptr<const silences::SampleBuffer>, std::size_t) override {}
  void stop() override {}
  void set_muted_spans(std::shared_ptr<const silences::MuteGain>) override {}
};

// The window over a one-hour act whose `count` proposals of 1 s lie evenly over it.
std::unique_ptr<App> open_window(int count) {
  const fs::path dir = fs::temp_directory_path() / ("accept_all_bench_" + std::to_string(count));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "acte1.mp3").flush();
  silences::AppServices services;
  services.output = std::make_shared<NoOutput>();
  auto app = std::make_unique<App>(dir, nullptr, std::move(services));
  app->resize(1920, 1000);
  app->show();
  // The placeholder recording does not decode: once the loader has given up, hand the act's
  // samples and proposals over as the loader would.
  if (!run_until([&] { return app->console->blockCount() >= 2; })) {
    throw std::runtime_error("the loader never gave up on the placeholder recording");
  }
  static const auto samples = std::make_shared<const silences::SampleBuffer>(
      std::vector<float>(static_cast<std::size_t>(kActSeconds * silences::SR), 0.25f));
  app->_on_audio_loaded(samples, kActSeconds);
  std::vector<silences::Proposal> proposals;
  const double share = kActSeconds / count;
  for (int i = 0; i < count; ++i) {
    proposals.push_back({i * share + 0.5, i * share + 1.5, silences::ProposalKind::Noise, 0.9});
  }
  AppProbe::proposals_found(*app, proposals);
  if (!run_until([&] { return app->btn_accept_all_proposals->isEnabled(); })) {
    throw std::runtime_error("the proposals never showed");
  }
  return app;
}

// Answers the next box "Ajouter" as soon as it shows.
void answer_add() {
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Ajouter")) {
          button->click();
        }
      }
    }
  });
}

void run(benchmark::State& state, const std::function<void(App&)>& prepare,
         const std::function<void(App&)>& command, const std::function<void(App&)>& reset) {
  const std::unique_ptr<App> app = open_window(static_cast<int>(state.range(0)));
  silences::bench::time_window_command(state, *app, prepare, command, reset);
}

void nothing(App&) {}
void undo(App& app) {
  AppProbe::undo_stack(app).undo();
}
void accept_all(App& app) {
  answer_add();
  app.btn_accept_all_proposals->click();
}

void ToutAccepter(benchmark::State& state) {
  run(state, nothing, accept_all, undo);
}

void ToutAccepterCtrlZ(benchmark::State& state) {
  run(state, accept_all, undo, nothing);
}

// Y on the first proposal (made current untimed), which then plays the next.
void Y(benchmark::State& state) {
  run(
      state, [](App& app) { AppProbe::make_proposal_current(app, 0); },
      [](App& app) { app.btn_accept_proposal->click(); }, undo);
}

void Proposals(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1'000)->Iterations(10);
  b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(ToutAccepter)->Apply(Proposals);
BENCHMARK(ToutAccepterCtrlZ)->Apply(Proposals);
BENCHMARK(Y)->Apply(Proposals);

} // namespace
