#include "app/window/content_minimum_size.h"

#include <QEvent>
#include <QLayout>
#include <QObject>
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
      needed.setHeight(std::max(needed.height(), layout->totalMinimumSize().height()));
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
