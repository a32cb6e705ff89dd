#pragma once

#include <functional>
#include <optional>
#include <string>

namespace silences {

// Makes a new thread that runs `work`, and lets it go. Throws std::system_error when the system
// refuses a thread, as std::thread does. Tests pass one that refuses.
using ThreadStarter = std::function<void(std::function<void()> work)>;

// Runs `work` on a new detached thread, made by `starter` (std::thread when empty). Nothing ever
// waits for the thread: `work` must hold only copies and shared pointers, and must not throw.
// When no thread can be made (too many threads, no memory left), `work` never runs and the text
// of the log line "❌ {text}" comes back; nothing is thrown. No value once the thread runs.
// Call it from any thread.
std::optional<std::string> start_background_thread(std::function<void()> work,
                                                   const ThreadStarter& starter = {});

} // namespace silences
