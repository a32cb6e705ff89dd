/*
 * Drives the canvas with real mouse and key events to make, select and reshape ranges, then checks
 * the list, the drawn bands and the undo stack together. The modifier and the pressed column
 * decide the gesture: Maj starts a new range, a selected band's edge is reshaped, and a plain
 * press moves the marker and selects the band under it. While the button is down only the drawing
 * changes; the release writes the line, after the overlap dialog if another range is touched.
 * Échap drops the gesture before anything is written.
 */
#include "app/gui.h"
#include "app/rules/pointer_rules.h"
#include "app_probe.h"
#include "app_test_support.h"
#include "modal_answer.h"
#include "ranges/overlap.h"
#include "ranges/time_text.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <gtest/gtest.h>

namespace silences {
namespace {

constexpr QPoint kRow{0, 60}; // the height at which the pointer crosses the waveform

// The line of a range made or reshaped by the pointer: its ends rounded to the millisecond.
std::string pointer_line(double start, double end) {
  // Expected lines are built from the times of whole columns, which seldom fall on a millisecond:
  // 10.0 and 25.0004 give "0:10:000  ->  0:25:000".
  return make_range_line(format_milliseconds(nearest_millisecond(start)),
                         format_milliseconds(nearest_millisecond(end)));
}

// A window over acte1 and its 60 s of (silent) audio, the whole act in view, driven by the
// mouse as a user drives it.
class WindowRangeGestures : public test::WindowTest {
protected:
  // With 60 s over more than 300 columns, a column is worth less than 0.2 s and times 10 s apart
  // lie at least 50 px apart, well beyond the reach of a line or an edge.
  void SetUp() override {
    write_act();
    open_over_acts();
    ASSERT_GT(app_->waveform->width(), 300);
  }

  // Undoes column() only to within a column, so expectations use time_at(column(t)) and not t
  // itself.
  double time_at(int x) const { return app_->_waveform_x_to_time(x); }

  QPoint at(int x) const { return QPoint(x, kRow.y()); }
  void press(int x, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(app_->waveform, Qt::LeftButton, keys, at(x));
  }
  void move(int x) { QTest::mouseMove(app_->waveform, at(x)); }
  void release(int x, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseRelease(app_->waveform, Qt::LeftButton, keys, at(x));
  }
  // A Maj + drag from column `from` to column `to`.
  void shift_drag(int from, int to) {
    press(from, Qt::ShiftModifier);
    move(to);
    release(to, Qt::ShiftModifier);
  }

