#include "app/gui.h"
#include "app/workfolder/work_folder.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "media/sample_time.h"
#include "modal_answer.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"
#include "waveform/time_ruler.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace silences {
namespace {

constexpr int kRowY = 60; // the height at which the pointer crosses the waveform and the ruler

// A window over acte1 with 90 s of (silent) audio, on a fake output and a clock the test sets.
class WindowEditingLoop : public test::WindowTest {
protected:
  void SetUp() override {
    write_act();
    open_over_acts(90.0);
    new_log(); // the opening's lines
  }

  std::size_t started_at() const { return output_->starts.back().first; }
  void drag(int from, int to) {
    app_->_on_waveform_click(from);
    app_->_on_waveform_drag(to);
    app_->_on_waveform_release(to);
  }
};

TEST_F(WindowEditingLoop, TheRulerAndMajSpaceSayWherePlaybackStarts) {
  // Paused at 20 s, the marker at 5 s: a click on the ruler moves the red line, and play
  // resumes there.
  app_->_set_marker(5.0);
  app_->_set_playback_pos(20.0);
  const int x = column(40.0);
  QTest::mouseClick(app_->time_ruler, Qt::LeftButton, {}, QPoint(x, 5));
  const double clicked = app_->_waveform_x_to_time(x);
  EXPECT_EQ(app_->_play_offset, clicked);
  EXPECT_FALSE(app_->_is_playing);
  app_->btn_play->click();
  EXPECT_EQ(started_at(), sample_at(clicked));

  // While playing, a click goes on playing from there.
  now_ += 2.0;
  const int later = column(60.0);
  QTest::mouseClick(app_->time_ruler, Qt::LeftButton, {}, QPoint(later, 5));
  EXPECT_TRUE(app_->_is_playing);
  EXPECT_EQ(output_->starts.size(), 2u);
  EXPECT_EQ(started_at(), sample_at(app_->_waveform_x_to_time(later)));

  // Maj+Espace plays from the marker, playing or paused, the red line first on it.
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    if (app_->_is_playing != playing) {
      app_->btn_play->click();
    }
    test::type_key(app_->listbox, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(app_->_is_playing);
    EXPECT_EQ(started_at(), static_cast<std::size_t>(5.0 * SR));
    EXPECT_EQ(app_->lbl_current_ts->text(), "0:05:000");
  }
}

TEST_F(WindowEditingLoop, InTheOverlapDialogSpacePressesNothingAndLettersAnswer) {
  const QStringList existing = {"0:10:000  ->  0:20:000"};
  struct {
    const char* name;
    Qt::Key key;
    QString text; // the key's text
    QStringList expected;
  } const cases[] = {
      {"É", Qt::Key_Eacute, "é", {"0:10:000  ->  0:25:000"}},
      {"E", Qt::Key_E, "e", {"0:10:000  ->  0:25:000"}},
      {"R", Qt::Key_R, "r", {"0:15:000  ->  0:25:000"}},
      {"A", Qt::Key_A, "a", existing},
      {"Entrée: the default", Qt::Key_Return, "\r", {"0:10:000  ->  0:25:000"}},
      {"Échap", Qt::Key_Escape, "", existing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_lines(existing);
    bool space_pressed_nothing = false;
    test::answer_modal([&](QWidget* dialog) {
      // Keys go to the first button, the one that has the focus when the dialog opens.
      auto* first = dialog->findChild<QPushButton*>("btn_extend");
      QTest::keyClick(first, Qt::Key_Space);
      space_pressed_nothing = QApplication::activeModalWidget() == dialog;
      QTest::sendKeyEvent(QTest::Click, first, c.key, c.text, Qt::NoModifier);
      if (QApplication::activeModalWidget() == dialog) {
        dialog->close(); // not answered: fails below rather than waiting
      }
    });
    test::add_range(*app_, 15.0, 25.0);
    EXPECT_TRUE(space_pressed_nothing);
    EXPECT_EQ(lines(), c.expected);
  }
}

TEST_F(WindowEditingLoop, EdgesThatAreNotMovedKeepTheirTexts) {
  // Both texts lose a millisecond when read as seconds and written again.
  const QString line = "0:20:005  ->  1:00:001";
  ASSERT_EQ(format_time(parse_time("0:20:005")), "0:20:004");
  ASSERT_EQ(format_time(parse_time("1:00:001")), "1:00:000");
  struct {
    const char* name;
    std::function<void()> change;
    QString expected;
  } const cases[] = {
      {"the end dragged", [&] { drag(column(60.001), column(70.0)); },
       QString::fromStdString("0:20:005  ->  " + format_milliseconds(nearest_millisecond(
                                                     app_->_waveform_x_to_time(column(70.0)))))},
      {"the start dragged", [&] { drag(column(20.005), column(15.0)); },
       QString::fromStdString(
           format_milliseconds(nearest_millisecond(app_->_waveform_x_to_time(column(15.0)))) +
           "  ->  1:00:001")},
      {"the start nudged", [&] { test::type_key(app_->listbox, Qt::Key_Right, Qt::AltModifier); },
       "0:20:015  ->  1:00:001"},
      {"the end nudged",
       [&] { test::type_key(app_->listbox, Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier); },
       "0:20:005  ->  0:59:991"},
      {"merged with a new range",
       [&] {
         test::answer_modal(
             [](QWidget* dialog) { dialog->findChild<QPushButton*>("btn_extend")->click(); });
         test::add_range(*app_, 30.0, 80.0);
       },
       "0:20:005  ->  1:20:000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_lines({line});
    test::select_row(*app_, 0);
    c.change();
    EXPECT_EQ(lines(), QStringList{c.expected});
  }
}

TEST_F(WindowEditingLoop, ANewLineIsSelectedAndItsEdgeTakenBesideTheMarker) {
  set_lines({"0:10:000  ->  0:20:000"});
  test::add_range(*app_, 40.0, 50.0);
  ASSERT_EQ(lines().size(), 2);
  EXPECT_EQ(selected_row(), 1);
  EXPECT_TRUE(app_->btn_play_range->isEnabled());

  // The marker stands on the start, the red line on the end: a press there takes the edge.
  drag(column(40.0), column(38.0));
  EXPECT_EQ(lines()[1], QString::fromStdString(format_milliseconds(nearest_millisecond(
                                                   app_->_waveform_x_to_time(column(38.0)))) +
                                               "  ->  0:50:000"));
  EXPECT_EQ(app_->_marker_sec, 40.0) << "the marker stays where it was";
  drag(column(50.0), column(52.0));
  EXPECT_TRUE(lines()[1].endsWith(QString::fromStdString(
      format_milliseconds(nearest_millisecond(app_->_waveform_x_to_time(column(52.0)))))));
  EXPECT_EQ(app_->_play_offset, 50.0);

  // A Maj + drag selects its line too.
  QTest::mousePress(app_->waveform, Qt::LeftButton, Qt::ShiftModifier, QPoint(column(70.0), kRowY));
  QTest::mouseMove(app_->waveform, QPoint(column(75.0), kRowY));
  QTest::mouseRelease(app_->waveform, Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(column(75.0), kRowY));
  EXPECT_EQ(lines().size(), 3);
  EXPECT_EQ(selected_row(), 2);
}

TEST_F(WindowEditingLoop, TypedTimesAreReadInTheirFormsAndARefusedOneStaysInTheEditor) {
  set_lines({"0:10:000  ->  0:20:000"});
  struct {
    QString typed;
    std::optional<QString> stored; // no value: refused, the editor kept open
  } const cases[] = {
      {"0:12.350 -> 0:13,5", "0:12:350  ->  0:13:500"},
      {"0:0:14:000 -> 0:15:250", "0:14:000  ->  0:15:250"},
      {"0:11:5 -> 0:16:000", "0:11:005  ->  0:16:000"},
      {"0:72:350 -> 0:80:000", std::nullopt},
      {"0:11:1350 -> 0:16:000", std::nullopt},
      {"0:11:000 -> 0:16", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const QStringList before = lines();
    test::select_row(*app_, 0);
    test::type_key(app_->listbox, Qt::Key_F2);
    ASSERT_TRUE(editor());
    editor()->selectAll();
    QTest::keyClicks(editor(), c.typed);
    QTest::keyClick(editor(), Qt::Key_Return);
    test::drain_events();
    const QStringList log = new_log();
    if (c.stored) {
      EXPECT_EQ(lines(), QStringList{*c.stored});
      EXPECT_FALSE(editor());
      EXPECT_TRUE(log.isEmpty());
      continue;
    }
    EXPECT_EQ(lines(), before);
    ASSERT_TRUE(editor()) << "the editor stays open";
    EXPECT_EQ(editor()->text(), c.typed);
    EXPECT_EQ(editor()->selectedText(), c.typed);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("❌ Plage non valide : " + c.typed + " ("));
    EXPECT_TRUE(log[0].endsWith("illisible : attendu m:ss:mmm, par exemple 0:12:250)"));
    QTest::keyClick(editor(), Qt::Key_Escape);
  }
}

TEST_F(WindowEditingLoop, NudgesMoveAnEdgeWithinItsLimitsAndARunIsOneUndoStep) {
  const QStringList start_lines = {"0:10:000  ->  0:20:000", "0:20:050  ->  0:30:000",
                                   "1:29:950  ->  1:29:990"};
  struct {
    const char* name;
    int row;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int presses;
    QString expected;
  } const cases[] = {
      {"start, 10 ms right", 0, Qt::Key_Right, Qt::AltModifier, 3, "0:10:030  ->  0:20:000"},
      {"start, 100 ms left", 0, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier, 2,
       "0:09:800  ->  0:20:000"},
      {"end stops at the next range", 0, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, 9,
       "0:10:000  ->  0:20:050"},
      {"start stops at the previous range", 1, Qt::Key_Left, Qt::AltModifier, 9,
       "0:20:000  ->  0:30:000"},
      {"start stops short of the end", 2, Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier, 3,
       "1:29:989  ->  1:29:990"},
      {"end stops at the act's end", 2, Qt::Key_Right,
       Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier, 3, "1:29:950  ->  1:30:000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_lines(start_lines);
    AppProbe::undo_stack(*app_).clear();
    test::select_row(*app_, c.row);
    const std::size_t mutes = output_->muted.size();
    app_->btn_preview->setChecked(true);
    for (int i = 0; i < c.presses; ++i) {
      test::type_key(app_->listbox, c.key, c.modifiers);
    }
    EXPECT_EQ(lines()[c.row], c.expected);
    EXPECT_EQ(AppProbe::undo_stack(*app_).count(), 1) << "one step for the run";
    EXPECT_GT(output_->muted.size(), mutes + 1) << "the preview follows";
    EXPECT_EQ(selected_row(), c.row);
    test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lines(), start_lines);
    app_->btn_preview->setChecked(false);
  }
  // Nudges of the other edge, or after another change, are steps of their own.
  set_lines(start_lines);
  AppProbe::undo_stack(*app_).clear();
  test::select_row(*app_, 0);
  test::type_key(app_->listbox, Qt::Key_Right, Qt::AltModifier);
  test::type_key(app_->listbox, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  test::type_key(app_->listbox, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(AppProbe::undo_stack(*app_).count(), 3);
}

TEST_F(WindowEditingLoop, CtrlWheelZoomsAboutThePointerAndThePlainWheelAboutTheMarker) {
  const auto wheel = [&](int x, Qt::KeyboardModifiers modifiers) {
    const QPointF at(x, kRowY);
    QWheelEvent event(at, app_->waveform->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(app_->waveform, &event);
  };
  const int x = app_->waveform->width() / 4;
  const double under_pointer = app_->_waveform_x_to_time(x);
  wheel(x, Qt::ControlModifier);
  const auto [start, end] = app_->waveform->get_view();
  EXPECT_LT(end - start, 90.0);
  EXPECT_NEAR(app_->_waveform_x_to_time(x), under_pointer, (end - start) / app_->waveform->width());

  const double marker = (start + end) / 2;
  app_->_set_marker(marker);
  wheel(x, Qt::NoModifier);
  const auto [plain_start, plain_end] = app_->waveform->get_view();
  EXPECT_NEAR(marker - plain_start, 0.1 * (plain_end - plain_start), 1e-9) << "the marker's pivot";
}

TEST_F(WindowEditingLoop, SmallThingsSeen) {
  // "Écouter la plage" only with a line selected, also once another act's lines come in.
  set_lines({"0:10:000  ->  0:20:000"});
  test::select_row(*app_, 0);
  EXPECT_TRUE(app_->btn_play_range->isEnabled());
  AppProbe::ranges(*app_).reset({}, true);
  EXPECT_FALSE(app_->btn_play_range->isEnabled());

  // After "Écouter la plage" the view frames the range again.
  set_lines({"1:10:000  ->  1:12:000"});
  test::select_row(*app_, 0);
  app_->waveform->set_view(65.0, 75.0);
  const auto framing = app_->waveform->get_view();
  app_->btn_play_range->click();
  app_->waveform->scroll_to(73.5); // paged along with the sound
  now_ += 10.0;
  app_->_tick();
  EXPECT_FALSE(app_->_is_playing);
  EXPECT_EQ(app_->waveform->get_view(), framing);

#ifndef _WIN32 // Wine opens the folder in its own file manager
  // "📂 Ouvrir générés" says so when no file manager opens the folder (none on this platform).
  new_log();
  app_->btn_open_generes->click();
  const QStringList log = new_log();
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0],
            QString::fromStdString("❌ Impossible d'ouvrir le dossier : " +
                                   shown_folder(dir_.path() / std::filesystem::path(u8"générés"))));
#endif
}

TEST_F(WindowEditingLoop, ThePreviewsStatusLineStaysWhileThePreviewIsOn) {
  app_->btn_preview->click();
  const auto shown = [&] {
    test::drain_events();
    const auto* label = app_->findChild<QLabel*>("preview_status");
    return label != nullptr && label->isVisible();
  };
  ASSERT_TRUE(shown());
  test::type_key(app_->listbox, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(shown());
  ASSERT_TRUE(
      test::wait_until([&] { return test::console_lines(*app_).back().contains("échec(s) sur"); }));
  EXPECT_TRUE(shown());
}

TEST_F(WindowEditingLoop, TheWindowComesBackWhereItWasClosed) {
  const QRect area = app_->screen()->availableGeometry();
  app_->setGeometry(area.left() + 40, area.top() + 50, area.width() / 2, area.height() / 2);
  // Where the window is once the platform has placed it.
  const QRect placed = app_->geometry();
  ASSERT_TRUE(app_->close());
  auto again = test::open_window(dir_.path(), services_, 90.0);
  EXPECT_EQ(again->geometry(), placed);
  // A place larger than this screen (kept on a larger one) comes back inside it.
  again->setGeometry(area.left() + 40, area.top() + 50, area.width() * 2, area.height() * 2);
  ASSERT_TRUE(again->close());
  auto fitted = test::open_window(dir_.path(), services_, 90.0);
  // (Its height cannot go under what its rows need, which a small test screen may not hold.)
  EXPECT_LE(fitted->width(), area.width());
  EXPECT_LT(fitted->x(), area.left() + 40 + area.width() / 2);
  // A place off every screen is not restored: the window starts at the screen's top left.
  fitted->setGeometry(50000, 50000, 700, 650);
  ASSERT_TRUE(fitted->close());
  auto third = test::open_window(dir_.path(), services_, 90.0);
  EXPECT_EQ(third->pos(), third->screen()->geometry().topLeft());
}

} // namespace
} // namespace silences
