#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class QIODevice;

namespace silences {

// How a child process ended.
struct ChildResult {
  bool exited_normally = false; // false when it crashed or was killed
  int exit_code = 0;
  bool stopped = false;       // killed because the caller's stop flag was raised
  std::string standard_error; // raw bytes
  bool succeeded() const { return exited_normally && exit_code == 0; }
};

// Runs cmd (cmd[0] the program, every element UTF-8 and passed as one argument, no shell) with
// standard input from the null device, and waits with no time limit. on_output, when given, is
// called each time standard output has bytes and reads them itself, so they go straight where
// the caller keeps them; without it standard output is discarded. Standard error is collected.
// Uses only blocking waits, so it works on any thread, with or without an event loop.
// When stop is given, the waits last at most a few milliseconds each and the child is killed
// as soon as the flag is raised (from any thread); the result then says `stopped`. on_output
// is then also called after each wait that found nothing, with no bytes to read.
// Throws std::runtime_error with the platform's reason when the program cannot be started.
ChildResult run_child(const std::vector<std::string>& cmd,
                      const std::function<void(QIODevice& output)>& on_output = {},
                      const std::atomic<bool>* stop = nullptr);

} // namespace silences
