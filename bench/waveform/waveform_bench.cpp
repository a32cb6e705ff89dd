// Full repaints and cursor moves of the waveform on a three-hour recording at 1920 pixels,
// and the time ruler's share of a repaint.

#include "tests/waveform/canvas_probe.h"
#include "tests/waveform/naive_columns.h"
#include "waveform/ruler_ticks.h"
#include "waveform/time_ruler.h"
#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace silences {
namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 130;
constexpr double THREE_HOURS = 3 * 3600.0;

struct View {
  const char* name;
  double start, end;
};
const View VIEWS[] = {
    {"whole", 0.0, THREE_HOURS},
    {"ten_minutes", 3600.0, 4200.0},
    {"two_seconds", 5000.0, 5002.0},
};

std::shared_ptr<const SampleBuffer> three_hours() {
  static const std::shared_ptr<const SampleBuffer> buffer = [] {
    std::vector<float> samples(static_cast<std::size_t>(THREE_HOURS * SR));
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    for (float& s : samples) { // xorshift noise in [-1, 1)
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      s = static_cast<float>(static_cast<std::int32_t>(state >> 32)) / 2147483648.0f;
    }
    return std::make_shared<const SampleBuffer>(std::move(samples));
  }();
  return buffer;
}

WaveformCanvas& canvas() {
  static WaveformCanvas* canvas = [] {
    auto* c = new WaveformCanvas;
    c->resize(WIDTH, HEIGHT);
    c->show();
    c->load(three_hours(), three_hours()->duration());
    QApplication::processEvents();
    return c;
  }();
  return *canvas;
}

void BM_Draw(benchmark::State& state) {
  const View& view = VIEWS[state.range(0)];
  state.SetLabel(view.name);
  WaveformCanvas& c = canvas();
  WaveformCanvasProbe::set_view(c, view.start, view.end);
  for (auto _ : state) {
    WaveformCanvasProbe::draw(c);
    benchmark::DoNotOptimize(c.items().data());
  }
  state.counters["items"] = static_cast<double>(c.items().size());
}

void BM_NaiveDraw(benchmark::State& state) {
  const View& view = VIEWS[state.range(0)];
  state.SetLabel(view.name);
  const auto samples = three_hours()->samples();
  std::size_t columns = 0;
  for (auto _ : state) {
    const auto result = naive_columns(samples, view.start, view.end, WIDTH, HEIGHT);
    columns = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["items"] = static_cast<double>(columns);
}

// A full repaint followed by its paint: the static layer rebuilt and the whole area painted.
void BM_DrawAndPaint(benchmark::State& state) {
  const View& view = VIEWS[state.range(0)];
  state.SetLabel(view.name);
  WaveformCanvas& c = canvas();
  WaveformCanvasProbe::set_view(c, view.start, view.end);
  for (auto _ : state) {
    WaveformCanvasProbe::draw(c);
    c.repaint();
  }
}

// The ruler's ticks for a view, as every move of the view computes them.
void BM_RulerTicks(benchmark::State& state) {
  const View& view = VIEWS[state.range(0)];
  state.SetLabel(view.name);
  const TimeAxis axis{view.start, view.end, WIDTH};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ruler_ticks(axis).data());
    benchmark::DoNotOptimize(ruler_minor_columns(axis).data());
  }
}

// BM_DrawAndPaint with the ruler following the canvas and painted too, as in the window.
void BM_DrawAndPaintWithRuler(benchmark::State& state) {
  const View& view = VIEWS[state.range(0)];
  state.SetLabel(view.name);
  WaveformCanvas& c = canvas();
  TimeRuler ruler; // disconnected again when it goes
  ruler.resize(WIDTH, ruler.sizeHint().height());
  ruler.show();
  QObject::connect(&c, &WaveformCanvas::times_shown, &ruler, &TimeRuler::show_times);
  // Alternate between the view and one a second later, so that every repaint moves the view.
  const double shifts[] = {0.0, 1.0};
  int i = 0;
  for (auto _ : state) {
    const double shift = shifts[i++ % 2];
    WaveformCanvasProbe::set_view(c, view.start + shift, view.end + shift);
    c.repaint();
    ruler.repaint();
  }
  WaveformCanvasProbe::set_view(c, view.start, view.end);
}

// Cursor moves at the whole view; counts the rebuilds of the static layer (columns repainted).
void cursor_moves(benchmark::State& state, bool paint) {
  WaveformCanvas& c = canvas();
  WaveformCanvasProbe::set_view(c, 0.0, THREE_HOURS);
  c.repaint();
  const qint64 layer = WaveformCanvasProbe::static_layer(c).cacheKey();
  double t = 0.0;
  for (auto _ : state) {
    t = t > THREE_HOURS ? 0.0 : t + 5.0;
    c.set_cursor(t);
    if (paint) {
      QApplication::processEvents();
    }
  }
  state.counters["layer_rebuilds"] = WaveformCanvasProbe::static_layer(c).cacheKey() != layer;
}

void BM_SetCursor(benchmark::State& state) {
  cursor_moves(state, false);
}
void BM_SetCursorAndPaint(benchmark::State& state) {
  cursor_moves(state, true);
}

// A Maj + drag over the whole view: the provisional band grows by one pixel a step, each step a
// full repaint and its paint, against the cursor moves above, which repaint two strips.
void BM_ProvisionalBandAndPaint(benchmark::State& state) {
  WaveformCanvas& c = canvas();
  WaveformCanvasProbe::set_view(c, 0.0, THREE_HOURS);
  const double per_pixel = THREE_HOURS / WIDTH;
  int x = 0;
  for (auto _ : state) {
    x = x >= WIDTH ? 1 : x + 1;
    c.set_provisional_silence(Region{0.0, x * per_pixel});
    QApplication::processEvents();
  }
  c.set_provisional_silence(std::nullopt);
}

BENCHMARK(BM_Draw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveDraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAndPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulerTicks)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAndPaintWithRuler)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetCursor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetCursorAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProvisionalBandAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace silences

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  silences::test::qt_app();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
