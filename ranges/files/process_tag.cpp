#include "ranges/files/process_tag.h"

#include "ranges/files/path_text.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace silences {

std::string process_tag() {
#ifdef _WIN32
  const unsigned long id = static_cast<unsigned long>(_getpid());
#else
  const unsigned long id = static_cast<unsigned long>(getpid());
#endif
  return hex_digits(id & 0xffffffffUL, 8);
}

bool is_hex_tag(std::string_view text, std::size_t digits) {
  if (text.size() != digits) {
    return false;
  }
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

} // namespace silences
