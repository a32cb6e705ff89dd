#include "app/workfolder/act_lock.h"

#include "ranges/act_files.h"
#include "ranges/files/file_touch.h"
#include "ranges/files/hidden_file.h"

#include <QDateTime>
#include <QFileInfo>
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

// "poste {host}, depuis {HH:MM}" of the lock that `file` holds for another process.
std::string holder_of(QLockFile& file, const QString& path) {
  qint64 pid = 0;
  QString host;
  QString program;
  file.getLockInfo(&pid, &host, &program);
  const QFileInfo info(path);
  const QDateTime taken = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
  return "poste " + host.toStdString() + ", depuis " +
         taken.toLocalTime().toString(QStringLiteral("HH:mm")).toStdString();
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
  const QString path = QString::fromStdU16String(file.u16string());
  Registry& all = registry();
  std::lock_guard lock(all.mutex);
  Registry::Entry& entry = all.entries[file];
  if (entry.holds == 0) {
    auto lock_file = std::make_unique<QLockFile>(path);
    lock_file->setStaleLockTime(std::chrono::milliseconds(kStaleAfter));
    bool taken = lock_file->tryLock(0);
    if (!taken && lock_file->error() == QLockFile::LockFailedError) {
      qint64 pid = 0;
      QString host;
      QString program;
      if (!lock_file->getLockInfo(&pid, &host, &program)) {
        // Nobody can be told to hold a lock that says nothing: it is stale.
        lock_file->removeStaleLockFile();
        taken = lock_file->tryLock(0);
      }
      if (!taken) {
        ActLock refused;
        refused.holder_ = holder_of(*lock_file, path);
        all.entries.erase(file);
        return refused;
      }
    }
    if (taken) {
      hide_file(file);
      entry.file = std::move(lock_file);
    }
  }
  ++entry.holds;
  ActLock taken;
  taken.hold_ = std::make_shared<Hold>(file);
  return taken;
}

void ActLock::refresh_held() {
  Registry& all = registry();
  std::lock_guard lock(all.mutex);
  for (const auto& [file, entry] : all.entries) {
    if (entry.file) {
      touch_file(file); // a lock file that cannot be touched stays as it is
    }
  }
}

std::string act_busy_text(const std::string& act, const ActLock& refused) {
  return act + " est en cours de traitement dans une autre fenêtre (" + refused.holder() + ").";
}

} // namespace silences
