#include "folder_names.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const Pairs kExamplePairs = {{"0:01:250", "0:02:000"}, {"1:00:000", "1:05:500"}};

std::string example_text(const std::string& nl) {
  return "[" + nl + "  [" + nl + "    \"0:01:250\"," + nl + "    \"0:02:000\"" + nl + "  ]," + nl +
         "  [" + nl + "    \"1:00:000\"," + nl + "    \"1:05:500\"" + nl + "  ]" + nl + "]";
}

TEST(RangesJsonText, WritesTheWorkedExampleInBothNewlineForms) {
  EXPECT_EQ(ranges_json_text(kExamplePairs, "\n"), example_text("\n"));
  EXPECT_EQ(ranges_json_text(kExamplePairs, "\n").size(), 82u);
  EXPECT_EQ(ranges_json_text(kExamplePairs, "\r\n"), example_text("\r\n"));
  EXPECT_EQ(ranges_json_text(kExamplePairs, "\r\n").size(), 91u);
  EXPECT_EQ(ranges_json_text(kExamplePairs), example_text(std::string(kNativeNewline)));
}

TEST(RangesJsonText, WritesAnEmptyListAsTwoCharacters) {
  EXPECT_EQ(ranges_json_text({}, "\n"), "[]");
  EXPECT_EQ(ranges_json_text({}, "\r\n"), "[]");
}

TEST(RangesJsonText, WritesOnePairPerElement) {
  EXPECT_EQ(ranges_json_text({{"a", "b"}}, "\n"), "[\n  [\n    \"a\",\n    \"b\"\n  ]\n]");
}

struct EscapeCase {
  const char* name;
  std::string text;
  std::string written;
};

void PrintTo(const EscapeCase& escape_case, std::ostream* out) {
  *out << escape_case.name;
}

class RangesJsonEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(RangesJsonEscapes, EscapesEverythingOutsidePrintableAscii) {
  const std::string file = ranges_json_text({{GetParam().text, "x"}}, "\n");
  EXPECT_EQ(file, "[\n  [\n    \"" + GetParam().written + "\",\n    \"x\"\n  ]\n]");
  // And any JSON reader gets the text back.
  if (GetParam().written.find("\\ufffd") == std::string::npos) {
    EXPECT_EQ(nlohmann::json::parse(file)[0][0], GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangesJsonEscapes,
    testing::Values(EscapeCase{"time_text", "0:01:250", "0:01:250"},
                    EscapeCase{"printable", " !~/<>'&", " !~/<>'&"},
                    EscapeCase{"quote", "\"", "\\\""}, EscapeCase{"backslash", "\\", "\\\\"},
                    EscapeCase{"short_escapes", "\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
                    EscapeCase{"controls", std::string("\0\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
                    EscapeCase{"delete", "\x7f", "\\u007f"},
                    EscapeCase{"accents", "été", "\\u00e9t\\u00e9"},
                    EscapeCase{"ligature_ellipsis", "Œ…", "\\u0152\\u2026"},
                    EscapeCase{"no_break_space", "\u00a0", "\\u00a0"},
                    EscapeCase{"last_of_the_plane", "\uffff", "\\uffff"},
                    EscapeCase{"emoji", "😀", "\\ud83d\\ude00"},
                    EscapeCase{"last_code_point", "\U0010ffff", "\\udbff\\udfff"},
                    // A byte that is not UTF-8 becomes U+FFFD rather than breaking the file.
                    EscapeCase{"invalid_byte", "\xff", "\\ufffd"},
                    EscapeCase{"cut_off_sequence", "\xe2\x82!", "\\ufffd!"}));

// What saving does: the lines read from a file, turned into pairs again, then written.
std::string saved_again(const std::string& bytes, const std::string& nl) {
  Pairs pairs;
  for (const std::string& line : read_ranges_text(bytes).lines) {
    pairs.push_back(pair_for_saving(line));
  }
  return ranges_json_text(pairs, nl);
}

struct RoundTripCase {
  const char* name;
  Pairs pairs;
};

void PrintTo(const RoundTripCase& round_trip, std::ostream* out) {
  *out << round_trip.name;
}

class ReadThenWrite : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ReadThenWrite, GivesTheSameBytes) {
  for (const std::string nl : {"\n", "\r\n"}) {
    const std::string bytes = ranges_json_text(GetParam().pairs, nl);
    EXPECT_EQ(saved_again(bytes, nl), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadThenWrite,
    testing::Values(RoundTripCase{"empty", {}}, RoundTripCase{"worked_example", kExamplePairs},
                    RoundTripCase{"other_form", {{"0:5:0", "0:7:0"}}},
                    RoundTripCase{"repeated_backwards",
                                  {{"0:03:000", "0:01:000"}, {"0:03:000", "0:01:000"}}},
                    RoundTripCase{"second_arrow", {{"0:01:000", "0:02:000->x"}}},
                    RoundTripCase{"non_ascii", {{"début", "fin 🎭"}}},
                    RoundTripCase{"escapes", {{"\"a\\b\"", "a\tb/"}}},
                    RoundTripCase{"empty_texts", {{"", ""}}}));

TEST(ReadThenWrite, TrimsBlanksAndWritesNumbersAsTexts) {
  EXPECT_EQ(saved_again("[[\" 0:01:000\", \"0:02:000\\t\"], [5, null]]", "\n"),
            ranges_json_text({{"0:01:000", "0:02:000"}, {"5", "null"}}, "\n"));
}

TEST(WriteRangesFile, CreatesTheFolderWithItsParents) {
  test::TempDir folder;
  const auto file = folder.path() / "travail" / "json" / "acte1.json";
  write_ranges_file(file, kExamplePairs);
  EXPECT_EQ(test::read_file(file), ranges_json_text(kExamplePairs));
  write_ranges_file(file, {});
  EXPECT_EQ(test::read_file(file), "[]");
  EXPECT_EQ(test::names_in(file.parent_path()), std::vector<std::string>{"acte1.json"});
}

TEST(WriteRangesFile, WritesThePlatformsLineBreaksInAFolderWithNonAsciiLetters) {
  // Windows programs expect CR LF in a text file; elsewhere LF alone.
#ifdef _WIN32
  const std::string newline = "\r\n";
#else
  const std::string newline = "\n";
#endif
  test::TempDir folder;
  const auto work = folder.path() / std::filesystem::path(u8"Spectacle é");
  const auto file = ranges_file_path(work, "acte1");
  EXPECT_EQ(file, work / "json" / "acte1.json");
  write_ranges_file(file, kExamplePairs);
  EXPECT_EQ(test::read_file(file), example_text(newline));
  EXPECT_EQ(read_ranges_file(file).lines,
            (std::vector<std::string>{"0:01:250  ->  0:02:000", "1:00:000  ->  1:05:500"}));
}

TEST(WriteRangesFile, WritesNonAsciiFileNames) {
  test::TempDir folder;
  const auto file = ranges_file_path(folder.path(), "acte été");
  write_ranges_file(file, kExamplePairs);
  EXPECT_EQ(read_ranges_file(file).lines, read_ranges_text(ranges_json_text(kExamplePairs)).lines);
}

} // namespace
} // namespace silences
