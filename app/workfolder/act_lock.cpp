#include "app/workfolder/act_lock.h"

#include "ranges/act_files.h"
#include "ranges/files/hidden_file.h"

#include <QLockFile>
#include <QString>
#include <map>
#include <mutex>

namespace silences {

namespace {

// This process's lock files, with how many holds each has. One mutex keeps a file from being
// released by one thread while another takes it anew.
struct Registry {
  struct Entry {
    std::unique_ptr<QLockFile> file; // none when no lock file could be made
    int holds = 0;
  };
  std::mutex mutex;
  std::map<std::filesystem::path, Entry> entries;
};

Registry& registry() {
  static Registry* instance = new Registry; // never destroyed: detached jobs may still release
  return *instance;
}

} // namespace

struct ActLock::Hold {
  explicit Hold(std::filesystem::path file) : file_(std::move(file)) {}
  ~Hold() {
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    const auto found = all.entries.find(file_);
    if (found != all.entries.end() && --found->second.holds == 0) {
      all.entries.erase(found); // unlocks and removes the lock file
    }
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

  std::filesystem::path file_;
};

std::filesystem::path ActLock::file_of(const std::filesystem::path& work_dir,
                                       const std::string& act) {
  return lock_file_path(work_dir, act);
}

ActLock ActLock::take(const std::filesystem::path& work_dir, const std::string& act) {
  const std::filesystem::path file = file_of(work_dir, act);
  Registry& all = registry();
  std::lock_guard lock(all.mutex);
  Registry::Entry& entry = all.entries[file];
  if (entry.holds == 0) {
    auto lock_file = std::make_unique<QLockFile>(QString::fromStdU16String(file.u16string()));
    lock_file->setStaleLockTime(0); // stale only once its process has ended
    if (lock_file->tryLock(0)) {
      hide_file(file);
      entry.file = std::move(lock_file);
    } else if (lock_file->error() == QLockFile::LockFailedError) {
      all.entries.erase(file);
      return {};
    }
  }
  ++entry.holds;
  ActLock taken;
  taken.hold_ = std::make_shared<Hold>(file);
  return taken;
}

std::string act_busy_text(const std::string& act) {
  return act + " est en cours de traitement dans une autre fenêtre.";
}

} // namespace silences
