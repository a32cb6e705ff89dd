// Time from opening the window on a long act to its whole waveform, against the bare ffmpeg
// decode of the same recording; the first columns drawn while it loads; the window's peak
// memory; and four acts chosen 300 ms apart from the start, of which only the last must load.
// Argument: the recording's length in hours. Peak memory is read on Linux only.
//
// Then one-hour acts, MP3 (argument 0) and MP4 with AAC (argument 1), side by side: the bare
// decode, the first opening with an empty peak cache, the opening again from the cache (from
// the choice to the whole waveform on screen), and the peak memory while switching five times
// between two one-hour acts; and the time from the whole waveform to the act's proposals.
#include "app/gui.h"
#include "bench/support/long_recording.h"
#include "media/peak_cache.h"
#include "tests/app/app_probe.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder with acte1 to acte4, the same recording of `hours` hours of a tone under noise.
const fs::path& work_dir(int hours) {
  static std::map<int, fs::path> dirs;
  auto found = dirs.find(hours);
  if (found != dirs.end()) {
    return found->second;
  }
  const auto path = fs::temp_directory_path() / ("first_waveform_bench_" + std::to_string(hours));
  fs::create_directories(path);
  const auto act = path / "acte1.mp3";
  silences::bench::make_long_recording(act, hours * 3600.0, {"white", 0.05},
                                       silences::bench::Tone::A440);
  for (const char* other : {"acte2.mp3", "acte3.mp3", "acte4.mp3"}) {
    if (!fs::exists(path / other)) {
      fs::create_hard_link(act, path / other);
    }
  }
  return dirs.emplace(hours, path).first->second;
}

// Resets the process's peak resident size, so that each run reports its own.
void reset_peak_rss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stod(line.substr(6)) / 1024.0;
    }
  }
  return 0.0;
}

// Runs the event loop until done holds; false after ten minutes.
bool run_until(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > 600'000) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
  return true;
}

bool has_columns(const silences::App& app) {
  for (const silences::CanvasItem& item : app.waveform->items()) {
    if (item.kind == silences::CanvasItem::Kind::Line && item.tag.isEmpty()) {
      return true;
    }
  }
  return false;
}

void choose(silences::App& app, int index) {
  app.acte_combo->setCurrentIndex(index);
  emit app.acte_combo->activated(index);
}

// A one-hour act of the kind of argument 0 (MP3) or 1 (MP4, AAC), made once.
const fs::path& hour_long(int kind) {
  static std::map<int, fs::path> files;
  if (auto found = files.find(kind); found != files.end()) {
    return found->second;
  }
  const fs::path dir = fs::temp_directory_path() / "peak_cache_bench";
  fs::create_directories(dir);
  const fs::path file = dir / (kind == 0 ? "long.mp3" : "long.mp4");
  silences::bench::make_long_recording(file, 3600.0, {"white", 0.05}, silences::bench::Tone::A440,
                                       kind == 1 ? "aac" : "");
  return files.emplace(kind, file).first->second;
}

// A fresh folder holding the one-hour act as acte1 and acte2 (hard links), and a fresh folder
// for the peak cache; both removed at the end of the scope.
struct HourActs {
  explicit HourActs(int kind) : ext(hour_long(kind).extension().string()) {
    static int made = 0;
    root = fs::temp_directory_path() / "peak_cache_bench" / ("run" + std::to_string(++made));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    const fs::path& source = hour_long(kind);
    for (const char* name : {"acte1", "acte2"}) {
      fs::create_hard_link(source, root / "work" / (name + source.extension().string()));
    }
  }
  ~HourActs() { fs::remove_all(root); }
  fs::path work() const { return root / "work"; }
  silences::AppServices services() const {
    silences::AppServices services;
    services.peak_cache_dir = root / "peaks";
    return services;
  }
  bool cached(int index) const {
    const fs::path act = work() / ("acte" + std::to_string(index) + ext);
    const auto stamp = silences::stamp_of(act);
    return stamp && fs::exists(silences::PeakCache(root / "peaks").file_for(*stamp));
  }
  std::string ext;
  fs::path root;
};

