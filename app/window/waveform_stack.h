#pragma once

#include <QWidget>

class QSplitter;

namespace silences {

// The waveform above the spectrogram, with a splitter handle between them and a grip under
// them: the handle shares their height out, the grip makes the lower one (the waveform alone
// while the spectrogram is hidden) taller or shorter. The stack is exactly as tall as they are,
// so that what lies under it moves with the grip.
class WaveformStack : public QWidget {
  Q_OBJECT
public:
  static constexpr int MIN_HEIGHT = 40; // of either area
  static constexpr int MAX_HEIGHT = 2000;

  struct Heights {
    int waveform = 130;
    int spectrogram = 160;
    bool operator==(const Heights&) const = default;
  };

  WaveformStack(QWidget* waveform, QWidget* spectrogram, QWidget* parent = nullptr);

  Heights heights() const { return _heights; }
  // Each held in [MIN_HEIGHT, MAX_HEIGHT].
  void set_heights(Heights heights);
  void show_spectrogram(bool shown);
  QSplitter* splitter() const { return _splitter; }

signals:
  // The user dragged the handle or the grip.
  void heights_changed(Heights heights);

private:
  friend class HeightGrip;
  void _apply();
  void _grip_moved(int dy);

  QSplitter* _splitter = nullptr;
  QWidget* _spectrogram = nullptr;
  Heights _heights;
};

} // namespace silences
