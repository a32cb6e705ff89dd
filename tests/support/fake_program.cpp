// A stand-in for ffmpeg in the tests: acts out the script written beside it, in the file with its
// own name and the extension ".fake" (see fake_program.h for the steps). A real program rather
// than a shell script, so that the same tests run where no shell is.
#include "command_line.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

fs::path path_of_utf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#ifdef _WIN32
std::string utf8_of_wide(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}
#endif

// The arguments after the program name, as UTF-8 (the narrow argv of Windows is in the ANSI
// code page and would lose letters).
std::vector<std::string> arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    args.push_back(utf8_of_wide(wide[i]));
  }
  LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

fs::path own_path() {
#ifdef _WIN32
  std::wstring buffer(32768, L'\0');
  buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
  return fs::path(buffer);
#else
  return fs::read_symlink("/proc/self/exe");
#endif
}

// TEXT with its escapes \n \r \t \\ and \ooo (octal) replaced by the bytes they stand for.
std::string unescape(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char next = text[++i];
    if (next >= '0' && next <= '7') {
      int value = 0;
      for (int digits = 0; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7';
           ++digits, ++i) {
        value = value * 8 + (text[i] - '0');
      }
      --i;
      bytes += static_cast<char>(value);
    } else {
      bytes += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
  }
  return bytes;
}

void write_to(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

long process_id() {
#ifdef _WIN32
  return static_cast<long>(GetCurrentProcessId());
#else
  return static_cast<long>(getpid());
#endif
}

// Writes the file whole under a name of its own beside it, then renames it into place, so that
// a test waiting for the file never reads it half written.
void write_file(const fs::path& file, const std::string& bytes) {
  std::string suffix = ".";
  suffix += std::to_string(process_id());
  suffix += ".part";
  fs::path temporary = file;
  temporary += suffix;
  {
    std::ofstream out(temporary, std::ios::binary);
    out << bytes;
  }
  // A file that cannot be written is left unwritten, as a real tool's output would be.
  std::error_code failed;
  fs::rename(temporary, file, failed);
  if (failed) {
    fs::remove(temporary, failed);
  }
}

// Whether `text` matches `pattern`, in which '*' stands for any run of characters.
bool matches(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) {
    return text.empty();
  }
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (matches(text.substr(skip), pattern.substr(1))) {
        return true;
      }
    }
    return false;
  }
  return !text.empty() && text[0] == pattern[0] && matches(text.substr(1), pattern.substr(1));
}

// TEXT with each $1 ... $9 replaced by that argument (empty when there is none).
std::string with_arguments(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[++i] - '1');
      out += n < args.size() ? args[n] : "";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    text += (text.empty() ? "" : " ") + arg;
  }
  return text;
}

// Runs `program` with these arguments and the same standard streams, and gives its exit code.
int run(const fs::path& program, const std::vector<std::string>& args) {
#ifdef _WIN32
  std::wstring command = silences::test::quoted_argument(program.wstring());
  for (const std::string& arg : args) {
    command += L" " + silences::test::quoted_argument(path_of_utf8(arg).wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // Where exec replaces the stand-in, Windows makes a child: the job ties the child to the
  // stand-in, so that a test that kills the stand-in ends the real program with it, and no
  // ffmpeg goes on holding the recording once the stand-in has ended. The job's handle is
  // never closed by hand: it closes when this program ends, however it ends.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                      nullptr, nullptr, &startup, &info)) {
    return 127;
  }
  if (job != nullptr) {
    AssignProcessToJobObject(job, info.hProcess);
  }
  ResumeThread(info.hThread);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
#else
  std::vector<std::string> texts{program.string()};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv = silences::test::argv_of(texts);
  execv(argv[0], argv.data());
  return 127;
#endif
}

[[noreturn]] void crash() {
#ifdef _WIN32
  // An exit code with the high bit set is how Windows reports a crash.
  TerminateProcess(GetCurrentProcess(), 0xC0000005);
#else
  std::raise(SIGKILL);
#endif
  std::abort();
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // All three streams carry bytes: in text mode a Ctrl+Z byte in the samples on standard input
  // reads as the end of the input, and "drain" would end long before the writer.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::vector<std::string> args = arguments(argc, argv);
  const fs::path self = own_path();
  fs::path script_file = self;
  script_file.replace_extension(".fake");
  std::ifstream script(script_file, std::ios::binary);
  if (!script) {
    write_to(stderr, "fake program: no script " + utf8_of(script_file) + "\n");
    return 100;
  }
  // Steps before the first "case" line always run; after it, only those of the first case whose
  // pattern matches.
  bool active = true;
  bool matched = false;
  for (std::string line; std::getline(script, line);) {
    const std::size_t space = line.find(' ');
    const std::string step = line.substr(0, space);
    // Texts written out take escapes; names of files and programs are taken as written, so
    // that a Windows path keeps its backslashes.
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    const bool written = step == "out" || step == "err" || step == "last" || step == "fill";
    const std::string text = with_arguments(written ? unescape(rest) : rest, args);
    if (step == "case" || step == "case-new") {
      active = !matched && (step == "case" ? matches(joined(args), text)
                                           : !fs::exists(self.parent_path() / path_of_utf8(text)));
      if (active && step == "case-new") {
        write_file(self.parent_path() / path_of_utf8(text), "");
      }
      matched = matched || active;
      continue;
    }
    if (!active) {
      continue;
    }
    if (step == "out") {
      write_to(stdout, text);
    } else if (step == "err") {
      write_to(stderr, text);
    } else if (step == "last" && !args.empty()) {
      write_file(path_of_utf8(args.back()), text);
    } else if (step == "args") {
      std::string lines;
      for (const std::string& arg : args) {
        lines += arg + "\n";
      }
      write_file(self.parent_path() / path_of_utf8(text), lines);
    } else if (step == "fill") {
      const std::size_t blank = text.find(' ');
      const char byte = blank == std::string::npos ? '\0' : text[blank + 1];
      write_to(stdout, std::string(static_cast<std::size_t>(std::atol(text.c_str())), byte));
    } else if (step == "copy") {
      std::ifstream in(self.parent_path() / path_of_utf8(text), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      write_to(stdout, bytes);
    } else if (step == "put" && !args.empty()) {
      std::ifstream in(self.parent_path() / path_of_utf8(text), std::ios::binary);
      write_file(path_of_utf8(args.back()), std::string{std::istreambuf_iterator<char>(in), {}});
    } else if (step == "drain") {
      char block[1 << 16];
      while (std::fread(block, 1, sizeof block, stdin) > 0) {
      }
    } else if (step == "close-out") {
      std::fclose(stdout);
    } else if (step == "pid") {
      write_file(self.parent_path() / path_of_utf8(text), std::to_string(process_id()) + "\n");
    } else if (step == "sleep") {
      std::this_thread::sleep_for(std::chrono::seconds(std::atol(text.c_str())));
    } else if (step == "run") {
      return run(path_of_utf8(text), args);
    } else if (step == "exit") {
      return std::atoi(text.c_str());
    } else if (step == "crash") {
      crash();
    }
  }
  return 0;
}
