#include "app/emoji_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace silences {

QStringList emoji_font_families() {
  const QString emoji = QStringLiteral("Segoe UI Emoji");
  if (QFontDatabase::hasFamily(emoji)) {
    return {emoji};
  }
  return {QApplication::font().family()};
}

} // namespace silences
