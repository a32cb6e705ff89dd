#include "media/child_process.h"

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <stdexcept>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace silences {

namespace {

// How long one wait lasts when the caller may ask for the child to be stopped.
constexpr int kStopPollMs = 10;

} // namespace

ChildResult run_child(const std::vector<std::string>& cmd,
                      const std::function<void(QIODevice& output)>& on_output,
                      const std::atomic<bool>* stop) {
  if (cmd.empty()) {
    throw std::runtime_error("Commande vide : aucun programme à lancer.");
  }
  QStringList arguments;
  for (auto it = cmd.begin() + 1; it != cmd.end(); ++it) {
    arguments.append(QString::fromStdString(*it));
  }

  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  // A pause between reads of standard output, so that it is taken in large batches.
  std::chrono::milliseconds batch_pause{0};
  if (!on_output) {
    process.setStandardOutputFile(QProcess::nullDevice());
  } else {
#if defined(__linux__)
    // ffmpeg writes raw samples in pieces of a few kilobytes; waking this thread for each one
    // slows the decoding down by half. With the pipe enlarged to 1 MiB (the unprivileged
    // maximum, about 12 ms of decoding) the reader pauses 2 ms between reads and ffmpeg never
    // waits. The child sets the size on its end of the pipe before ffmpeg starts; where the
    // system refuses it, ffmpeg waits now and then, which is slower but gives the same bytes.
    process.setChildProcessModifier([] { fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20); });
    batch_pause = std::chrono::milliseconds(2);
#endif
  }
  process.start(QString::fromStdString(cmd.front()), arguments, QIODevice::ReadOnly);
  if (!process.waitForStarted(-1)) {
    throw std::runtime_error("Impossible de lancer " + cmd.front() + " : " +
                             process.errorString().toStdString());
  }

  const int wait_ms = stop ? kStopPollMs : -1;
  const auto stop_asked = [stop] { return stop && stop->load(std::memory_order_relaxed); };
  bool stopped = false;
  const auto kill_if_asked = [&] {
    if (!stopped && stop_asked()) {
      stopped = true;
      process.kill();
    }
  };
  const auto drain = [&] {
    if (on_output && !stopped && process.bytesAvailable() > 0) {
      on_output(process);
    }
  };
  if (on_output) {
    // A wait returns false once the child has ended, or on a timeout while it still runs;
    // whatever the child wrote last is then in the buffer.
    while (process.state() != QProcess::NotRunning) {
      kill_if_asked();
      if (process.waitForReadyRead(wait_ms)) {
        drain();
        std::this_thread::sleep_for(batch_pause);
      } else if (!stop || process.error() != QProcess::Timedout) {
        break; // the child has ended, or closed its standard output
      } else {
        on_output(process); // a quiet spell: the caller may pass on what it holds
      }
    }
  }
  while (!process.waitForFinished(wait_ms)) {
    if (process.state() == QProcess::NotRunning) {
      break;
    }
    kill_if_asked();
  }
  drain();

  const QByteArray error = process.readAllStandardError();
  return ChildResult{process.exitStatus() == QProcess::NormalExit && !stopped, process.exitCode(),
                     stopped,
                     std::string(error.constData(), static_cast<std::size_t>(error.size()))};
}

} // namespace silences
