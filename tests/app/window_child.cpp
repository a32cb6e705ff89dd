// A second editor window in a process of its own, for the tests of two windows on one work
// folder. Its first argument says what it does:
//   hold DIR ACT       takes the act's lock as a running job does, writes "held" (or "busy")
//                      on a line, and keeps it until its standard input ends
//   generate DIR       opens the window, presses "Générer le fichier" and waits for the job
// The window's log lines go to standard output, one per line, once the command is done.
#include "app/gui.h"
#include "app/workfolder/act_lock.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

struct SilentOutput : silences::AudioOutput {
  void start(std::shared_ptr<const silences::SampleBuffer>, std::size_t) override {}
  void stop() override {}
  void set_muted_spans(std::shared_ptr<const silences::MuteGain>) override {}
};

QStringList log_lines(const silences::App& app) {
  return app.console->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// Runs the event loop until the job's last line: its result or a refusal.
void wait_for_result(const silences::App& app) {
  const auto done = [&app] {
    for (const QString& line : log_lines(app)) {
      if (line.startsWith("✅ Fichier généré") || line.startsWith("❌")) {
        return true;
      }
    }
    return false;
  };
  QEventLoop loop;
  QObject::connect(app.console, &QPlainTextEdit::textChanged, &loop, [&] {
    if (done()) {
      loop.quit();
    }
  });
  if (!done()) {
    loop.exec();
  }
}

int hold(const std::filesystem::path& dir, const std::string& act) {
  const silences::ActLock lock = silences::ActLock::take(dir, act);
  std::cout << (lock.held() ? "held" : "busy") << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return 2;
  }
  const std::string command = argv[1];
  const std::filesystem::path dir = argv[2];
  if (command == "hold" && argc == 4) {
    return hold(dir, argv[3]);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  int code = 0;
  {
    silences::AppServices services;
    services.output = std::make_shared<SilentOutput>();
    silences::App window(dir, nullptr, services);
    if (command == "generate") {
      // The act's ranges are read on the loader's thread; the button waits for them.
      while (!window.btn_generate->isEnabled()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }
      window.btn_generate->click();
      wait_for_result(window);
    } else {
      code = 2;
    }
    QCoreApplication::processEvents();
    for (const QString& line : log_lines(window)) {
      std::cout << line.toStdString() << "\n";
    }
  }
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}
