#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

namespace silences::test {

// Runs `answer` on the next modal widget, from a timer of the nested event loop that shows it.
inline void answer_modal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(modal);
    }
  });
  timer->start();
}

// What a message box showed; filled when the box is answered.
struct BoxSeen {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Closes the next message box and records what it showed.
inline std::shared_ptr<BoxSeen> close_next_box() {
  auto seen = std::make_shared<BoxSeen>();
  answer_modal([seen](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen->shown = true;
      seen->title = box->windowTitle();
      seen->text = box->text();
      seen->icon = box->icon();
    }
    modal->close();
  });
  return seen;
}

// Closes every modal widget that appears while it lives and counts them, so that a step that
// must not ask anything fails instead of waiting for an answer.
class ModalWatch {
public:
  ModalWatch() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++shown_;
        modal->close();
      }
    });
    timer_.start();
  }
  int shown() const { return shown_; }

private:
  QTimer timer_;
  int shown_ = 0;
};

} // namespace silences::test
