#include "app/window/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace silences {
namespace {

constexpr const char* kKey = "fenetre";
constexpr const char* kMaximisedKey = "fenetre_agrandie";

// The screen that holds the top left corner of `frame`, where its title bar is grabbed.
const QScreen* screen_of(const QRect& frame) {
  const QRect grip(frame.topLeft(), QSize(std::min(frame.width(), 100), 30));
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen->availableGeometry().intersects(grip)) {
      return screen;
    }
  }
  return nullptr;
}

// The frame made to fit inside `area`: a place kept on a larger screen, or with another
// screen layout, comes back whole on this one.
QRect fitted(QRect frame, const QRect& area) {
  frame.setSize(frame.size().boundedTo(area.size()));
  frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
  frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
  return frame;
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
  const QScreen* screen = saved.isValid() ? screen_of(saved) : nullptr;
  if (screen == nullptr) {
    return false;
  }
  window.setGeometry(fitted(saved, screen->availableGeometry()));
  if (settings.value(QString::fromLatin1(kMaximisedKey)).toBool()) {
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
  }
  return true;
}

} // namespace silences
