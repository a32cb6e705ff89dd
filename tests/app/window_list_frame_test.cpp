// The range list stays inside its frame at every window size: none of its rows shows below
// it, behind "Supprimer" and "Écouter la plage".
#include "app/gui.h"
#include "app_test_support.h"
#include "window_test.h"

#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace silences {
namespace {

using WindowListFrame = test::WindowTest;

TEST_F(WindowListFrame, TheListEndsAboveItsButtonsAtEverySize) {
  write_act();
  QStringList many;
  for (int i = 0; i < 20; ++i) {
    many << QString("0:%1:000  ->  0:%1:500").arg(i + 10);
  }
  open_over_acts();
  set_lines(many);
  for (const QSize size :
       {QSize(1600, 645), QSize(1280, 600), QSize(900, 560), QSize(1920, 1080)}) {
    app_->resize(size);
    test::drain_events();
    const auto in_window = [&](const QWidget* widget) {
      return QRect(widget->mapTo(app_.get(), QPoint(0, 0)), widget->size());
    };
    const QRect list = in_window(app_->listbox);
    const QRect frame = in_window(app_->listbox->parentWidget());
    EXPECT_TRUE(frame.contains(list)) << size.width() << "×" << size.height();
    EXPECT_LT(list.bottom(), in_window(app_->btn_remove).top())
        << size.width() << "×" << size.height();
    EXPECT_LT(list.bottom(), in_window(app_->btn_play_range).top());
  }
}

} // namespace
} // namespace silences
