#include "app/gui.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/overlap.h"
#include "ranges/ranges_file.h"
#include "waveform/canvas_drawing.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace silences {
namespace {

// A window over one act, acte1, whose (silent) audio has arrived.
class WindowEditing : public test::WindowTest {
protected:
  void open() {
    write_act();
    open_over_acts();
    new_log(); // the opening's lines
  }

  void add(double marker, double position) { test::add_range(*app_, marker, position); }
};

TEST_F(WindowEditing, AddShowsItsThreeErrorBoxesInOrder) {
  open();
  auto box = test::close_next_box();
  app_->btn_add->click();
  EXPECT_EQ(box->title, "Curseur manquant");
  EXPECT_EQ(box->text, "Positionnez d'abord le curseur (trait orange).");
  EXPECT_EQ(box->icon, QMessageBox::Critical);

  // Right after the audio has arrived there is no playback position.
  app_->_set_marker(10.0);
  box = test::close_next_box();
  app_->btn_add->click();
  EXPECT_EQ(box->title, "Lecture manquante");
  EXPECT_EQ(box->text, "Démarrez puis mettez en pause pour définir la fin.");

  box = test::close_next_box();
  add(10.0, 10.0005);
  EXPECT_EQ(box->title, "Erreur");
  EXPECT_EQ(box->text, "Le début et la fin doivent être différents.");
  EXPECT_TRUE(lines().isEmpty());
}

TEST_F(WindowEditing, AddAppendsTheSpanEitherWayRound) {
  open();
  add(10.0, 4.0);
  EXPECT_EQ(lines(), QStringList({"0:04:000  ->  0:10:000"}));
  set_lines({});
  add(4.0, 10.0);
  EXPECT_EQ(lines(), QStringList({"0:04:000  ->  0:10:000"}));
  // Touching ranges do not overlap: no dialog.
  set_lines({"0:01:000  ->  0:02:000"});
  add(2.0, 3.0);
  EXPECT_EQ(lines(), QStringList({"0:01:000  ->  0:02:000", "0:02:000  ->  0:03:000"}));
  EXPECT_EQ(bands(), 2u);
}

TEST_F(WindowEditing, OverlapDialogChoices) {
  open();
  const QStringList three = {"0:01:000  ->  0:02:000", "0:08:000  ->  0:09:000",
                             "0:04:000  ->  0:05:000"};
  struct {
    const char* button; // empty: closed through the window manager
    QStringList expected;
  } const cases[] = {
      {"btn_extend", {"0:08:000  ->  0:09:000", "0:01:000  ->  0:05:000"}},
      {"btn_replace", {"0:08:000  ->  0:09:000", "0:01:500  ->  0:04:500"}},
      {"btn_cancel", three},
      {"", three},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    set_lines(three);
    QString summary, choices;
    test::answer_modal([&](QWidget* dialog) {
      summary = dialog->findChild<QLabel*>("lbl_overlap_summary")->text();
      choices = dialog->findChild<QLabel*>("lbl_overlap_choices")->text();
      if (*c.button) {
        dialog->findChild<QPushButton*>(c.button)->click();
      } else {
        dialog->close();
      }
    });
    add(1.5, 4.5);
    EXPECT_EQ(summary, "La plage  0:01:500 → 0:04:500\nchevauche 2 plage(s) existante(s).");
    EXPECT_EQ(choices, "  Étendre   :  fusionner en  0:01:000 → 0:05:000\n"
                       "  Remplacer :  supprimer 2 plage(s), ajouter  0:01:500 → 0:04:500");
    EXPECT_EQ(lines(), c.expected);
    EXPECT_EQ(bands(), static_cast<std::size_t>(c.expected.size()));
  }
}

TEST_F(WindowEditing, EventsGoOnWhileTheDialogIsOpen) {
  open();
  set_lines({"0:01:001  ->  0:02:000"});
  bool logged_while_open = false;
  test::answer_modal([&](QWidget* dialog) {
    app_->_log("pendant le dialogue");
    QTimer::singleShot(30, dialog, [&, dialog] {
      logged_while_open = test::console_lines(*app_).contains("pendant le dialogue");
      dialog->findChild<QPushButton*>("btn_extend")->click();
    });
  });
  add(1.5, 3.0);
  EXPECT_TRUE(logged_while_open);
  // The merged start keeps the stored line's text to the millisecond.
  EXPECT_EQ(lines(), QStringList({"0:01:001  ->  0:03:000"}));
}

TEST_F(WindowEditing, SelectionEnablesRemove) {
  open();
  set_lines({"0:01:000  ->  0:02:000", "0:03:000  ->  0:04:000", "0:05:000  ->  0:06:000"});
  EXPECT_FALSE(app_->btn_remove->isEnabled());
  test::select_row(*app_, 1);
  EXPECT_TRUE(app_->btn_remove->isEnabled());
  app_->btn_remove->click();
  EXPECT_EQ(lines(), QStringList({"0:01:000  ->  0:02:000", "0:05:000  ->  0:06:000"}));
  EXPECT_FALSE(app_->btn_remove->isEnabled());
  EXPECT_TRUE(app_->listbox->selectionModel()->selectedIndexes().isEmpty());
  EXPECT_EQ(bands(), 2u);
  app_->_remove_timestamp(); // nothing selected: nothing happens
  EXPECT_EQ(lines().size(), 2);
}

// Each step of the history is named for its command, so that Ctrl+Z can say what it undoes;
// undone, the title's "*" follows.
TEST_F(WindowEditing, UndoStepsAreNamedForTheirCommands) {
  open();
  QUndoStack& history = AppProbe::undo_stack(*app_);
  add(1.0, 2.0);
  EXPECT_EQ(history.undoText(), "Ajouter");
  EXPECT_TRUE(app_->isWindowModified());
  ASSERT_TRUE(app_->_edit_range(0, "0:01:000 -> 0:03:000"));
  EXPECT_EQ(history.undoText(), "Modifier la plage");
  test::select_row(*app_, 0);
  app_->btn_remove->click();
  EXPECT_EQ(history.undoText(), "Supprimer");
  for (int step = 0; step < 3; ++step) {
    history.undo();
  }
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_FALSE(app_->isWindowModified());
}

TEST_F(WindowEditing, SelectedLineShowsItsBandDarkerAndInView) {
  open();
  // Zoomed in at the start: about the first 20.6 s are shown.
  for (int turn = 0; turn < 3; ++turn) {
    QWheelEvent wheel(QPointF(0, 60), app_->waveform->mapToGlobal(QPointF(0, 60)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(app_->waveform, &wheel);
  }
  const double span = app_->waveform->get_view().second - app_->waveform->get_view().first;
  ASSERT_NEAR(span, 60 * 0.7 * 0.7 * 0.7, 1e-9);
  set_lines({"0:01:000  ->  0:02:000", "0:40:000  ->  0:45:000", "0:15:000  ->  0:16:000"});
  const int w = app_->waveform->width();
  const auto selected_band = [&]() -> std::optional<CanvasItem> {
    for (const auto& item : app_->waveform->items()) {
      if (item.kind == CanvasItem::Kind::Rect && item.color == WaveformCanvas::SILENCE_SELECTED) {
        return item;
      }
    }
    return std::nullopt;
  };
  EXPECT_LT(WaveformCanvas::SILENCE_SELECTED.lightness(), WaveformCanvas::SILENCE.lightness());
  EXPECT_FALSE(selected_band());

  struct Case {
    int row;
    double view_start; // after the selection
  };
  // Out of view: moved so that the band starts at 10 % of the width, or held at 0 near the
  // start; in view: the view stays.
  for (const Case c :
       {Case{1, 40.0 - 0.1 * span}, Case{0, 0.0}, Case{2, 0.0}, Case{1, 40.0 - 0.1 * span}}) {
    SCOPED_TRACE(c.row);
    test::select_row(*app_, c.row);
    const auto [start, end] = app_->waveform->get_view();
    EXPECT_NEAR(start, c.view_start, 1e-9);
    EXPECT_NEAR(end - start, span, 1e-9);
    const std::optional<Region> region =
        region_of_line(test::list_lines(*app_)[c.row].toStdString());
    const std::optional<CanvasItem> band = selected_band();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->x1, app_->waveform->axis().column_in_view(region->first));
  }
  EXPECT_EQ(selected_band()->x1, static_cast<int>(0.1 * w));
  // Drawn over its own light band.
  const auto& items = app_->waveform->items();
  const auto light = std::find_if(items.begin(), items.end(), [](const CanvasItem& item) {
    return item.color == WaveformCanvas::SILENCE;
  });
  const auto dark = std::find_if(items.begin(), items.end(), [](const CanvasItem& item) {
    return item.color == WaveformCanvas::SILENCE_SELECTED;
  });
  EXPECT_LT(light, dark);

  // Removing the line leaves nothing selected, and the view where it was.
  const auto view = app_->waveform->get_view();
  app_->btn_remove->click();
  EXPECT_FALSE(selected_band());
  EXPECT_EQ(app_->waveform->get_view(), view);

  test::select_row(*app_, 0);
  app_->listbox->clearSelection();
  EXPECT_FALSE(selected_band());
}

TEST_F(WindowEditing, SaveCreatesTheFolderAndLogsTheFile) {
  open();
  set_lines({"0:01:000  ->  0:02:000"});
  app_->btn_save->click();
  EXPECT_EQ(new_log(), QStringList({"✅ Pauses sauvegardées : ./json/acte1.json"}));
  EXPECT_EQ(read_ranges_file(dir_.path() / "json" / "acte1.json").lines,
            std::vector<std::string>({"0:01:000  ->  0:02:000"}));
}

TEST_F(WindowEditing, SaveFailureShowsTheBoxAndLogsNothing) {
  open();
  dir_.write("json", "a file where the folder should be");
  auto box = test::close_next_box();
  app_->btn_save->click();
  const std::filesystem::path path =
      std::filesystem::weakly_canonical(dir_.path() / "json" / "acte1.json");
  EXPECT_EQ(box->title, "Erreur");
  EXPECT_TRUE(box->text.startsWith("Impossible de sauvegarder :\n" +
                                   QString::fromStdString(path.string()) + "\n\n"))
      << box->text.toStdString();
  EXPECT_FALSE(box->text.endsWith("\n\n")); // the platform's reason follows
  EXPECT_TRUE(new_log().isEmpty());
}

// A folder that refuses writing: the reason in French, and what to do.
TEST_F(WindowEditing, SaveIntoAFolderThatRefusesWritingSaysWhatToDo) {
  open();
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
  const bool refused = !std::ofstream(dir_.path() / "essai");
  if (!refused) {
    std::filesystem::remove(dir_.path() / "essai");
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    GTEST_SKIP() << "permission bits do not stop this user (root)";
  }
  auto box = test::close_next_box();
  app_->btn_save->click();
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(box->text.endsWith(" : accès refusé. Copiez les enregistrements dans un dossier où "
                                 "vous pouvez écrire, puis choisissez-le."))
      << box->text.toStdString();
}

TEST_F(WindowEditing, HandEditedFileSurvivesALoadAndASave) {
  dir_.write("json/acte1.json",
             R"([[" 0:01:000", "0:02:000 "], ["0:5:0", "0:7:0"], ["0:08:000", "0:09:000->x"]])");
  open();
  EXPECT_EQ(bands(), 2u); // the two-arrow line gives no band
  app_->btn_save->click();
  std::ifstream file(dir_.path() / "json" / "acte1.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, ranges_json_text(
                      {{"0:01:000", "0:02:000"}, {"0:5:0", "0:7:0"}, {"0:08:000", "0:09:000->x"}}));
}

// "Étendre" over 200 of 300 ranges, its undo and its redo: each is one change for the list's
// view (not one per row), and the bands follow.
TEST_F(WindowEditing, ExtendingOverManyRangesIsOneChangeForTheViews) {
  open();
  QStringList many;
  for (int i = 0; i < 300; ++i) {
    many << QString::fromStdString(range_line_of(i * 0.15, i * 0.15 + 0.1));
  }
  set_lines(many);
  test::drain_events();
  const std::size_t bands_before = bands();
  const double start = 50 * 0.15 + 0.02;
  const double end = 249 * 0.15 + 0.05;
  const std::vector<OverlapRecord> overlaps = app_->_get_overlapping(start, end);
  ASSERT_EQ(overlaps.size(), 200u);
  QAbstractItemModel* model = app_->listbox->model();
  const auto changes_told = [&](const std::function<void()>& step) {
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(model, &QAbstractItemModel::rowsInserted);
    step();
    return resets.count() + removals.count() + insertions.count();
  };
  app_->listbox->scrollToBottom();
  test::drain_events();
  EXPECT_EQ(changes_told([&] {
              app_->_apply_overlap_resolution(start, end, overlaps, OverlapChoice::Extend);
            }),
            1);
  test::drain_events();
  // The list keeps its place at its end, where the merged line is, rather than going to the top.
  const QScrollBar* scroll = app_->listbox->verticalScrollBar();
  EXPECT_GT(scroll->value(), 0);
  EXPECT_EQ(scroll->value(), scroll->maximum());
  EXPECT_EQ(model->rowCount(), 101);
  EXPECT_EQ(lines().back(), QString::fromStdString(range_line_of(50 * 0.15, 249 * 0.15 + 0.1)));
  test::drain_events();
  const std::size_t bands_merged = bands();
  EXPECT_LT(bands_merged, bands_before);
  EXPECT_EQ(changes_told([&] { AppProbe::undo_stack(*app_).undo(); }), 1);
  EXPECT_EQ(lines(), many);
  test::drain_events();
  EXPECT_EQ(bands(), bands_before);
  EXPECT_EQ(changes_told([&] { AppProbe::undo_stack(*app_).redo(); }), 1);
  EXPECT_EQ(model->rowCount(), 101);
  test::drain_events();
  EXPECT_EQ(bands(), bands_merged);
}

} // namespace
} // namespace silences
