#include "app/window/waveform_stack.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace silences {

// The strip under the stack that the pointer drags up or down.
class HeightGrip : public QWidget {
public:
  static constexpr int kThickness = 6;

  explicit HeightGrip(WaveformStack* stack) : QWidget(stack), stack_(stack) {
    setObjectName(QStringLiteral("waveform_grip"));
    setFixedHeight(kThickness);
    setCursor(Qt::SplitVCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    const int y = height() / 2;
    painter.drawLine(width() / 2 - 12, y, width() / 2 + 12, y);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      last_y_ = event->globalPosition().y();
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) {
      const double y = event->globalPosition().y();
      const int dy = static_cast<int>(std::lround(y - last_y_));
      if (dy != 0) {
        last_y_ += dy;
        stack_->_grip_moved(dy);
      }
    }
  }

private:
  WaveformStack* stack_;
  double last_y_ = 0.0;
};

namespace {

int held(int height) {
  return std::clamp(height, WaveformStack::MIN_HEIGHT, WaveformStack::MAX_HEIGHT);
}

} // namespace

WaveformStack::WaveformStack(QWidget* waveform, QWidget* spectrogram, QWidget* parent)
    : QWidget(parent), _spectrogram(spectrogram) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _splitter = new QSplitter(Qt::Vertical, this);
  _splitter->setObjectName(QStringLiteral("waveform_splitter"));
  _splitter->setChildrenCollapsible(false);
  _splitter->setHandleWidth(HeightGrip::kThickness);
  waveform->setMinimumHeight(MIN_HEIGHT);
  spectrogram->setMinimumHeight(MIN_HEIGHT);
  _splitter->addWidget(waveform);
  _splitter->addWidget(spectrogram);
  layout->addWidget(_splitter);
  layout->addWidget(new HeightGrip(this));
  connect(_splitter, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = _splitter->sizes();
    _heights = {held(sizes.value(0)), held(sizes.value(1))};
    emit heights_changed(_heights);
  });
  spectrogram->hide();
  _apply();
}

void WaveformStack::set_heights(Heights heights) {
  _heights = {held(heights.waveform), held(heights.spectrogram)};
  _apply();
}

void WaveformStack::show_spectrogram(bool shown) {
  _spectrogram->setVisible(shown);
  _apply();
}

void WaveformStack::_apply() {
  const bool both = !_spectrogram->isHidden();
  const int total =
      _heights.waveform + (both ? _splitter->handleWidth() + _heights.spectrogram : 0);
  _splitter->setFixedHeight(total);
  _splitter->setSizes({_heights.waveform, both ? _heights.spectrogram : 0});
}

void WaveformStack::_grip_moved(int dy) {
  if (_spectrogram->isHidden()) {
    _heights.waveform = held(_heights.waveform + dy);
  } else {
    _heights.spectrogram = held(_heights.spectrogram + dy);
  }
  _apply();
  emit heights_changed(_heights);
}

} // namespace silences