  // The first band drawn in `color`, if any.
  std::optional<CanvasItem> band(const QColor& color) const {
    for (const CanvasItem& item : app_->waveform->items()) {
      if (item.kind == CanvasItem::Kind::Rect && item.color == color) {
        return item;
      }
    }
    return std::nullopt;
  }
};

TEST_F(WindowRangeGestures, ShiftDragBothWaysAddsOneUndoableRangeAndMovesNoLine) {
  // Both lines are placed away from the dragged span, so that a press wrongly taken for one of
  // theirs would show as a changed value.
  app_->_set_marker(40.0);
  app_->_set_playback_pos(50.0);
  const int a = column(10.0);
  const int b = column(20.0);
  for (const bool rightwards : {true, false}) {
    SCOPED_TRACE(rightwards ? "rightwards" : "leftwards");
    // Leftwards the drag starts at the later time, yet the same line is expected: the ends are put
    // in order whichever was pressed first.
    const int from = rightwards ? a : b;
    const int to = rightwards ? b : a;
    press(from, Qt::ShiftModifier);
    move((from + to) / 2);
    move(to);
    // The provisional band follows the pointer; the marker and the red line stay.
    const std::optional<CanvasItem> provisional = band(WaveformCanvas::SILENCE_PROVISIONAL);
    ASSERT_TRUE(provisional);
    EXPECT_EQ(provisional->x1, column(time_at(a)));
    EXPECT_EQ(provisional->x2, column(time_at(b)));
    EXPECT_EQ(app_->_marker_sec, 40.0);
    EXPECT_EQ(app_->_play_offset, 50.0);
    release(to, Qt::ShiftModifier);

    EXPECT_EQ(lines(), QStringList(QString::fromStdString(pointer_line(time_at(a), time_at(b)))));
    EXPECT_FALSE(band(WaveformCanvas::SILENCE_PROVISIONAL));
    EXPECT_TRUE(band(WaveformCanvas::SILENCE));
    EXPECT_EQ(app_->_marker_sec, 40.0);
    EXPECT_EQ(app_->_play_offset, 50.0);
    EXPECT_TRUE(app_->isWindowModified());
    // A single undo has to empty the list and bring the window back to its unmodified state, which
    // also leaves the second direction a clean start.
    test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(AppProbe::undo_stack(*app_).canUndo()) << "one undo step";
    EXPECT_FALSE(app_->isWindowModified());
  }
}

TEST_F(WindowRangeGestures, ShiftClickAndEscapeAddNothing) {
  const int x = column(10.0);
  press(x, Qt::ShiftModifier);
  // One pixel short of kNewRangePixels the gesture still counts as a click: it makes no range and,
  // unlike a plain press, sets no marker.
  move(x + kNewRangePixels - 1);
  release(x + kNewRangePixels - 1, Qt::ShiftModifier);
  EXPECT_TRUE(lines().isEmpty()) << "a Maj + click";
  EXPECT_FALSE(app_->_marker_sec);

  press(x, Qt::ShiftModifier);
  move(x + 100);
  ASSERT_TRUE(band(WaveformCanvas::SILENCE_PROVISIONAL));
  test::type_key(app_->waveform, Qt::Key_Escape);
  EXPECT_FALSE(band(WaveformCanvas::SILENCE_PROVISIONAL));
  move(x + 150); // the button is still held: the cancelled drag stays cancelled
  release(x + 150, Qt::ShiftModifier);
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_FALSE(band(WaveformCanvas::SILENCE_PROVISIONAL));
  // count() includes undone steps as well, so 0 means that nothing was ever pushed, not that
  // something was pushed and taken back.
  EXPECT_EQ(AppProbe::undo_stack(*app_).count(), 0);
  EXPECT_FALSE(app_->isWindowModified());
  EXPECT_FALSE(app_->_marker_sec);
}

TEST_F(WindowRangeGestures, ShiftDragOverARangeGoesThroughTheOverlapDialog) {
  const QString existing = "0:10:000  ->  0:20:000";
  const int from = column(15.0);
  const int to = column(25.0);
  const std::string made = pointer_line(time_at(from), time_at(to));
  const std::string merged = pointer_line(10.0, time_at(to));
  // The existing range is 10 to 20 and the drag goes from 15 to about 25. Extending gives the
  // union, 10 to 25; replacing leaves only the dragged range; cancelling leaves only the old one.
  struct {
    const char* button;
    QStringList expected;
  } const cases[] = {
      {"btn_extend", {QString::fromStdString(merged)}},
      {"btn_replace", {QString::fromStdString(made)}},
      {"btn_cancel", {existing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    set_lines({existing});
    // Clears the steps of the case before, so that the count below starts from 0.
    AppProbe::reset_range_history(*app_);
    bool band_shown_while_asked = false;
    // The answer has to be arranged before the drag: the release opens a modal dialog and does not
    // return until a button closes it.
    test::answer_modal([&](QWidget* dialog) {
      band_shown_while_asked = band(WaveformCanvas::SILENCE_PROVISIONAL).has_value();
      dialog->findChild<QPushButton*>(c.button)->click();
    });
    shift_drag(from, to);
    EXPECT_TRUE(band_shown_while_asked);
    EXPECT_EQ(lines(), c.expected);
    EXPECT_FALSE(band(WaveformCanvas::SILENCE_PROVISIONAL));
    EXPECT_EQ(AppProbe::undo_stack(*app_).count(), c.expected.front() == existing ? 0 : 1);
    // After a cancel the stack is empty and undo() does nothing, so all three cases end on the
    // original line.
    AppProbe::undo_stack(*app_).undo();
    EXPECT_EQ(lines(), QStringList(existing));
  }
}

TEST_F(WindowRangeGestures, PressInsideABandSelectsItsLineAndKeepsTheView) {
  set_lines({"0:10:000  ->  0:20:000", "0:15:000  ->  0:30:000", "0:40:000  ->  0:50:000"});
  app_->waveform->set_view(5.0, 55.0);
  const auto before = app_->waveform->get_view();
  // The order of the rows matters: 35.0 lies outside the bands and keeps row 0 only because 12.0
  // has just selected it. Successive times are also at least 5 s apart, over 30 px in this view,
  // so no press lands within the marker's reach and grabs it without moving it.
  struct {
    double t;
    int row;
  } const cases[] = {
      {45.0, 2},
      {17.0, 1}, // the later of two overlapping bands is drawn on top
      {12.0, 0},
      {35.0, 0}, // outside every band: the selection stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const int x = column(c.t);
    press(x);
    release(x);
    EXPECT_EQ(selected_row(), c.row);
    EXPECT_DOUBLE_EQ(*app_->_marker_sec, time_at(x)); // the marker moves, as any press does
    EXPECT_EQ(app_->waveform->get_view(), before);
  }
  // Inside the selected band, that band is on top: pressing where it overlaps keeps it.
  const int x = column(17.0);
  // The same time, 17.0, selected row 1 above while row 2 was selected; with row 0 selected, its
  // band takes the press.
  test::select_row(*app_, 0);
  press(x);
  release(x);
  EXPECT_EQ(selected_row(), 0);
}

TEST_F(WindowRangeGestures, SelectedEdgesAreGrabbedAfterBothLinesAndShowTheResizePointer) {
  set_lines({"0:10:000  ->  0:20:000", "0:30:000  ->  0:40:000"});
  test::select_row(*app_, 0);
  const int start = column(10.0);
  const int end = column(20.0);
  struct {
    const char* name;
    int x;
    bool resize_pointer;
  } const hovers[] = {
      {"start edge, 6 px", start - kEdgeReach, true},
      {"end edge, 6 px", end + kEdgeReach, true},
      {"7 px off", start - kEdgeReach - 1, false},
      {"inside the band", (start + end) / 2, false},
      {"an unselected band's edge", column(30.0), false},
  };
  for (const auto& c : hovers) {
    SCOPED_TRACE(c.name);
    move(c.x);
    // Both conditions are needed: a widget without a cursor of its own reports its parent's, and
    // WA_SetCursor tells whether the canvas has set one.
    EXPECT_EQ(app_->waveform->testAttribute(Qt::WA_SetCursor) &&
                  app_->waveform->cursor().shape() == Qt::SizeHorCursor,
              c.resize_pointer);
  }

  press(start + 2);
  EXPECT_EQ(app_->_drag_mode, App::DragMode::RangeEdge);
  EXPECT_FALSE(app_->_marker_sec) << "the edge is grabbed, the marker stays";
  // The edge was grabbed 2 px off, and the line still reads 0:10:000: without a move the edge does
  // not jump to the pointer.
  release(start + 2);
  EXPECT_EQ(lines()[0], "0:10:000  ->  0:20:000") << "a click on an edge changes nothing";

  // An unselected band's edge is a plain press: the marker moves there.
  press(column(30.0));
  EXPECT_EQ(app_->_drag_mode, App::DragMode::Marker);
  EXPECT_DOUBLE_EQ(*app_->_marker_sec, time_at(column(30.0)));
  release(column(30.0));
  // The plain press may have changed the selection, and the checks below need the edges of row 0
  // to be the ones that can be grabbed.
  test::select_row(*app_, 0);

  // The marker, then the red line, win within their reach over the edge.
  app_->_set_marker(time_at(end + 3));
  press(end);
  EXPECT_EQ(app_->_drag_mode, App::DragMode::Marker);
  EXPECT_DOUBLE_EQ(*app_->_marker_sec, time_at(end + 3));
  release(end);
  // The red line is 5 px from the start edge, within its reach of 10 px.
  app_->_set_playback_pos(time_at(start - 5));
  press(start);
  EXPECT_EQ(app_->_drag_mode, App::DragMode::Playback);
  release(start);
  move(start);
  EXPECT_NE(app_->waveform->cursor().shape(), Qt::SizeHorCursor) << "the red line takes it";
}

TEST_F(WindowRangeGestures, AnEdgeDragReplacesTheLineAtItsRowAsOneStep) {
  const QStringList three = {"0:10:000  ->  0:20:000", "0:30:000  ->  0:40:000",
                             "0:50:000  ->  0:55:000"};
  const auto line = [](double start, double end) {
    return QString::fromStdString(pointer_line(start, end));
  };
  // Row 1 runs from 30 to 40. Dragged past the other edge, the ends swap: the start dropped at 45
  // gives 40 to 45, the end dropped at 22 gives 22 to 30. The drops stay between 20 and 50, clear
  // of both neighbours, so no dialog interrupts the release.
  struct {
    const char* name;
    double grabbed, dropped;
    bool start_held; // which edge stays: the start (the end is dragged) or the end
  } const cases[] = {
      {"start dragged left", 30.0, 25.0, false},
      {"end dragged right", 40.0, 45.0, true},
      {"start dragged past the end", 30.0, 45.0, false},
      {"end dragged past the start", 40.0, 22.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_lines(three);
    AppProbe::reset_range_history(*app_);
    test::select_row(*app_, 1);
    const int from = column(c.grabbed);
    const int to = column(c.dropped);
    const double held = c.start_held ? 30.0 : 40.0;
    const double moved = time_at(to);
    press(from);
    move((from + to) / 2);
    move(to);
    // The line's band follows the pointer as the selected band; its grey band gives way.
    const std::optional<CanvasItem> selected = band(WaveformCanvas::SILENCE_SELECTED);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->x1, column(std::min(held, moved)));
    EXPECT_EQ(selected->x2, column(std::max(held, moved)));
    release(to);

    EXPECT_EQ(lines(), QStringList({three[0], line(std::min(held, moved), std::max(held, moved)),
                                    three[2]}));
    EXPECT_TRUE(app_->isWindowModified());
    test::type_key(app_->listbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lines(), three);
    EXPECT_FALSE(AppProbe::undo_stack(*app_).canUndo()) << "one undo step";
  }

  // Échap during an edge drag leaves the line as it was and gives its band back.
  set_lines(three);
  AppProbe::reset_range_history(*app_);
  test::select_row(*app_, 1);
  press(column(40.0));
  move(column(45.0));
  test::type_key(app_->waveform, Qt::Key_Escape);
  move(column(48.0));
  release(column(48.0));
  EXPECT_EQ(lines(), three);
  // The band ends at 40 again, neither at 45, where the drag was cancelled, nor at 48, where the
  // button came up.
  EXPECT_EQ(band(WaveformCanvas::SILENCE_SELECTED)->x2, column(40.0));
  EXPECT_FALSE(AppProbe::undo_stack(*app_).canUndo());
}

TEST_F(WindowRangeGestures, AnEdgeDraggedOverAnotherRangeAsksTheOverlapDialog) {
  const QStringList three = {"0:10:000  ->  0:20:000", "0:30:000  ->  0:40:000",
                             "0:50:000  ->  0:55:000"};
  const int to = column(52.0);
  const QString moved = QString::fromStdString(pointer_line(30.0, time_at(to)));
  // The end dropped at 52 falls inside the third range, 50 to 55. Extending merges both into 30 to
  // 55, replacing drops the third line and keeps 30 to 52, and cancelling restores all three
  // lines.
  struct {
    const char* button;
    QStringList expected;
  } const cases[] = {
      {"btn_extend", {three[0], "0:30:000  ->  0:55:000"}},
      {"btn_replace", {three[0], moved}},
      {"btn_cancel", three},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    set_lines(three);
    AppProbe::reset_range_history(*app_);
    test::select_row(*app_, 1);
    QString summary;
    // The summary is read while the dialog is open, before the click that closes it.
    test::answer_modal([&](QWidget* dialog) {
      summary = dialog->findChild<QLabel*>("lbl_overlap_summary")->text();
      dialog->findChild<QPushButton*>(c.button)->click();
    });
    press(column(40.0));
    move(to);
    release(to);
    // The edited line is left out of the test: only the third line overlaps.
    EXPECT_TRUE(summary.endsWith("chevauche 1 plage(s) existante(s).")) << summary.toStdString();
    EXPECT_EQ(lines(), c.expected);
    // A range's grey band is hidden while its edge is dragged, so the count must equal the number
    // of lines again: 2 after extending or replacing, 3 after cancelling.
    int grey = 0;
    for (const CanvasItem& item : app_->waveform->items()) {
      grey += item.kind == CanvasItem::Kind::Rect && item.color == WaveformCanvas::SILENCE;
    }
    EXPECT_EQ(grey, c.expected.size()) << "every line's band is back";
    AppProbe::undo_stack(*app_).undo();
    EXPECT_EQ(lines(), three);
  }
}

} // namespace
} // namespace silences
