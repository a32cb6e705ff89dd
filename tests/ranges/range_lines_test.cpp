#include "ranges/range_lines.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(MakeRangeLine, PutsTwoBlanksAroundTheArrow) {
  EXPECT_EQ(make_range_line("0:01:250", "0:02:000"), "0:01:250  ->  0:02:000");
  EXPECT_EQ(make_range_line(" 0:5:0", ""), " 0:5:0  ->  ");
}

using Pieces = std::optional<std::pair<std::string, std::string>>;

struct SplitCase {
  const char* line;
  Pieces pieces;
  std::pair<std::string, std::string> saved;
};

void PrintTo(const SplitCase& split_case, std::ostream* out) {
  *out << split_case.line;
}

class SplitRangeLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitRangeLine, SplitsAtArrowsAndTrims) {
  EXPECT_EQ(split_range_line(GetParam().line), GetParam().pieces) << GetParam().line;
  EXPECT_EQ(pair_for_saving(GetParam().line), GetParam().saved) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitRangeLine,
    testing::Values(
        SplitCase{
            "0:01:250  ->  0:02:000", Pieces{{"0:01:250", "0:02:000"}}, {"0:01:250", "0:02:000"}},
        SplitCase{
            " 0:01:000  ->  0:02:000", Pieces{{"0:01:000", "0:02:000"}}, {"0:01:000", "0:02:000"}},
        SplitCase{
            "\t0:01:000->0:02:000\r\n", Pieces{{"0:01:000", "0:02:000"}}, {"0:01:000", "0:02:000"}},
        SplitCase{"\u00a0a\u3000  ->  b\u2009", Pieces{{"a", "b"}}, {"a", "b"}},
        SplitCase{"->", Pieces{{"", ""}}, {"", ""}},
        // More than one arrow: malformed, but saving keeps everything after the first.
        SplitCase{"0:01:000  ->  0:02:000->x", std::nullopt, {"0:01:000", "0:02:000->x"}},
        SplitCase{"a -> b -> c", std::nullopt, {"a", "b -> c"}},
        SplitCase{"a-->b", Pieces{{"a-", "b"}}, {"a-", "b"}},
        SplitCase{"0:01:000 - > 0:02:000", std::nullopt, {"0:01:000 - > 0:02:000", ""}},
        SplitCase{"  ", std::nullopt, {"", ""}}));

struct RegionCase {
  const char* line;
  std::optional<Region> region;
};

void PrintTo(const RegionCase& region_case, std::ostream* out) {
  *out << region_case.line;
}

class RegionOfLine : public testing::TestWithParam<RegionCase> {};

TEST_P(RegionOfLine, ParsesBothPiecesOrGivesNoRegion) {
  EXPECT_EQ(region_of_line(GetParam().line), GetParam().region) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegionOfLine,
    testing::Values(RegionCase{"0:01:250  ->  0:02:000", Region{1.25, 2.0}},
                    RegionCase{" 0:01:000  ->  0:02:000", Region{1.0, 2.0}},
                    RegionCase{"0:5:0  ->  0:7:0", Region{5.0, 7.0}},
                    // No further test: backwards and empty regions are regions.
                    RegionCase{"0:03:000  ->  0:01:000", Region{3.0, 1.0}},
                    RegionCase{"0:01:000  ->  0:01:000", Region{1.0, 1.0}},
                    // Each field has its own sign.
                    RegionCase{"0:-01:000  ->  -0:01:000", Region{-1.0, 1.0}},
                    RegionCase{"0:01:000  ->  0:02:000->x", std::nullopt},
                    RegionCase{"0:01:000  0:02:000", std::nullopt},
                    RegionCase{"5  ->  7", std::nullopt},
                    RegionCase{"null  ->  [1,2]", std::nullopt},
                    RegionCase{"0:01:000  ->  fin", std::nullopt},
                    RegionCase{"0:01:000  ->  ", std::nullopt},
                    RegionCase{"0:01:000  ->  99999999999999999999:00:000", std::nullopt}));

} // namespace
} // namespace silences
