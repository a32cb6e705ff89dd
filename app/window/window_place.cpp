#include "app/window/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace silences {
namespace {

constexpr const char* kKey = "fenetre";

// Whether a fair part of `frame` (its title bar's corner at least) lies on some screen.
bool on_a_screen(const QRect& frame) {
  const QRect grip(frame.topLeft(), QSize(std::min(frame.width(), 100), 30));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(grip)) {
      return true;
    }
  }
  return false;
}

} // namespace

void remember_window_place(const QWidget& window) {
  QSettings settings;
  settings.setValue(QString::fromLatin1(kKey), window.saveGeometry());
  settings.sync();
}

bool restore_window_place(QWidget& window) {
  const QByteArray saved = QSettings().value(QString::fromLatin1(kKey)).toByteArray();
  if (saved.isEmpty()) {
    return false;
  }
  const QRect before = window.geometry();
  if (!window.restoreGeometry(saved) || !on_a_screen(window.frameGeometry())) {
    window.setGeometry(before);
    return false;
  }
  return true;
}

} // namespace silences
