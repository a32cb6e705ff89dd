// The spectrogram of a one-hour act, side by side with the bare decode of the same recording:
// its whole computation once the samples are there, a repaint of a 1920 x 200 view, a wheel
// notch to the repainted view, and its memory per hour. The MP3 (pink noise and a tone, as the
// decode benchmark's) is generated once beside the program.
//
//   spectrogram_bench [--benchmark_...]
#include "bench/support/long_recording.h"
#include "media/piece_decoding.h"
#include "tests/support/qt_app.h"
#include "waveform/sonogram_transform.h"
#include "waveform/sonogram_view.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <thread>

namespace silences {
namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 200;

fs::path one_hour_mp3() {
  const fs::path mp3 = fs::read_symlink("/proc/self/exe").parent_path() / "one_hour.mp3";
  bench::make_long_recording(mp3, 3600.0, {"pink", 0.3}, bench::Tone::A440);
  return mp3;
}

std::shared_ptr<const SampleBuffer> decode(const fs::path& mp3) {
  const std::atomic<bool> stop{false};
  return std::make_shared<const SampleBuffer>(
      std::move(*decode_recording(mp3, default_piece_rule(), stop, {})));
}

const SampleBuffer& samples() {
  static const auto buffer = decode(one_hour_mp3());
  return *buffer;
}

unsigned threads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

std::shared_ptr<const SpectrogramLevels> levels() {
  static const auto computed = [] {
    const std::atomic<bool> stop{false};
    return std::make_shared<const SpectrogramLevels>(
        std::move(*compute_spectrogram(samples().samples(), stop, threads())));
  }();
  return computed;
}

// The decode that the waveform waits for, from the MP3 to the samples in memory.
void BM_BareDecode(benchmark::State& state) {
  const fs::path mp3 = one_hour_mp3();
  for (auto _ : state) {
    benchmark::DoNotOptimize(decode(mp3)->samples().data());
  }
}

// The whole spectrogram once the samples are there: what the act waits for after its waveform.
void BM_WholeSpectrogram(benchmark::State& state) {
  const SampleBuffer& buffer = samples();
  const std::atomic<bool> stop{false};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto computed = compute_spectrogram(buffer.samples(), stop, threads());
    bytes = computed->memory_bytes();
  }
  state.counters["MB_per_hour"] = static_cast<double>(bytes) / 1e6 * 3600.0 / buffer.duration();
  state.counters["threads"] = threads();
}

struct Area {
  WaveformCanvas canvas;
  SpectrogramView view;
};

Area& area() {
  static Area* made = [] {
    auto* a = new Area;
    a->canvas.resize(WIDTH, 130);
    a->view.resize(WIDTH, HEIGHT);
    a->view.follow(&a->canvas);
    a->canvas.show();
    a->view.show();
    const auto buffer = std::shared_ptr<const SampleBuffer>(&samples(), [](const SampleBuffer*) {});
    a->canvas.load(buffer, buffer->duration());
    a->view.show_levels(levels());
    QApplication::processEvents();
    return a;
  }();
  return *made;
}

struct View {
  const char* name;
  double start, end;
};
const View VIEWS[] = {
    {"whole", 0.0, 3590.0},
    {"ten_minutes", 1200.0, 1800.0},
    {"one_minute", 1800.0, 1860.0},
};

// A repaint after the view moved: the picture built again from the stored levels and painted.
void BM_Repaint(benchmark::State& state) {
  const View& view = VIEWS[state.range(0)];
  state.SetLabel(view.name);
  Area& a = area();
  const double shift = (view.end - view.start) / 1000.0;
  bool even = false;
  for (auto _ : state) {
    even = !even;
    a.canvas.set_view(view.start + (even ? shift : 0.0), view.end + (even ? shift : 0.0));
    a.view.repaint();
  }
}

// One wheel notch over the spectrogram, to both areas repainted; the wheel zooms in and out in
// turn, about the middle of a ten-minute view.
void BM_WheelNotch(benchmark::State& state) {
  Area& a = area();
  a.canvas.set_view(1200.0, 1800.0);
  int notch = 0;
  for (auto _ : state) {
    const int delta = (notch++ % 2 == 0) ? 120 : -120;
    QWheelEvent wheel(QPointF(WIDTH / 2.0, 50), QPointF(WIDTH / 2.0, 50), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&a.view, &wheel);
    a.canvas.repaint();
    a.view.repaint();
  }
}

BENCHMARK(BM_BareDecode)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WholeSpectrogram)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Repaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WheelNotch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace silences

int main(int argc, char** argv) {
  silences::test::qt_app();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
