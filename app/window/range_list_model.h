#pragma once

#include "ranges/range_list.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>

namespace silences {

// The range list as a Qt list model: one row per line, its text for display and for editing.
// It follows the list's changes row by row, so a view keeps its selection and its scroll
// position and lays out only what changed. An edit committed in a view does not change the
// list: it is handed on as `edit_requested`, for the window to carry out as an undoable
// command. UI thread only; the list must outlive the model.
class RangeListModel : public QAbstractListModel, private RangeListObserver {
  Q_OBJECT
public:
  explicit RangeListModel(RangeList& list, QObject* parent = nullptr);
  ~RangeListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Emits edit_requested with the typed text and returns false: the list is unchanged yet.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
  void edit_requested(int row, const QString& text);

private:
  void before_change(const RangeListChange& change) override;
  void after_change(const RangeListChange& change) override;

  RangeList& _list;
};

// The range list's view: single selection, rows of one height, and an editor on the current
// line opened by a double click, F2 or Entrée (Échap closes it without a change). When the
// current line goes, nothing is selected: the selection does not move on to a neighbour.
class RangeListView : public QListView {
  Q_OBJECT
public:
  explicit RangeListView(QWidget* parent = nullptr);

  // Opens the editor on `row` again, holding `text` (what the user typed), all of it selected:
  // a text that was refused is corrected, not typed anew.
  void edit_again(int row, const QString& text);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) override;
  // Repaints the changed lines only: with rows of one height, a new text moves no row, so
  // the whole list is not laid out again.
  void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                   const QList<int>& roles = QList<int>()) override;

private:
  class LineDelegate;
  LineDelegate* _delegate = nullptr;
};

} // namespace silences
