#include "app/window/content_minimum_size.h"

#include <QEvent>
#include <QLayout>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace silences {
namespace {

class ContentMinimumSize : public QObject {
public:
  ContentMinimumSize(QWidget* window, QSize floor)
      : QObject(window), window_(window), floor_(floor) {
    window->installEventFilter(this);
    apply();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::LayoutRequest) {
      apply();
    }
    return false;
  }

private:
  void apply() {
    QSize needed = floor_;
    if (const QLayout* layout = window_->layout()) {
      int content = layout->totalMinimumSize().height();
      // Never taller than the screen's room, title bar included: a window whose bottom row
      // is out of reach is worse than a squeezed spectrogram.
      if (const QScreen* screen = window_->screen()) {
        const int frame = window_->frameGeometry().height() - window_->height();
        content = std::min(content, screen->availableGeometry().height() - frame);
      }
      needed.setHeight(std::max(needed.height(), content));
    }
    if (window_->minimumSize() != needed) {
      window_->setMinimumSize(needed); // resizes a window that is smaller
    }
  }

  QWidget* window_;
  QSize floor_;
};

} // namespace

void keep_minimum_size(QWidget* window, QSize floor) {
  new ContentMinimumSize(window, floor); // owned by the window
}

} // namespace silences
