#pragma once

#include "child_program.h"

#include <filesystem>
#include <string>

namespace silences::test {

// A file that another program (tests/support/file_holder.cpp) holds open while the object
// lives, granting others the FILE_SHARE_* flags of `sharing`. Windows only.
class HeldFile {
public:
  HeldFile(const std::filesystem::path& file, unsigned long sharing);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Whether the program has the file open; false when it could not start or open it.
  bool held() const { return held_; }

private:
  std::wstring event_name_; // of the event that the program sets once the file is open
  void* opened_;            // that event, made before the program starts
  ChildProgram holder_;
  bool held_ = false;
};

} // namespace silences::test
