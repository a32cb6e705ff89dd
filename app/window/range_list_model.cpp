#include "app/window/range_list_model.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <optional>

namespace silences {

namespace {

int row_of(std::size_t row) {
  return static_cast<int>(row);
}

} // namespace

RangeListModel::RangeListModel(RangeList& list, QObject* parent)
    : QAbstractListModel(parent), _list(list) {
  _list.add_observer(this);
}

RangeListModel::~RangeListModel() {
  _list.remove_observer(this);
}

int RangeListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : row_of(_list.size());
}

QVariant RangeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() ||
      (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  return QString::fromStdString(_list.line(static_cast<std::size_t>(index.row())));
}

Qt::ItemFlags RangeListModel::flags(const QModelIndex& index) const {
  return QAbstractListModel::flags(index) |
         (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool RangeListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (index.isValid() && role == Qt::EditRole) {
    emit edit_requested(index.row(), value.toString());
  }
  return false;
}

void RangeListModel::before_change(const RangeListChange& change) {
  const int first = row_of(change.first);
  const int last = row_of(change.first + change.count) - 1;
  switch (change.kind) {
  case RangeListChange::Kind::Reset:
    beginResetModel();
    break;
  case RangeListChange::Kind::Inserted:
    beginInsertRows({}, first, last);
    break;
  case RangeListChange::Kind::Removed:
    beginRemoveRows({}, first, last);
    break;
  case RangeListChange::Kind::Replaced:
    break;
  }
}

void RangeListModel::after_change(const RangeListChange& change) {
  switch (change.kind) {
  case RangeListChange::Kind::Reset:
    endResetModel();
    break;
  case RangeListChange::Kind::Inserted:
    endInsertRows();
    break;
  case RangeListChange::Kind::Removed:
    endRemoveRows();
    break;
  case RangeListChange::Kind::Replaced: {
    const QModelIndex first = index(row_of(change.first));
    const QModelIndex last = index(row_of(change.first + change.count) - 1);
    emit dataChanged(first, last, {Qt::DisplayRole, Qt::EditRole});
    break;
  }
  }
}

// The editor of a line, which can open once on a text other than the line's own.
class RangeListView::LineDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text that the next editor opened on `row` holds; no value: the line's own.
  void set_retyped(std::optional<std::pair<int, QString>> retyped) {
    _retyped = std::move(retyped);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line_edit = qobject_cast<QLineEdit*>(editor);
    if (line_edit == nullptr || !_retyped || _retyped->first != index.row()) {
      QStyledItemDelegate::setEditorData(editor, index);
      return;
    }
    line_edit->setText(_retyped->second);
    line_edit->selectAll();
  }

private:
  mutable std::optional<std::pair<int, QString>> _retyped;
};

RangeListView::RangeListView(QWidget* parent)
    : QListView(parent), _delegate(new LineDelegate(this)) {
  setItemDelegate(_delegate);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Every line has the font's height: the view never measures a million rows.
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void RangeListView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
    edit(currentIndex());
    return;
  }
  QListView::keyPressEvent(event);
}

void RangeListView::edit_again(int row, const QString& text) {
  const QModelIndex index = model()->index(row, 0);
  setCurrentIndex(index);
  // The editor takes its text as it opens, within edit().
  _delegate->set_retyped(std::pair{row, text});
  edit(index);
  _delegate->set_retyped(std::nullopt);
}

void RangeListView::rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
  const int current = currentIndex().row();
  if (current >= first && current <= last) {
    selectionModel()->clear();
  }
  QListView::rowsAboutToBeRemoved(parent, first, last);
}

void RangeListView::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                                const QList<int>& roles) {
  QAbstractItemView::dataChanged(top_left, bottom_right, roles);
}

} // namespace silences
