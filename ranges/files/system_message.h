#pragma once

#include <string>

namespace silences {

// The system's text for an errno value, for the end of a message that tells why a file
// operation failed. Any thread.
std::string system_message(int error);

} // namespace silences
