#include "app/window/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace silences {
namespace {

constexpr const char* kKey = "fenetre";
constexpr const char* kMaximisedKey = "fenetre_agrandie";

// Whether the top left corner of `frame`, where its title bar is grabbed, lies on some screen.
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
  // The place it has when not maximised, so that a maximised window also comes back whole.
  settings.setValue(QString::fromLatin1(kKey), window.normalGeometry());
  settings.setValue(QString::fromLatin1(kMaximisedKey), window.isMaximized());
  settings.sync();
}

bool restore_window_place(QWidget& window) {
  const QSettings settings;
  const QRect saved = settings.value(QString::fromLatin1(kKey)).toRect();
  if (!saved.isValid() || !on_a_screen(saved)) {
    return false;
  }
  window.setGeometry(saved);
  if (settings.value(QString::fromLatin1(kMaximisedKey)).toBool()) {
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
  }
  return true;
}

} // namespace silences
