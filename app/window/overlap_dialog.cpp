#include "app/window/overlap_dialog.h"

#include "ranges/overlap.h"
#include "waveform/courier_font.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace silences {

namespace {

int half_floor(int value) {
  return static_cast<int>(std::floor(value / 2.0));
}

QLabel* make_label(const std::string& text, const QMargins& padding, QWidget* parent) {
  auto* label = new QLabel(QString::fromStdString(text), parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setContentsMargins(padding);
  return label;
}

} // namespace

QPoint centred_position(const QRect& over, const QSize& size) {
  return {over.x() + half_floor(over.width() - size.width()),
          over.y() + half_floor(over.height() - size.height())};
}

OverlapDialog::OverlapDialog(const OverlapDialogTexts& texts, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Chevauchement détecté"));
  setWindowModality(Qt::ApplicationModal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* summary = make_label(texts.summary, QMargins(16, 14, 16, 6), this);
  summary->setObjectName(QStringLiteral("lbl_overlap_summary"));
  layout->addWidget(summary, 0, Qt::AlignLeft);

  auto* choices = make_label(texts.choices, QMargins(16, 0, 16, 14), this);
  choices->setObjectName(QStringLiteral("lbl_overlap_choices"));
  choices->setFont(courier_font(9));
  layout->addWidget(choices, 0, Qt::AlignLeft);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);

  auto* row = new QWidget(this);
  auto* buttons = new QHBoxLayout(row);
  // 4 px on each side of every button: 8 px between two buttons, 4 px more at the ends.
  buttons->setContentsMargins(12 + 4, 10, 12 + 4, 10);
  buttons->setSpacing(8);
  const auto add_button = [&](const char* name, const QString& text,
                              std::optional<OverlapChoice> stored) {
    auto* button = new QPushButton(text, row);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setDefault(stored == OverlapChoice::Extend); // Entrée
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, stored] {
      choice_ = stored;
      done(stored ? QDialog::Accepted : QDialog::Rejected);
    });
  };
  // Each answer's underlined letter, typed with or without Alt, presses it (see keyPressEvent).
  add_button("btn_extend", QStringLiteral("&Étendre"), OverlapChoice::Extend);
  add_button("btn_replace", QStringLiteral("&Remplacer"), OverlapChoice::Replace);
  add_button("btn_cancel", QStringLiteral("&Annuler"), std::nullopt);
  layout->addWidget(row, 0, Qt::AlignHCenter);
}

void OverlapDialog::keyPressEvent(QKeyEvent* event) {
  const char* pressed = nullptr;
  if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    const QString letter = event->text().toLower();
    if (letter == QStringLiteral("é") || letter == QStringLiteral("e")) {
      pressed = "btn_extend";
    } else if (letter == QStringLiteral("r")) {
      pressed = "btn_replace";
    } else if (letter == QStringLiteral("a")) {
      pressed = "btn_cancel";
    }
  }
  if (pressed == nullptr) {
    QDialog::keyPressEvent(event); // Entrée: the default answer; Échap: "Annuler"
    return;
  }
  findChild<QPushButton*>(QString::fromLatin1(pressed))->click();
}

std::optional<OverlapChoice> ask_overlap_choice(QWidget* main_window,
                                                const OverlapDialogTexts& texts) {
  OverlapDialog dialog(texts, main_window);
  dialog.adjustSize();
  if (main_window) {
    dialog.move(centred_position(main_window->geometry(), dialog.size()));
  }
  dialog.exec();
  return dialog.choice();
}

} // namespace silences
