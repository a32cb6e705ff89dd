// Time from opening the window on a long act to its whole waveform, against the bare ffmpeg
// decode of the same recording; the first columns drawn while it loads; the window's peak
// memory; and four acts chosen 300 ms apart from the start, of which only the last must load.
// Argument: the recording's length in hours. Peak memory is read on Linux only.
#include "app/gui.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
  if (!fs::exists(act)) {
    const QString seconds = QString::number(hours * 3600);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=44100:duration=" + seconds, "-f", "lavfi", "-i",
                  "anoisesrc=a=0.05:sample_rate=44100:d=" + seconds, "-filter_complex", "amix",
                  "-ac", "2", "-b:a", "128k", QString::fromStdU16String(act.u16string())});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
      throw std::runtime_error("could not make the long act");
    }
  }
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

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
