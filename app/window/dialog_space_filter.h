#pragma once

#include <QObject>

namespace silences {

// Keeps Space from pressing a button of a dialog or a message box: there Space would answer
// the box with its focused button, whereas everywhere else in the window it plays or pauses.
// Installed on the application, it eats Space (press and release) sent to a button whose window
// is a dialog. Letters, Entrée and Échap still answer; a text field of a dialog still takes
// its blanks.
class DialogSpaceFilter : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace silences
