#pragma once

#include <QVBoxLayout>
#include <algorithm>

namespace silences {

// A vertical layout that gives each of its items the same share of the height beyond their
// natural heights. Qt's own stretch would make the items' heights proportional instead, so
// the stretch factors are set from the natural heights before every placement.
class EqualShareLayout : public QVBoxLayout {
public:
  using QVBoxLayout::QVBoxLayout;

  void setGeometry(const QRect& rect) override {
    const int extra = std::max(0, rect.height() - sizeHint().height());
    for (int i = 0; i < count(); ++i) {
      const int wanted = extra > 0 ? itemAt(i)->sizeHint().height() + extra / count() : 0;
      if (stretch(i) != wanted) {
        setStretch(i, wanted);
      }
    }
    QVBoxLayout::setGeometry(rect);
  }
};

} // namespace silences
