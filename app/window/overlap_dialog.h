#pragma once

#include "ranges/overlap.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace silences {

// Top-left corner that centres a window of this size over `over`, halves rounded down.
QPoint centred_position(const QRect& over, const QSize& size);

// "Chevauchement détecté": the two labels, a separator and the buttons "Étendre",
// "Remplacer" and "Annuler". Application modal and of fixed size. Closing it through the
// window manager, or Échap, stores no choice, like "Annuler". An answer is chosen by a click or
// by its underlined letter (É or E, R, A); Entrée chooses "Étendre", the default; Space presses
// nothing (see DialogSpaceFilter).
class OverlapDialog : public QDialog {
  Q_OBJECT
public:
  OverlapDialog(const OverlapDialogTexts& texts, QWidget* parent);
  std::optional<OverlapChoice> choice() const { return choice_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  std::optional<OverlapChoice> choice_;
};

// Shows the dialog centred over main_window, waits for it in a nested event loop and returns
// the stored choice.
std::optional<OverlapChoice> ask_overlap_choice(QWidget* main_window,
                                                const OverlapDialogTexts& texts);

} // namespace silences
