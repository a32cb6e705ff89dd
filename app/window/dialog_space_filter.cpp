#include "app/window/dialog_space_filter.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>

namespace silences {

bool DialogSpaceFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
    return false;
  }
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) {
    return false;
  }
  const auto* button = qobject_cast<QAbstractButton*>(watched);
  return button != nullptr && qobject_cast<QDialog*>(button->window()) != nullptr;
}

} // namespace silences
