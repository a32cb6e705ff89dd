#include "child_program.h"

#include "command_line.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace silences::test {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

constexpr UINT kKilledCode = 137;

} // namespace

ChildProgram::ChildProgram(const fs::path& program, const std::vector<std::string>& args) {
  std::wstring command = quoted_argument(program.wstring());
  for (const std::string& arg : args) {
    command += L" " + quoted_argument(fs::path(std::u8string(arg.begin(), arg.end())).wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
}

bool ChildProgram::started() const {
  return process_ != nullptr;
}

bool process_running(long pid) {
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) {
    return false;
  }
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

bool ChildProgram::kill_now() {
  if (process_ == nullptr) {
    return false;
  }
  TerminateProcess(process_, kKilledCode);
  WaitForSingleObject(process_, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  CloseHandle(process_);
  process_ = nullptr;
  return code == kKilledCode;
}

#else

ChildProgram::ChildProgram(const fs::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv = argv_of(texts);
  pid_t pid = -1;
  if (posix_spawn(&pid, texts[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
    pid_ = pid;
  }
}

bool ChildProgram::started() const {
  return pid_ > 0;
}

bool process_running(long pid) {
  return kill(static_cast<pid_t>(pid), 0) == 0;
}

bool ChildProgram::kill_now() {
  if (pid_ <= 0) {
    return false;
  }
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#endif

ChildProgram::~ChildProgram() {
  kill_now();
}

} // namespace silences::test
