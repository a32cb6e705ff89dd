#include "app/window/overlap_dialog.h"
#include "app_test_support.h"
#include "modal_answer.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace silences {
namespace {

const OverlapDialogTexts kTexts{
    "La plage  0:01:500 → 0:04:500\nchevauche 2 plage(s) existante(s).",
    "  Étendre   :  fusionner en  0:01:000 → 0:05:000\n"
    "  Remplacer :  supprimer 2 plage(s), ajouter  0:01:500 → 0:04:500"};

TEST(OverlapDialog, ButtonsStoreTheirChoiceAndClosingStoresNone) {
  test::qt_app();
  QMainWindow window;
  window.setGeometry(100, 50, 801, 600);
  window.show();
  struct {
    const char* button; // empty: closed through the window manager
    std::optional<OverlapChoice> expected;
  } const cases[] = {
      {"btn_extend", OverlapChoice::Extend},
      {"btn_replace", OverlapChoice::Replace},
      {"btn_cancel", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    test::answer_modal([&c](QWidget* dialog) {
      if (*c.button)
        dialog->findChild<QPushButton*>(c.button)->click();
      else
        dialog->close();
    });
    EXPECT_EQ(ask_overlap_choice(&window, kTexts), c.expected);
  }
}

TEST(OverlapDialog, TitleTextsButtonsFixedSizeAndCentredOverTheWindow) {
  test::qt_app();
  QMainWindow window;
  window.setGeometry(100, 50, 801, 600);
  window.show();
  bool checked = false;
  test::answer_modal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Chevauchement détecté"));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->pos(), centred_position(window.geometry(), dialog->size()));
    EXPECT_EQ(dialog->findChild<QLabel*>("lbl_overlap_summary")->text().toStdString(),
              kTexts.summary);
    auto* choices = dialog->findChild<QLabel*>("lbl_overlap_choices");
    EXPECT_EQ(choices->text().toStdString(), kTexts.choices);
    EXPECT_EQ(choices->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(choices->font().pointSize(), 9);
    // The colons of the two lines stand one above the other only in a fixed-width font.
    EXPECT_EQ(choices->font().styleHint(), QFont::Monospace);
    const auto buttons = dialog->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    EXPECT_LT(buttons[1]->x(), buttons[2]->x());
    // Each with its letter underlined.
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("&Étendre"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("&Remplacer"));
    EXPECT_EQ(buttons[2]->text(), QStringLiteral("&Annuler"));
    checked = true;
    dialog->close();
  });
  EXPECT_EQ(ask_overlap_choice(&window, kTexts), std::nullopt);
  EXPECT_TRUE(checked);
}

TEST(OverlapDialog, CentringRoundsHalvesDown) {
  EXPECT_EQ(centred_position(QRect(100, 50, 801, 600), QSize(300, 151)), QPoint(350, 274));
  // A dialog larger than the window: floor, not truncation toward zero.
  EXPECT_EQ(centred_position(QRect(0, 0, 100, 100), QSize(301, 103)), QPoint(-101, -2));
}

} // namespace
} // namespace silences
