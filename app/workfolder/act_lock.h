#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace silences {

// One writer per act across processes: a save or a generation holds its act's lock while it
// writes, so that a second window on the same work folder never writes the same files at the
// same time. The lock is a QLockFile in the work folder (".~{name tag of the act}.verrou"); a
// lock file whose process has ended is stale and taken over, whatever its age.
//
// Within one process the lock is shared: every holder of the act's lock in this process holds
// it together (the window's save while its own job runs), and the file goes once the last copy
// of the last holder is gone. Copies share the hold. Any thread.
class ActLock {
public:
  // Takes the act's lock at once, without waiting. held() is false when another live process
  // holds it. When the lock file cannot be made at all (a folder that takes no new file), the
  // lock counts as held: the writes that follow fail on their own with the system's reason.
  static ActLock take(const std::filesystem::path& work_dir, const std::string& act);

  bool held() const { return hold_ != nullptr; }

  // The path of the act's lock file.
  static std::filesystem::path file_of(const std::filesystem::path& work_dir,
                                       const std::string& act);

private:
  struct Hold;
  std::shared_ptr<Hold> hold_;
};

// The log line's text when another window holds the act: "{act} est en cours de traitement
// dans une autre fenêtre."
std::string act_busy_text(const std::string& act);

} // namespace silences
