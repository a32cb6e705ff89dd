#include "ranges/ranges_reading.h"

#include "ranges/range_list.h"

#include <exception>

namespace silences {

RangesReading read_ranges_for_list(const std::filesystem::path& file) {
  RangesReading reading;
  try {
    reading.read = read_ranges_file(file, reading.stamp);
    reading.regions = regions_of_lines(reading.read.lines);
  } catch (const std::exception& error) {
    reading = RangesReading{};
    reading.read.error = error.what();
  }
  return reading;
}

} // namespace silences
