#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace silences {

// A file that ffmpeg writes under a temporary name beside its final place, and that takes the
// final name only once it has been checked. Until then an earlier file of the final name stays
// byte for byte as it was, whatever happens to the render (failure, kill, end of the process).
//
// The temporary name is hidden, neither begins with "acte" nor ends in ".mp3" or ".mp4", so it
// is never taken for a recording or a copy. It carries the process tag, so that two processes
// never share one; creating the object removes a leftover of this process's own name, and
// temporaries_of finds those of every process. Not thread-safe; two renders of one final file
// must not run at once (the callers lock the act).
//
// Creating the object makes the temporary file, empty and hidden on Windows (hidden_file.h), so
// that a folder that refuses a new file is told before any work: std::runtime_error "Impossible
// d'écrire {shown} : {reason}", with the remedy (system_message.h) when the folder refuses
// writing. ffmpeg must then write into it without truncating it (its file option
// "-truncate 0"): Windows refuses a truncating open of a hidden file.
class PendingOutput {
public:
  // `shown`: how messages name the final file for the user ("générés\acte1.mp3"); its name
  // when empty.
  explicit PendingOutput(std::filesystem::path final_file, std::string shown = {});
  ~PendingOutput(); // removes the temporary file unless it was published
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Where ffmpeg is to write.
  const std::filesystem::path& path() const { return temporary_; }
  const std::string& shown() const { return shown_; }

  // Renames the temporary file over the final name when it is a non-empty file that
  // is_complete (asked only for a non-empty file, with the temporary file's path) finds whole.
  // Otherwise, and when is_complete throws, it is removed and std::runtime_error "Le fichier
  // produit est incomplet : {shown}" is thrown. A rename
  // that the system refuses (move_over, file_replacement.h, which waits a moment for a program
  // that holds the final file open) goes up to the caller, the temporary file removed.
  void publish(const std::function<bool(const std::filesystem::path& written)>& is_complete);

  // This process's temporary name for renders of a final file.
  static std::filesystem::path temporary_for(const std::filesystem::path& final_file);

  // The temporary files of every process (and of earlier versions' naming) for renders of a
  // final file that are still beside it: killed renders, or renders under way elsewhere.
  static std::vector<std::filesystem::path> temporaries_of(const std::filesystem::path& final_file);

private:
  std::filesystem::path final_;
  std::string shown_;
  std::filesystem::path temporary_;
  bool published_ = false;
};

} // namespace silences
