#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace silences {

// One writer per act across processes: a save or a generation holds its act's lock while it
// writes, so that a second window on the same work folder never writes the same files at the
// same time. The lock is a QLockFile in the work folder (".~{name tag of the act}.verrou"). A
// window refreshes the lock files it holds every kRefreshEvery (refresh_held); one not
// refreshed for kStaleAfter is stale and taken over (a window on another computer that
// crashed, a process number that another program has since), and so is one whose process has
// ended on this computer, or one that cannot be read.
//
// Within one process the lock is shared: every holder of the act's lock in this process holds
// it together (the window's save while its own job runs), and the file goes once the last copy
// of the last holder is gone. Copies share the hold. Any thread.
class ActLock {
public:
  static constexpr std::chrono::seconds kRefreshEvery{10};
  static constexpr std::chrono::seconds kStaleAfter{60};

  // Takes the act's lock at once, without waiting. held() is false when another live process
  // holds it. When the lock file cannot be made at all (a folder that takes no new file), the
  // lock counts as held: the writes that follow fail on their own with the system's reason.
  static ActLock take(const std::filesystem::path& work_dir, const std::string& act);

  bool held() const { return hold_ != nullptr; }

  // Who holds the lock that take() was refused, "poste {host}, depuis {HH:MM}": the other
  // window's computer and the local time its lock was taken. Empty for a held lock.
  const std::string& holder() const { return holder_; }

  // Marks every lock file that this process holds as still in use. Any thread.
  static void refresh_held();

  // The path of the act's lock file.
  static std::filesystem::path file_of(const std::filesystem::path& work_dir,
                                       const std::string& act);

private:
  struct Hold;
  std::shared_ptr<Hold> hold_;
  std::string holder_;
};

// The log line's text when another window holds the act: "{act} est en cours de traitement
// dans une autre fenêtre ({refused.holder()})."
std::string act_busy_text(const std::string& act, const ActLock& refused);

} // namespace silences
