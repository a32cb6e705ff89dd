#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace silences {

// The act names among these file names: every name matching "acte*.mp4" in code-point order,
// then every name matching "acte*.mp3" in the same order, each reduced to its stem (the name
// without its last extension) and kept once, at its first place. Letter case is ignored in
// the matching and the ordering only where the platform's file names ignore it (Windows). A
// name whose ranges file would be another act's side file ("acte1.revue") is no act.
std::vector<std::string> act_names(const std::vector<std::string>& file_names);

// The act names of the files in the work folder; none when the folder cannot be listed.
std::vector<std::string> discover_acts(const std::filesystem::path& work_dir);

} // namespace silences
