#include "app/window/qt_french.h"
#include "qt_app.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace silences {
namespace {

// What the user meets of Qt's own texts: a typed time's menu (right click in the editor).
TEST(QtFrench, ALineEditorsMenuSpeaksFrench) {
#ifdef _WIN32
  GTEST_SKIP() << "the package carries Qt's catalogue beside the program; this build has none";
#endif
  QApplication& application = test::qt_app();
  ASSERT_TRUE(speak_qt_in_french(application));
  QLineEdit editor(QStringLiteral("0:12:250"));
  const std::unique_ptr<QMenu> menu(editor.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("Cop&ier")))
      << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Tout sélectionner")))
      << texts.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace silences
