#pragma once

#include <functional>
#include <string>

namespace silences {

// How the console shows a line: plain, or in the colour of a success or of a failure.
enum class LogTone { Plain, Ok, Error };

// One line for the log console.
struct LogLine {
  std::string text;
  LogTone tone = LogTone::Plain;
  bool operator==(const LogLine&) const = default;
};

// The line of a failure: "❌ {reason}", in the colour of a failure.
inline LogLine error_line(const std::string& reason) {
  return {"❌ " + reason, LogTone::Error};
}

// Receives the lines of work that runs off the UI thread; called from that work's thread.
using LogSink = std::function<void(const LogLine& line)>;

} // namespace silences
