#include "media/child_process.h"

#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace silences {

ChildResult run_child(const std::vector<std::string>& cmd,
                      const std::function<void(QIODevice& output)>& on_output) {
  if (cmd.empty()) {
    throw std::runtime_error("Commande vide : aucun programme à lancer.");
  }
  QStringList arguments;
  for (auto it = cmd.begin() + 1; it != cmd.end(); ++it) {
    arguments.append(QString::fromStdString(*it));
  }

  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  if (!on_output) {
    process.setStandardOutputFile(QProcess::nullDevice());
  }
  process.start(QString::fromStdString(cmd.front()), arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(-1)) {
    throw std::runtime_error("Impossible de lancer " + cmd.front() + " : " +
                             process.errorString().toStdString());
  }

  if (on_output) {
    const auto drain = [&] {
      if (process.bytesAvailable() > 0) {
        on_output(process);
      }
    };
    // Returns false once the child has ended; whatever it wrote last is then in the buffer.
    while (process.waitForReadyRead(-1)) {
      drain();
    }
    process.waitForFinished(-1);
    drain();
  } else {
    process.waitForFinished(-1);
  }

  const QByteArray error = process.readAllStandardError();
  return ChildResult{process.exitStatus() == QProcess::NormalExit, process.exitCode(),
                     std::string(error.constData(), static_cast<std::size_t>(error.size()))};
}

} // namespace silences
