#include "ranges/act_files.h"

#include "ranges/files/path_text.h"

namespace silences {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJsonFolder = "json";

fs::path json_file(const fs::path& work_dir, std::string_view act, std::string_view suffix) {
  return work_dir / kJsonFolder / path_of_utf8(std::string(act) + std::string(suffix));
}

} // namespace

fs::path recording_path(const fs::path& work_dir, const std::string& act, std::string_view ext) {
  return work_dir / path_of_utf8(act + "." + std::string(ext));
}

fs::path ranges_file_path(const fs::path& work_dir, std::string_view act) {
  return json_file(work_dir, act, ".json");
}

fs::path review_file_path(const fs::path& work_dir, std::string_view act) {
  return json_file(work_dir, act, ".revue.json");
}

fs::path notes_file_path(const fs::path& work_dir, std::string_view act) {
  return json_file(work_dir, act, ".notes.json");
}

fs::path lock_file_path(const fs::path& work_dir, std::string_view act) {
  return work_dir / path_of_utf8(".~" + name_tag(act) + ".verrou");
}

ActOutputs act_outputs(const fs::path& work_dir, const std::string& act) {
  ActOutputs outputs;
  outputs.conversion = recording_path(work_dir, act, "mp3");
  for (const std::u8string_view folder : COPY_FOLDERS) {
    outputs.copies.push_back(work_dir / fs::path(folder) / outputs.conversion.filename());
  }
  outputs.json_files = {ranges_file_path(work_dir, act), review_file_path(work_dir, act),
                        notes_file_path(work_dir, act)};
  return outputs;
}

} // namespace silences
