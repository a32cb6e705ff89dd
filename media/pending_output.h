#pragma once

#include <filesystem>
#include <functional>

namespace silences {

// A file that ffmpeg writes under a temporary name beside its final place, and that takes the
// final name only once it has been checked. Until then an earlier file of the final name stays
// byte for byte as it was, whatever happens to the render (failure, kill, end of the process).
//
// The temporary name is hidden, neither begins with "acte" nor ends in ".mp3" or ".mp4", so it
// is never taken for a recording or a copy, and it is the same for every render of one final
// file: creating the object removes a leftover of an interrupted render. Not thread-safe; two
// renders of one final file must not run at once.
class PendingOutput {
public:
  explicit PendingOutput(std::filesystem::path final_file);
  ~PendingOutput(); // removes the temporary file unless it was published
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Where ffmpeg is to write.
  const std::filesystem::path& path() const { return temporary_; }

  // Renames the temporary file over the final name when it is a non-empty file whose duration,
  // as ffmpeg reads it, lies within 0.5 s of expected_seconds() (asked only for a non-empty
  // file). Otherwise it is removed and std::runtime_error "Le fichier produit est incomplet :
  // {file}" is thrown, {file} being the final file's name. An error of expected_seconds, or a
  // rename that the system refuses (move_over, file_replacement.h, which waits a moment for a
  // program that holds the final file open), goes up to the caller, the temporary file removed.
  void publish(const std::function<double()>& expected_seconds);

  // The temporary name of a final file's renders.
  static std::filesystem::path temporary_for(const std::filesystem::path& final_file);

private:
  std::filesystem::path final_;
  std::filesystem::path temporary_;
  bool published_ = false;
};

} // namespace silences
