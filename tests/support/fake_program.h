#pragma once

#include <filesystem>
#include <string_view>

namespace silences::test {

// The file name of a program called `stem` on this platform: "ffmpeg.exe" on Windows.
std::filesystem::path program_file_name(std::string_view stem);

// Puts in dir a program named `stem` (see program_file_name) that stands in for a real tool, and
// returns its path. When run, it does the steps of `script`, one per line, in order:
//   out TEXT   writes TEXT to standard output
//   err TEXT   writes TEXT to standard error
//   last TEXT  writes TEXT to the file named by its last argument
//   args NAME  writes its arguments, one per line, to the file NAME beside it
//   exit N     ends with exit code N (after the last step it ends with 0)
//   crash      ends the way a killed or crashed program does
// TEXT may hold the escapes \n \r \t \\ and \ooo (a byte in octal). Writing it again replaces
// the script.
std::filesystem::path write_fake_program(const std::filesystem::path& dir, std::string_view stem,
                                         std::string_view script);

} // namespace silences::test
