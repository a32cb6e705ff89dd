#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace silences {

// Paints a line of the range list as the view does, then its note (RangeListModel::NoteRole)
// after the line's text in grey, cut with "…" at the row's end. The line's own text, its
// editor and the row's height stay the view's.
class RangeNoteDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static inline const QColor NOTE_COLOR{0x80, 0x80, 0x80};

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

} // namespace silences
