#include "app/window/range_note_delegate.h"

#include "app/window/range_list_model.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace silences {

namespace {

// Blanks between the end of the line's text and its note, in average character widths.
constexpr int kNoteGap = 3;

} // namespace

void RangeNoteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const QString note = index.data(RangeListModel::NoteRole).toString();
  if (note.isEmpty()) {
    return;
  }
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  const QRect text_area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
  const QFontMetrics metrics(item.font);
  // The view's text margin stands before the line, as in the style's own drawing.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
  const int left = text_area.left() + margin + metrics.horizontalAdvance(item.text) +
                   kNoteGap * metrics.averageCharWidth();
  const QRect note_area(left, text_area.top(), text_area.right() - left, text_area.height());
  if (note_area.width() <= 0) {
    return;
  }
  painter->save();
  painter->setFont(item.font);
  painter->setPen(NOTE_COLOR);
  painter->drawText(note_area, Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(note, Qt::ElideRight, note_area.width()));
  painter->restore();
}

} // namespace silences
