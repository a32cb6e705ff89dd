// Saves the ranges file named by its argument over and over, the two test contents in turn, until
// it is killed: the replacement tests kill it in the middle of a save.
#include "ranges/ranges_file.h"
#include "saving_pairs.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The file named by the first argument (read as UTF-16 on Windows, where argv is in the ANSI
// code page).
std::filesystem::path file_argument([[maybe_unused]] char** argv) {
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::filesystem::path file = count > 1 ? std::filesystem::path(wide[1]) : std::filesystem::path();
  LocalFree(wide);
  return file;
#else
  return argv[1];
#endif
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const std::filesystem::path file = file_argument(argv);
  for (long i = 0;; ++i) {
    try {
      silences::write_ranges_file(file, i % 2 == 0 ? silences::test::kNew : silences::test::kOld);
    } catch (const std::runtime_error&) {
      // Windows refuses to replace a file while the test reads it: the next save tries again.
    }
  }
}
