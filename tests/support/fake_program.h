#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace silences::test {

// The file name of a program called `stem` on this platform: "ffmpeg.exe" on Windows.
std::filesystem::path program_file_name(std::string_view stem);

// Puts in dir a program named `stem` (see program_file_name) that stands in for a real tool, and
// returns its path. When run, it does the steps of `script`, one per line, in order:
//   out TEXT     writes TEXT to standard output
//   fill N TEXT  writes N times the first byte of TEXT (a zero byte without TEXT) to standard
//                output
//   copy NAME    writes the bytes of the file NAME (beside it when relative) to standard output
//   err TEXT     writes TEXT to standard error
//   last TEXT    writes TEXT to the file named by its last argument
//   put NAME     writes the bytes of the file NAME (beside it when relative) to the file named
//                by its last argument
//   drain        reads its standard input to its end
//   close-out    closes its standard output and goes on with the next step
//   args NAME    writes its arguments, one per line, to the file NAME (beside it when relative)
//   pid NAME     writes its process id as a line to the file NAME (beside it when relative)
//   sleep S      waits S seconds (long enough for a test to kill it)
//   run PROGRAM  runs PROGRAM with the same arguments and ends with its exit code
//   exit N       ends with exit code N (after the last step it ends with 0)
//   crash        ends the way a killed or crashed program does
//   case PATTERN starts the steps done only when the arguments, joined by blanks, match PATTERN
//                ('*' for any run of characters)
//   case-new NAME starts the steps done only when the file NAME (beside it when relative) does
//                not exist yet, and makes it; of all cases only the first that holds runs
// Each file is written whole under another name and then renamed into place, so that once it
// exists it holds all its content. TEXT may hold the escapes \n \r \t \\ and \ooo (a byte in
// octal); a NAME, PATTERN or PROGRAM is taken as written. All may hold $1 ... $9 for the
// arguments. Writing the program again replaces the script.
std::filesystem::path write_fake_program(const std::filesystem::path& dir, std::string_view stem,
                                         std::string_view script);

// A fake ffmpeg in dir that writes its arguments, one per line, to dir/args.txt.
std::filesystem::path write_argument_printer(const std::filesystem::path& dir);

// The first case of a fake ffmpeg's script: asked for its report on a recording (a command
// with -hide_banner), it reports an MP3 of `duration` ("HH:MM:SS.cc") read from `name`, and
// fails, as ffmpeg does when it is given no output.
std::string fake_mp3_report(std::string_view duration = "00:01:00.00", std::string_view name = "a");

#ifndef _WIN32
// Writes an executable /bin/sh script with this body and returns its path: for the stand-ins
// that wrap the real ffmpeg in a shell pipeline, which the fake program cannot do yet.
std::filesystem::path write_shell_script(const std::filesystem::path& file,
                                         const std::string& body);
#endif

} // namespace silences::test
