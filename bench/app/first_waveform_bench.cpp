// Time from opening the window on a one-hour act to its first waveform, against the bare
// ffmpeg decode of the same recording.
#include "app/gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdexcept>

namespace {

const std::filesystem::path& work_dir() {
  static const std::filesystem::path dir = [] {
    const auto path = std::filesystem::temp_directory_path() / "first_waveform_bench";
    std::filesystem::create_directories(path);
    const auto act = path / "acte1.mp3";
    if (!std::filesystem::exists(act)) {
      QProcess ffmpeg;
      ffmpeg.start(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=3600:sample_rate=44100", "-ac", "2", "-b:a",
                    "128k", QString::fromStdU16String(act.u16string())});
      if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        throw std::runtime_error("could not make the one-hour act");
      }
    }
    return path;
  }();
  return dir;
}

void BareFfmpegDecode(benchmark::State& state) {
  const QString act = QString::fromStdU16String((work_dir() / "acte1.mp3").u16string());
  for (auto _ : state) {
    QProcess ffmpeg;
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-i", act, "-f", "f32le", "-ac", "1", "-ar", "22050", "-loglevel", "error", "-"});
    ffmpeg.waitForFinished(-1);
  }
}

void StartToFirstWaveform(benchmark::State& state) {
  work_dir();
  for (auto _ : state) {
    silences::App app(work_dir());
    app.show();
    QElapsedTimer waited;
    waited.start();
    while (!app._audio_data) {
      if (waited.elapsed() > 600'000) {
        state.SkipWithError("the act's audio did not arrive");
        return;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    QCoreApplication::processEvents();
  }
}

BENCHMARK(BareFfmpegDecode)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartToFirstWaveform)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
