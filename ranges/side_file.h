#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// A file kept beside an act's ranges file (ranges/act_files.h names them), in its layout and
// writing rules: a JSON array of rows, each row an array of strings of one width. The review
// file holds the rejected proposals as [start, end] pairs of time texts, the notes file triples.

// Whether an act of this name would take another act's side file for its ranges file: the
// name of an act followed by ".revue" or ".notes" ("acte1.revue").
bool is_side_file_act(std::string_view act);

// The rows of a side file. A missing file gives no row and no error. A file that the ranges
// file's reading refuses (see read_ranges_pairs), or whose top level is not an array of rows of
// `width` strings, gives no row and the error, in French.
struct SideRows {
  std::vector<std::vector<std::string>> rows;
  std::optional<std::string> error;
};
SideRows read_side_file(const std::filesystem::path& file, std::size_t width);

// Writes the rows as write_ranges_file writes pairs: atomically, creating the folder, with the
// platform's line breaks. Throws std::runtime_error with the reason on failure.
void write_side_file(const std::filesystem::path& file,
                     const std::vector<std::vector<std::string>>& rows);

} // namespace silences
