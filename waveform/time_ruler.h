#pragma once

#include "waveform/ruler_ticks.h"
#include "waveform/shown_times.h"

#include <QWidget>
#include <vector>

namespace silences {

// The time ruler: a strip above the waveform that labels the times it shows (ticks from
// ruler_ticks, in the widget's own font) and marks the marker and the playback cursor with
// small triangles in their colours; a line outside the shown times is marked by a triangle
// at the edge it lies beyond. It shows nothing while the waveform shows its placeholder.
// UI thread only.
class TimeRuler : public QWidget {
  Q_OBJECT
public:
  explicit TimeRuler(QWidget* parent = nullptr);

  // What the waveform shows; the ticks follow its axis at once, the paint follows.
  void show_times(const ShownTimes& shown);

  // The labelled ticks, in increasing order of time.
  std::vector<RulerTick> ticks() const { return _ticks; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // A left-button press at column x (the waveform's columns), while times are shown.
  void pressed(int x);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void _paint_ticks(QPainter& painter) const;
  void _paint_position(QPainter& painter, double seconds, const QColor& color) const;

  ShownTimes _shown;
  std::vector<RulerTick> _ticks;
  std::vector<int> _minor;
};

} // namespace silences
