#include "ranges/ranges_reading.h"

#include "ranges/range_list.h"
#include "ranges/range_notes.h"

#include <exception>

namespace silences {

RangesReading read_ranges_for_list(const std::filesystem::path& file,
                                   const std::filesystem::path& notes_file) {
  RangesReading reading;
  try {
    reading.read = read_ranges_file(file, reading.stamp);
    reading.regions = regions_of_lines(reading.read.lines);
    if (!notes_file.empty()) {
      NotesRead notes = read_notes_for_lines(notes_file, reading.read.lines);
      reading.notes = std::move(notes.notes);
      reading.notes_error = std::move(notes.error);
    }
  } catch (const std::exception& error) {
    reading = RangesReading{};
    reading.read.error = error.what();
  }
  return reading;
}

} // namespace silences