void bare_decode(const fs::path& recording) {
  QProcess ffmpeg;
  ffmpeg.setStandardOutputFile(QProcess::nullDevice());
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-i", QString::fromStdU16String(recording.u16string()), "-f", "f32le", "-ac", "1",
                "-ar", "22050", "-loglevel", "error", "-"});
  ffmpeg.waitForFinished(-1);
}

void BareDecode(benchmark::State& state) {
  for (auto _ : state) {
    bare_decode(hour_long(static_cast<int>(state.range(0))));
  }
}

// From the window's construction on an empty cache to the whole waveform; counters: the first
// columns' time and the peak memory of one act.
void FirstOpen(benchmark::State& state) {
  double first_columns = 0.0, peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const HourActs acts(static_cast<int>(state.range(0)));
    reset_peak_rss();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    auto app = std::make_unique<silences::App>(acts.work(), nullptr, acts.services());
    app->show();
    if (!run_until([&] { return has_columns(*app) || app->_audio_data; })) {
      state.SkipWithError("no columns came");
      return;
    }
    first_columns += clock.nsecsElapsed() / 1e9;
    if (!run_until([&] { return app->_audio_data != nullptr; })) {
      state.SkipWithError("the act's audio did not arrive");
      return;
    }
    state.PauseTiming();
    peak = std::max(peak, peak_rss_mb());
    run_until([&] { return acts.cached(1); });
    app.reset();
    state.ResumeTiming();
  }
  state.counters["first_columns_s"] = first_columns / state.iterations();
  state.counters["peak_rss_MB"] = peak;
}

// The act opened once, then chosen again: from the choice to its whole waveform on screen,
// drawn from the cache while the samples decode.
void CacheReopen(benchmark::State& state) {
  const HourActs acts(static_cast<int>(state.range(0)));
  {
    silences::App first(acts.work(), nullptr, acts.services());
    run_until([&] { return first._audio_data != nullptr && acts.cached(1); });
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_unique<silences::App>(acts.work(), nullptr, acts.services());
    app->show();
    run_until([&] { return app->_audio_data != nullptr; });
    state.ResumeTiming();
    choose(*app, 0);
    if (!run_until([&] { return app->waveform->showing_peaks() && has_columns(*app); })) {
      state.SkipWithError("the cached waveform did not come");
      return;
    }
    state.PauseTiming();
    run_until([&] { return app->_audio_data != nullptr; });
    app.reset();
    state.ResumeTiming();
  }
}

// The window opens on acte1 and switches five times between acte1 and acte2, each once its
// samples have arrived; argument 1 has both acts in the cache first. Counter: the peak memory.
void SwitchTwoHourActs(benchmark::State& state) {
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const HourActs acts(0);
    if (state.range(0) == 1) {
      silences::App warm(acts.work(), nullptr, acts.services());
      run_until([&] { return warm._audio_data != nullptr && acts.cached(1); });
      choose(warm, 1);
      run_until([&] { return warm._audio_data != nullptr && acts.cached(2); });
    }
    reset_peak_rss();
    state.ResumeTiming();
    auto app = std::make_unique<silences::App>(acts.work(), nullptr, acts.services());
    app->show();
    run_until([&] { return app->_audio_data != nullptr; });
    for (int k = 0; k < 5; ++k) {
      choose(*app, (k + 1) % 2);
      run_until([&] { return !silences::AppProbe::loading(*app); });
    }
    state.PauseTiming();
    peak = std::max(peak, peak_rss_mb());
    app.reset();
    state.ResumeTiming();
  }
  state.counters["peak_rss_MB"] = peak;
}

