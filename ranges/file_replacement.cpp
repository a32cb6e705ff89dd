#include "ranges/file_replacement.h"

#include <system_error>

namespace silences {

void remove_quietly(const std::filesystem::path& file) noexcept {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

} // namespace silences
