#include "app/window/emoji_font.h"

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

bool colour_emoji_installed() {
#ifdef _WIN32
  return QFontDatabase::hasFamily(QStringLiteral("Segoe UI Emoji"));
#else
  return QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji"));
#endif
}

QString pictogram_text(Pictogram which, bool colour_emoji) {
  switch (which) {
  case Pictogram::Play:
    return QStringLiteral("▶");
  case Pictogram::Pause:
    return colour_emoji ? QStringLiteral("⏸") : QStringLiteral("❚❚");
  case Pictogram::Stop:
    return colour_emoji ? QStringLiteral("⏹") : QStringLiteral("■");
  case Pictogram::Folder:
    return colour_emoji ? QStringLiteral("📂") : QString();
  case Pictogram::Muted:
    return colour_emoji ? QStringLiteral("🔇") : QString();
  }
  return {};
}

QString pictogram(Pictogram which) {
  return pictogram_text(which, colour_emoji_installed());
}

QString with_pictogram(Pictogram which, const QString& label) {
  const QString text = pictogram(which);
  return text.isEmpty() ? label : text + QLatin1Char(' ') + label;
}

} // namespace silences
