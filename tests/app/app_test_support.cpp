#include "app_test_support.h"

#include <QTextBlock>
#include <QThread>
#include <stdexcept>

namespace silences::test {

bool wait_until(const std::function<bool()>& done, int limit_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit_ms) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

void drain_events() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
  }
}

QStringList console_lines(const App& app) {
  QStringList lines = app.console->toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.pop_back();
  }
  return lines;
}

QTextCharFormat console_format(const App& app, int line) {
  return app.console->document()->findBlockByNumber(line).begin().fragment().charFormat();
}

void FakeOutput::start(std::shared_ptr<const SampleBuffer> buffer, std::size_t first) {
  if (failure) {
    throw std::runtime_error(*failure);
  }
  starts.push_back({std::move(buffer), first});
}

} // namespace silences::test
