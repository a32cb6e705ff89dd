#include "app/gui.h"
#include "app/window/emoji_font.h"
#include "waveform/courier_font.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace silences {
namespace {

QTextCharFormat format_of(const std::string& tag) {
  QTextCharFormat format;
  if (tag == "ok" || tag == "err") {
    format.setFontFamilies(emoji_font_families());
    format.setFontPointSize(9);
    format.setForeground(
        QColor(tag == "ok" ? QStringLiteral("#4ec9b0") : QStringLiteral("#f48771")));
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

void App::_post_log(const QPointer<App>& target, std::string text, std::string tag) {
  _post_step(target, [text = std::move(text), tag = std::move(tag)](App& app) {
    app._append_log(text, tag);
  });
}

void App::_log(const std::string& text, const std::string& tag) const {
  _post_log(_self, text, tag);
}

App::LogFn App::_log_poster() const {
  return [target = _self](const std::string& text, const std::string& tag) {
    _post_log(target, text, tag);
  };
}

void App::_append_log(const std::string& text, const std::string& tag) {
  QTextCursor cursor(console->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromStdString(text) + QLatin1Char('\n'), format_of(tag));
}

} // namespace silences
