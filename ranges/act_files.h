#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// Where every file of an act lives in the work folder, named in this one place:
//
//   {act}.mp3, {act}.mp4        the recordings; the MP3 is also what the MP4 is converted to
//   json/{act}.json             the act's ranges
//   json/{act}.revue.json       the proposals rejected in review
//   json/{act}.notes.json       the notes of the ranges
//   générés/{act}.mp3           the muted copy ("generated/" when only that folder exists)
//   .~{tag}.verrou              the act's lock, held by the window that saves or generates
//
// Each file that the program writes goes through a temporary beside it, named after it
// (ranges/files/atomic_file.h for the JSON files, media/pending_output.h for the MP3 files):
// those of an interrupted run are its leftovers.

// The extensions of an act's recordings, in order of preference: an act that has both files
// is shown, played and muted from its MP3; its MP4 serves when there is no MP3, or when the
// MP3 is the program's conversion of an MP4 that has changed since (media/conversion_tag.h).
inline constexpr std::array<std::string_view, 2> RECORDING_EXTENSIONS = {"mp3", "mp4"};

// The folders of the muted copies, the one this program makes first.
inline constexpr std::array<std::u8string_view, 2> COPY_FOLDERS = {u8"générés", u8"generated"};

// The file of act with extension ext in work_dir ("{act}.{ext}"); act is UTF-8.
std::filesystem::path recording_path(const std::filesystem::path& work_dir, const std::string& act,
                                     std::string_view ext);

// The act's ranges file, read and written by ranges/ranges_file.h.
std::filesystem::path ranges_file_path(const std::filesystem::path& work_dir, std::string_view act);

// The proposals of the act rejected in review, in the ranges file's layout.
std::filesystem::path review_file_path(const std::filesystem::path& work_dir, std::string_view act);

// The notes of the act's ranges, in the ranges file's layout.
std::filesystem::path notes_file_path(const std::filesystem::path& work_dir, std::string_view act);

// The act's lock file.
std::filesystem::path lock_file_path(const std::filesystem::path& work_dir, std::string_view act);

// The files that the program writes for an act, each through temporaries of its own beside it.
struct ActOutputs {
  std::filesystem::path conversion;              // {act}.mp3, made from {act}.mp4
  std::vector<std::filesystem::path> copies;     // the muted copy in each of COPY_FOLDERS
  std::vector<std::filesystem::path> json_files; // the ranges, review and notes files
};
ActOutputs act_outputs(const std::filesystem::path& work_dir, const std::string& act);

} // namespace silences
