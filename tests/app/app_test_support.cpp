#include "app_test_support.h"

#include <QProcess>
#include <QTextBlock>
#include <QThread>
#include <fstream>
#include <random>
#include <stdexcept>

namespace silences::test {

TempDir::TempDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("app_test_" + std::to_string(std::uniform_int_distribution<unsigned long long>()(seed)));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

void make_recording(const std::filesystem::path& file, const std::string& source) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QString::fromStdString(source), QString::fromStdString(file.string())});
  if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
    throw std::runtime_error("ffmpeg could not make " + file.string() + ": " +
                             ffmpeg.readAllStandardError().toStdString());
  }
}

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
