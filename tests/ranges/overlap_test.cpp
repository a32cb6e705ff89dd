#include "ranges/overlap.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

std::vector<std::size_t> indices(const std::vector<OverlapRecord>& records) {
  std::vector<std::size_t> out;
  for (const auto& r : records)
    out.push_back(r.index);
  return out;
}

// The edit carried out on plain lines, as the window carries it out on its list.
void apply_list_edit(std::vector<std::string>& lines, const ListEdit& edit) {
  for (const std::size_t i : edit.removals) {
    ASSERT_LT(i, lines.size());
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  }
  lines.push_back(edit.appended);
}

TEST(Overlap, StrictComparisonsAndUnreadableLinesSkipped) {
  const std::vector<std::string> lines = {
      "0:01:000  ->  0:02:000", // 0
      "garbage",                // 1: no arrow
      "0:05:000  ->  0:06:000", // 2
      "1  ->  2",               // 3: numbers from a hand-edited file
      "0:03:000  ->  0:04:000", // 4
      "0:02:500  ->  0:02:000->x",
  };
  struct {
    const char* name;
    double start, end;
    std::vector<std::size_t> expected;
  } const cases[] = {
      {"touching after the end", 2.0, 3.0, {}},
      {"touching before the start and after the end", 4.0, 5.0, {}},
      {"inside a line", 5.2, 5.8, {2}},
      {"containing a line", 2.5, 4.5, {4}},
      {"partial on the left", 0.5, 1.5, {0}},
      {"partial on the right", 1.5, 2.5, {0}},
      {"several in index order", 0.0, 10.0, {0, 2, 4}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(indices(find_overlaps(RangeList(lines), c.start, c.end)), c.expected) << c.name;
}

TEST(Overlap, TheEditedLineIsLeftOut) {
  const RangeList lines({"0:01:000  ->  0:02:000", "0:01:500  ->  0:03:000"});
  EXPECT_EQ(indices(find_overlaps(lines, 1.2, 2.5)), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(indices(find_overlaps(lines, 1.2, 2.5, 0)), (std::vector<std::size_t>{1}));
  EXPECT_EQ(indices(find_overlaps(lines, 1.2, 2.5, 1)), (std::vector<std::size_t>{0}));
}

struct ThreeLines : ::testing::Test {
  std::vector<std::string> lines = {
      "0:01:000  ->  0:02:000",
      "0:08:000  ->  0:09:000",
      "0:04:000  ->  0:05:000",
  };
  const Region range{1.5, 4.5};
  const std::string line = range_line_of(1.5, 4.5);
  std::vector<OverlapRecord> records = find_overlaps(RangeList(lines), 1.5, 4.5);
};

TEST_F(ThreeLines, ExtendMergesAndAppends) {
  const ListEdit edit =
      overlap_resolution(RangeList(lines), range, line, records, OverlapChoice::Extend);
  EXPECT_EQ(edit.removals, (std::vector<std::size_t>{2, 0}));
  apply_list_edit(lines, edit);
  EXPECT_EQ(lines, (std::vector<std::string>{"0:08:000  ->  0:09:000", "0:01:000  ->  0:05:000"}));
}

TEST_F(ThreeLines, ReplacePutsTheNewRangeInstead) {
  apply_list_edit(
      lines, overlap_resolution(RangeList(lines), range, line, records, OverlapChoice::Replace));
  EXPECT_EQ(lines, (std::vector<std::string>{"0:08:000  ->  0:09:000", "0:01:500  ->  0:04:500"}));
}

TEST_F(ThreeLines, DialogTextsAreExact) {
  const OverlapDialogTexts texts = overlap_dialog_texts(RangeList(lines), range, line, records);
  EXPECT_EQ(texts.summary, "La plage  0:01:500 → 0:04:500\nchevauche 2 plage(s) existante(s).");
  EXPECT_EQ(texts.choices, "  Étendre   :  fusionner en  0:01:000 → 0:05:000\n"
                           "  Remplacer :  supprimer 2 plage(s), ajouter  0:01:500 → 0:04:500");
}

TEST(Overlap, AMergedEndKeepsTheTextOfTheLineItComesFrom) {
  // 0:01:001 parses to a double just below 1.001, which format_time would write as 0:01:000;
  // and 0:75:000, written by hand, stays as it is written.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    Region range;
    std::string line;
    std::string merged;
  } cases[] = {
      {"start from the line",
       {"0:01:001  ->  0:02:000"},
       {1.5, 3.0},
       "0:01:500  ->  0:03:000",
       "0:01:001  ->  0:03:000"},
      {"end from the line",
       {"1:00:000  ->  0:75:000"},
       {59.0, 61.0},
       "0:59:000  ->  1:01:000",
       "0:59:000  ->  0:75:000"},
      {"both from the new line",
       {"0:02:000  ->  0:03:000"},
       {1.001, 4.0},
       "0:01:001  ->  0:04:000",
       "0:01:001  ->  0:04:000"},
      {"each from the line reaching furthest",
       {"0:05:000  ->  0:06:000", "0:01:001  ->  0:03:000", "0:02:000  ->  0:08:001"},
       {2.5, 5.5},
       "0:02:500  ->  0:05:500",
       "0:01:001  ->  0:08:001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = c.lines;
    const RangeList list(lines);
    const auto records = find_overlaps(list, c.range.first, c.range.second);
    ASSERT_FALSE(records.empty());
    const std::string merged_texts =
        "fusionner en  " + c.merged.substr(0, 8) + " → " + split_range_line(c.merged)->second;
    EXPECT_NE(overlap_dialog_texts(list, c.range, c.line, records).choices.find(merged_texts),
              std::string::npos);
    apply_list_edit(lines,
                    overlap_resolution(list, c.range, c.line, records, OverlapChoice::Extend));
    EXPECT_EQ(lines.back(), c.merged);
  }
}

} // namespace
} // namespace silences
