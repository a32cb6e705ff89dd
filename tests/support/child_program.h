#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace silences::test {

// A program started with arguments and no shell, killed at once when the object goes (also when
// an assertion ends the test). POSIX processes are killed with SIGKILL, Windows ones with
// TerminateProcess: neither gives the program a chance to tidy up.
class ChildProgram {
public:
  ChildProgram(const std::filesystem::path& program, const std::vector<std::string>& args);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const;
  // Kills the program and tells whether it was still running, so that the kill ended it.
  bool kill_now();

private:
#ifdef _WIN32
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
};

// Whether the process with this id runs (a test's stand-in program writes its id).
bool process_running(long pid);

} // namespace silences::test
