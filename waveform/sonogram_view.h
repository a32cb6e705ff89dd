#pragma once

#include "media/sample_buffer.h"
#include "media/sonogram_levels.h"
#include "waveform/latest_task_thread.h"
#include "waveform/time_axis.h"

#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace silences {

class WaveformCanvas;

// The spectrogram under the waveform: frequency from 50 Hz at the bottom to 11 kHz at the top
// on a logarithmic scale, loudness in the magma colours spread over the act's own range. It
// draws on the time axis of the waveform it follows, with the waveform's bands, marker and
// playback cursor at the same columns. Views wider than a stored column per pixel come from
// the stored levels; closer ones are computed from the samples on a thread of its own, the
// stored levels standing in until they are ready.
class SpectrogramView : public QWidget {
  Q_OBJECT
public:
  explicit SpectrogramView(QWidget* parent = nullptr);
  ~SpectrogramView() override;

  // Draws what `canvas` shows, repainting whenever it draws; the wheel turned over the
  // spectrogram acts on the canvas as over it.
  void follow(WaveformCanvas* canvas);
  // The act's spectrogram; null while it has not been computed, which shows an empty area.
  void show_levels(std::shared_ptr<const SpectrogramLevels> levels);
  bool has_levels() const { return _levels != nullptr; }
  // The act's samples, for views closer than the stored columns; null: the stored levels only.
  void set_samples(std::shared_ptr<const SampleBuffer> samples);
  void clear();
  // Whether the picture came from the samples rather than the stored levels.
  bool picture_from_samples() const { return _picture_from_samples; }

signals:
  // As WaveformCanvas's: the left button pressed (with the modifiers held then), moved while
  // held, released; the pointer moved with no button held. x in widget pixels.
  void pressed(int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void dragged(int x);
  void released(int x);
  void hovered(int x);

protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TimeAxis _axis() const;
  void _rebuild_picture(const TimeAxis& axis);
  void _ask_sample_columns(const TimeAxis& axis);
  void _paint_overlay(QPainter& painter) const;
  void _paint_frequency_labels(QPainter& painter) const;

  QPointer<WaveformCanvas> _canvas;
  std::shared_ptr<const SpectrogramLevels> _levels;
  std::shared_ptr<const SampleBuffer> _samples;
  std::array<QRgb, 256> _colours{};
  QImage _picture;
  bool _picture_from_samples = false;
  // What the picture was built for: the axis, the height and whether from the samples.
  std::optional<std::tuple<TimeAxis, int, bool>> _picture_area;
  // The columns computed from the samples for an axis, and the axis last asked for.
  struct SampleColumns {
    TimeAxis axis;
    std::shared_ptr<const SampleBuffer> samples;
    std::vector<std::uint8_t> columns;
  };
  std::optional<SampleColumns> _sample_columns;
  std::optional<TimeAxis> _asked_axis;
  // Declared last, so that its task has ended before the members it reads go.
  LatestTaskThread _worker;
};

} // namespace silences
