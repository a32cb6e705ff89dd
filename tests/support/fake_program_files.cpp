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

fs::path write_argument_printer(const fs::path& dir) {
  return write_fake_program(dir, "ffmpeg", "args args.txt");
}

std::string fake_mp3_report(std::string_view duration, std::string_view name) {
  return "case -hide_banner*\n"
         "err Input #0, mp3, from '" +
         std::string(name) + "':\\n  Duration: " + std::string(duration) +
         ", start: 0\\n  Stream #0:0: Audio: mp3, 44100 Hz\\n\n"
         "exit 1\n";
}

#ifndef _WIN32
fs::path write_shell_script(const fs::path& file, const std::string& body) {
  write_file(file, "#!/bin/sh\n" + body + "\n");
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
  return file;
}
#endif

} // namespace silences::test
