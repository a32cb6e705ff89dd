#pragma once

#include <atomic>
#include <functional>
#include <span>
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

// The two ends of run_piped.
struct PipedResults {
  ChildResult producer;
  ChildResult consumer;
  bool producer_stopped = false; // the producer was killed because the consumer had ended
  bool stopped = false;          // both were killed because the caller's stop flag was raised
};

// Runs two programs side by side, the producer's standard output going through on_block to
// the consumer's standard input: on_block is called on this thread with each block as it
// arrives, in order, may change its bytes in place, and returns how many of its leading bytes
// are to be passed on now. The rest, when there is one, comes back at the start of the next
// block, followed by the bytes that arrive next; what is left once the producer has ended is
// passed on as it is. A rest must stay short (a few bytes, such as a frame cut in two).
// Once the producer has ended and its output is passed on, the consumer's input is closed and
// it is waited for. A consumer that ends early stops the producer. The producer's input and
// the consumer's output are the null device; both standard errors are collected. Blocking
// waits only, so it works on any thread. Throws std::runtime_error when a program cannot be
// started; an exception from on_block ends both programs and goes up to the caller. When stop
// is given, the waits last at most a few milliseconds each and both programs are killed as
// soon as the flag is raised (from any thread); the results then say `stopped`.
PipedResults run_piped(const std::vector<std::string>& producer,
                       const std::vector<std::string>& consumer,
                       const std::function<std::size_t(std::span<char> block)>& on_block,
                       const std::atomic<bool>* stop = nullptr);

} // namespace silences
