#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace silences {

// One user command's change of the range list, kept so that it can be undone: the lines it
// deletes, each with the row it held before the change, in ascending row order, then at most
// one line appended at the end. Applied forwards, the rows are deleted from the highest
// down, so every row still to delete stays valid; backwards, the appended line goes and the
// deleted lines return to their rows from the lowest up.
struct RangeEdit {
  std::vector<std::pair<std::size_t, std::string>> removed;
  std::optional<std::string> appended;
};

} // namespace silences
