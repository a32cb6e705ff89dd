#include "app/jobs/leftover_files.h"

#include "app/workfolder/act_lock.h"
#include "media/pending_output.h"
#include "ranges/act_files.h"
#include "ranges/files/atomic_file.h"
#include "ranges/ranges_file.h"

#include <system_error>

namespace silences {

namespace fs = std::filesystem;

std::vector<fs::path> act_leftovers(const fs::path& work_dir, const std::string& act,
                                    bool ranges_too) {
  const ActOutputs outputs = act_outputs(work_dir, act);
  std::vector<fs::path> found = PendingOutput::temporaries_of(outputs.conversion);
  for (const fs::path& copy : outputs.copies) {
    const std::vector<fs::path> temporaries = PendingOutput::temporaries_of(copy);
    found.insert(found.end(), temporaries.begin(), temporaries.end());
  }
  if (ranges_too) {
    for (const fs::path& file : outputs.json_files) {
      const std::vector<fs::path> temporaries = temporary_files_of(file);
      found.insert(found.end(), temporaries.begin(), temporaries.end());
    }
  }
  return found;
}

namespace {

std::size_t remove_all_of(const std::vector<fs::path>& files) {
  std::size_t removed = 0;
  for (const fs::path& file : files) {
    std::error_code error;
    removed += fs::remove(file, error) && !error;
  }
  return removed;
}

} // namespace

std::size_t remove_leftovers_at_start(const fs::path& work_dir,
                                      const std::vector<std::string>& acts) {
  std::size_t removed = 0;
  for (const std::string& act : acts) {
    std::vector<fs::path> files = act_leftovers(work_dir, act, true);
    if (files.empty()) {
      continue;
    }
    // Listed again once locked: files of a process that was still writing are gone or done.
    if (const ActLock lock = ActLock::take(work_dir, act); lock.held()) {
      removed += remove_all_of(act_leftovers(work_dir, act, true));
    }
  }
  return removed;
}

void remove_output_leftovers(const fs::path& work_dir, const std::string& act) {
  remove_all_of(act_leftovers(work_dir, act, false));
}

} // namespace silences
