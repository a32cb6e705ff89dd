#include "media/child_process.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace silences {

namespace {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
// How long one wait lasts when the caller may ask for the child to be stopped.
constexpr int kStopPollMs = 10;

QStringList arguments_of(const std::vector<std::string>& cmd) {
  QStringList arguments;
  for (auto it = cmd.begin() + 1; it != cmd.end(); ++it) {
    arguments.append(QString::fromStdString(*it));
  }
  return arguments;
}

void start(QProcess& process, const std::vector<std::string>& cmd, QIODevice::OpenMode mode) {
  if (cmd.empty()) {
    throw std::runtime_error("Commande vide : aucun programme à lancer.");
  }
  process.start(QString::fromStdString(cmd.front()), arguments_of(cmd), mode);
  if (!process.waitForStarted(-1)) {
    throw std::runtime_error("Impossible de lancer " + cmd.front() + " : " +
                             process.errorString().toStdString());
  }
}

ChildResult result_of(QProcess& process, bool stopped = false) {
  const QByteArray error = process.readAllStandardError();
  return ChildResult{process.exitStatus() == QProcess::NormalExit && !stopped, process.exitCode(),
                     stopped,
                     std::string(error.constData(), static_cast<std::size_t>(error.size()))};
}

#if defined(__linux__)
// ffmpeg writes and reads in pieces of a few kilobytes; waking this thread for each one slows
// it down by half. With a pipe of 1 MiB (the unprivileged maximum) the reader takes large
// batches and ffmpeg rarely waits. The child sets the size on its end of the pipe before the
// program starts; where the system refuses it, the program waits now and then, which is slower
// but passes the same bytes.
void enlarge_pipe(QProcess& process, int fd) {
  process.setChildProcessModifier([fd] { fcntl(fd, F_SETPIPE_SZ, 1 << 20); });
}
constexpr std::chrono::milliseconds kBatchPause{2};
#else
void enlarge_pipe(QProcess&, int) {}
constexpr std::chrono::milliseconds kBatchPause{0};
#endif

// The caller's stop flag, when there is one, and the waits that it shortens.
class StopFlag {
public:
  explicit StopFlag(const std::atomic<bool>* stop) : stop_(stop) {}
  int wait_ms() const { return stop_ ? kStopPollMs : -1; }
  bool raised() const { return stop_ && stop_->load(std::memory_order_relaxed); }
  // Whether a wait that returned false only timed out, the program still running.
  bool timed_out(const QProcess& process) const {
    return stop_ && process.state() != QProcess::NotRunning;
  }
  // Waits for the program's end; false when the flag was raised meanwhile.
  bool wait_for_end(QProcess& process) const {
    while (!process.waitForFinished(wait_ms()) && timed_out(process)) {
      if (raised()) {
        return false;
      }
    }
    return !raised();
  }

private:
  const std::atomic<bool>* stop_;
};

} // namespace

ChildResult run_child(const std::vector<std::string>& cmd,
                      const std::function<void(QIODevice& output)>& on_output,
                      const std::atomic<bool>* stop) {
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  // A pause between reads of standard output, so that it is taken in large batches.
  std::chrono::milliseconds batch_pause{0};
  if (!on_output) {
    process.setStandardOutputFile(QProcess::nullDevice());
  } else {
    enlarge_pipe(process, kStdout);
    batch_pause = kBatchPause;
  }
  start(process, cmd, QIODevice::ReadOnly);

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
  return result_of(process, stopped);
}

PipedResults run_piped(const std::vector<std::string>& producer_cmd,
                       const std::vector<std::string>& consumer_cmd,
                       const std::function<std::size_t(std::span<char> block)>& on_block,
                       const std::atomic<bool>* stop) {
  // Destroying a QProcess that still runs kills it, so an exception ends both programs.
  QProcess producer;
  QProcess consumer;
  producer.setStandardInputFile(QProcess::nullDevice());
  enlarge_pipe(producer, kStdout);
  consumer.setStandardOutputFile(QProcess::nullDevice());
  enlarge_pipe(consumer, kStdin);
  start(producer, producer_cmd, QIODevice::ReadOnly);
  // Open for reading too, so that its standard error can be read.
  start(consumer, consumer_cmd, QIODevice::ReadWrite);

  const StopFlag flag(stop);
  // Passes a block on; false when the consumer has ended and takes no more, or on a stop.
  const auto pass_on = [&](std::span<char> block) {
    consumer.write(block.data(), static_cast<qint64>(block.size()));
    while (consumer.bytesToWrite() > 0 && !flag.raised()) {
      if (!consumer.waitForBytesWritten(flag.wait_ms()) && !flag.timed_out(consumer)) {
        return false;
      }
    }
    return !flag.raised();
  };

  std::vector<char> block(1 << 20);
  std::size_t kept = 0; // bytes at the start of `block` that on_block handed back
  bool consumer_open = true;
  const auto take_available = [&] {
    while (consumer_open && producer.bytesAvailable() > 0) {
      const qint64 count =
          producer.read(block.data() + kept, static_cast<qint64>(block.size() - kept));
      if (count <= 0) {
        break;
      }
      const std::span<char> bytes(block.data(), kept + static_cast<std::size_t>(count));
      // A block handed back whole leaves no room to read into: then it is passed on.
      const std::size_t done = std::min(on_block(bytes), bytes.size());
      const std::size_t ready = done == 0 && bytes.size() == block.size() ? bytes.size() : done;
      consumer_open = pass_on(bytes.first(ready));
      kept = bytes.size() - ready;
      std::memmove(block.data(), block.data() + ready, kept);
    }
  };
  while (consumer_open && !flag.raised()) {
    if (producer.waitForReadyRead(flag.wait_ms())) {
      take_available();
    } else if (!flag.timed_out(producer)) {
      break;
    }
  }
  PipedResults results;
  bool ended = !flag.raised();
  if (ended && consumer_open) {
    ended = flag.wait_for_end(producer);
    take_available(); // whatever it wrote last
    if (consumer_open && kept > 0) {
      consumer_open = pass_on(std::span(block.data(), kept));
    }
  }
  if (ended && producer.state() != QProcess::NotRunning) {
    producer.kill();
    producer.waitForFinished(-1);
    results.producer_stopped = true;
  }
  if (ended) {
    consumer.closeWriteChannel();
    ended = flag.wait_for_end(consumer);
  }
  if (!ended) {
    for (QProcess* process : {&producer, &consumer}) {
      process->kill();
      process->waitForFinished(-1);
    }
    results.stopped = true;
  }
  results.producer = result_of(producer, results.stopped);
  results.consumer = result_of(consumer, results.stopped);
  return results;
}

} // namespace silences
