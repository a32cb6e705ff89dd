#include "ranges/files/system_message.h"

#include <system_error>

namespace silences {

std::string system_message(int error) {
  return std::error_code(error, std::generic_category()).message();
}

} // namespace silences