// The act's proposals on an empty cache: the time from its whole waveform to "Propositions :
// {n}", against one bare decode of the same act timed in the same run (bare_decode_ratio).
void ProposalsAfterWholeWaveform(benchmark::State& state) {
  QElapsedTimer bare;
  bare.start();
  bare_decode(hour_long(static_cast<int>(state.range(0))));
  const double bare_s = bare.nsecsElapsed() / 1e9;
  double after = 0.0;
  for (auto _ : state) {
    const HourActs acts(static_cast<int>(state.range(0)));
    auto app = std::make_unique<silences::App>(acts.work(), nullptr, acts.services());
    app->show();
    const auto* status = app->findChild<QLabel*>(QStringLiteral("proposals_status"));
    if (!run_until([&] { return app->_audio_data != nullptr; })) {
      state.SkipWithError("the act's audio did not arrive");
      return;
    }
    QElapsedTimer clock;
    clock.start();
    if (!run_until([&] { return !status->isHidden(); })) {
      state.SkipWithError("the proposals did not come");
      return;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
    after += seconds;
    run_until([&] { return !silences::AppProbe::loading(*app); });
    app.reset();
  }
  state.counters["bare_decode_s"] = bare_s;
  state.counters["bare_decode_ratio"] = after / state.iterations() / bare_s;
}

void BareFfmpegDecode(benchmark::State& state) {
  const QString act =
      QString::fromStdU16String((work_dir(state.range(0)) / "acte1.mp3").u16string());
  for (auto _ : state) {
    QProcess ffmpeg;
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-i", act, "-f", "f32le", "-ac", "1", "-ar", "22050", "-loglevel", "error", "-"});
    ffmpeg.waitForFinished(-1);
  }
}

// From the window's construction to the whole waveform drawn; counters: the first columns'
// time and the peak memory.
void StartToWholeWaveform(benchmark::State& state) {
  const fs::path& dir = work_dir(state.range(0));
  double first_columns = 0.0, peak = 0.0;
  for (auto _ : state) {
    reset_peak_rss();
    QElapsedTimer clock;
    clock.start();
    silences::App app(dir);
    app.show();
    if (!run_until([&] { return has_columns(app) || app._audio_data; })) {
      state.SkipWithError("no columns came");
      return;
    }
    first_columns += clock.nsecsElapsed() / 1e9;
    if (!run_until([&] { return app._audio_data != nullptr; })) {
      state.SkipWithError("the act's audio did not arrive");
      return;
    }
    peak = std::max(peak, peak_rss_mb());
  }
  state.counters["first_columns_s"] = first_columns / state.iterations();
  state.counters["peak_rss_MB"] = peak;
}

// The window opens on acte1, and acte2, acte3 and acte4 are chosen 300 ms apart, each before
// the one before it has loaded. The time runs from the last choice to its whole waveform, to
// compare with the single load above; the peak memory is that of the whole run.
void FourActsChosen300msApart(benchmark::State& state) {
  const fs::path& dir = work_dir(state.range(0));
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_peak_rss();
    silences::App app(dir);
    app.show();
    for (int index = 1; index < 4; ++index) {
      QElapsedTimer apart;
      apart.start();
      run_until([&] { return apart.elapsed() >= 300; });
      if (app._audio_data) {
        state.SkipWithError("an act loaded within 300 ms: the loads do not overlap");
        return;
      }
      if (index == 3) {
        state.ResumeTiming();
      }
      choose(app, index);
    }
    if (!run_until([&] { return app._audio_data != nullptr; })) {
      state.SkipWithError("the last act's audio did not arrive");
      return;
    }
    peak = std::max(peak, peak_rss_mb());
  }
  state.counters["peak_rss_MB"] = peak;
}

void Hours(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BareFfmpegDecode)->Apply(Hours);
BENCHMARK(StartToWholeWaveform)->Apply(Hours);
BENCHMARK(FourActsChosen300msApart)->Apply(Hours);

void Kinds(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BareDecode)->Apply(Kinds);
BENCHMARK(FirstOpen)->Apply(Kinds);
BENCHMARK(CacheReopen)->Apply(Kinds);
BENCHMARK(SwitchTwoHourActs)->Apply(Kinds);
BENCHMARK(ProposalsAfterWholeWaveform)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
