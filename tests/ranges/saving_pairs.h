#pragma once

#include <string>
#include <utility>
#include <vector>

namespace silences::test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The two contents that the replacement tests, and the saving program they kill, write.
inline const Pairs kOld = {{"0:01:000", "0:02:000"}};
inline const Pairs kNew = {{"0:03:000", "0:04:000"}, {"1:00:000", "1:05:500"}};

} // namespace silences::test
