#pragma once

#include <QSize>

namespace silences {

// A scrolled text widget whose natural height is a number of lines of its own font.
template <class Base> class LineSized : public Base {
public:
  explicit LineSized(int lines, QWidget* parent = nullptr) : Base(parent), lines_(lines) {}

  QSize sizeHint() const override {
    QSize size = Base::sizeHint();
    size.setHeight(lines_ * this->fontMetrics().lineSpacing() + 2 * this->frameWidth() +
                   extra_height());
    return size;
  }

private:
  int extra_height() const {
    if constexpr (requires(const Base& b) { b.document(); }) {
      return 2 * static_cast<int>(this->document()->documentMargin());
    } else {
      return 0;
    }
  }
  int lines_;
};

} // namespace silences
