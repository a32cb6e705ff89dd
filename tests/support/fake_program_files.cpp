#include "fake_program.h"
#include "temp_dir.h"

#include <string>

namespace silences::test {

namespace fs = std::filesystem;

fs::path program_file_name(std::string_view stem) {
#ifdef _WIN32
  return fs::path(std::string(stem) + ".exe");
#else
  return fs::path(std::string(stem));
#endif
}

fs::path write_fake_program(const fs::path& dir, std::string_view stem, std::string_view script) {
  const fs::path program = dir / program_file_name(stem);
  fs::copy_file(SILENCES_FAKE_PROGRAM, program, fs::copy_options::overwrite_existing);
  fs::path script_file = program;
  script_file.replace_extension(".fake");
  write_file(script_file, script);
  return program;
}

} // namespace silences::test
