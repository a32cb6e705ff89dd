#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "waveform/courier_font.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace silences {
namespace {

LogTone tone_of_tag(const std::string& tag) {
  if (tag == "ok") {
    return LogTone::Ok;
  }
  return tag == "err" ? LogTone::Error : LogTone::Plain;
}

QTextCharFormat format_of(LogTone tone) {
  QTextCharFormat format;
  if (tone != LogTone::Plain) {
    format.setFontFamilies(emoji_font_families());
    format.setFontPointSize(9);
    format.setForeground(
        QColor(tone == LogTone::Ok ? QStringLiteral("#4ec9b0") : QStringLiteral("#f48771")));
  } else {
    format.setFont(courier_font(9));
    format.setForeground(QColor(QStringLiteral("#d4d4d4")));
  }
  return format;
}

} // namespace

void App::_post_step(const QPointer<App>& target, std::function<void(App&)> step) {
  // Posted to the application object, which outlives every window: a step that arrives after
  // its window has closed is dropped.
  QMetaObject::invokeMethod(
      qApp,
      [target, step = std::move(step)] {
        if (target) {
          step(*target);
        }
      },
      Qt::QueuedConnection);
}

void App::_post_log(const QPointer<App>& target, LogLine line) {
  _post_step(target, [line = std::move(line)](App& app) { app._append_log(line); });
}

void App::_log(const std::string& text, const std::string& tag) const {
  _log(LogLine{text, tone_of_tag(tag)});
}

void App::_log(const LogLine& line) const {
  _post_log(_self, line);
}

LogSink App::_log_poster() const {
  return [target = _self](const LogLine& line) { _post_log(target, line); };
}

void App::_append_log(const LogLine& line) {
  QTextCursor cursor(console->document());
  cursor.movePosition(QTextCursor::End);
  // Lines are joined, not ended, by a line break: a last empty line would take the place of one
  // line of text at the console's foot and push its first line out of view.
  if (!console->document()->isEmpty()) {
    cursor.insertBlock();
  }
  cursor.insertText(QString::fromStdString(line.text), format_of(line.tone));
}

} // namespace silences
