#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using Lines = std::vector<std::string>;

struct ReadCase {
  const char* name;
  std::string bytes;
  Lines lines;
  const char* error; // a part of the expected message, or nullptr for no error
};

void PrintTo(const ReadCase& read_case, std::ostream* out) {
  *out << read_case.name;
}

class ReadRangesText : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRangesText, GivesLinesAndStopsAtTheFirstBadElement) {
  const RangesRead read = read_ranges_text(GetParam().bytes);
  EXPECT_EQ(read.lines, GetParam().lines);
  if (GetParam().error == nullptr) {
    EXPECT_EQ(read.error, std::nullopt) << *read.error;
  } else {
    ASSERT_TRUE(read.error.has_value());
    EXPECT_NE(read.error->find(GetParam().error), std::string::npos) << *read.error;
  }
}

const std::string kExample = "[\n  [\n    \"0:01:250\",\n    \"0:02:000\"\n  ],\n  [\n    "
                             "\"1:00:000\",\n    \"1:05:500\"\n  ]\n]";
const Lines kExampleLines = {"0:01:250  ->  0:02:000", "1:00:000  ->  1:05:500"};

INSTANTIATE_TEST_SUITE_P(
    Good, ReadRangesText,
    testing::Values(
        ReadCase{"empty_array", "[]", {}, nullptr},
        ReadCase{"worked_example", kExample, kExampleLines, nullptr},
        ReadCase{"crlf_and_blanks", " [ [\"a\" , \"b\"] ]\r\n", {"a  ->  b"}, nullptr},
        ReadCase{"byte_order_mark",
                 "\xEF\xBB\xBF[[\"0:01:000\",\"0:02:000\"]]",
                 {"0:01:000  ->  0:02:000"},
                 nullptr},
        ReadCase{"values_untrimmed",
                 "[[\" 0:01:000\",\"0:02:000 \"]]",
                 {" 0:01:000  ->  0:02:000 "},
                 nullptr},
        ReadCase{"other_forms", "[[\"0:5:0\",\"0:7:0\"]]", {"0:5:0  ->  0:7:0"}, nullptr},
        ReadCase{
            "escapes", "[[\"\\u00e9t\\u00E9\",\"\\ud83d\\ude00 \\/\"]]", {"été  ->  😀 /"}, nullptr},
        ReadCase{"raw_utf8", "[[\"été\",\"🎭\"]]", {"été  ->  🎭"}, nullptr},
        ReadCase{
            "repeated_pairs", "[[\"a\",\"b\"],[\"a\",\"b\"]]", {"a  ->  b", "a  ->  b"}, nullptr},
        // Values other than strings become their compact JSON text.
        ReadCase{"numbers", "[[1, 2.5]]", {"1  ->  2.5"}, nullptr},
        ReadCase{"literals", "[[true, null]]", {"true  ->  null"}, nullptr},
        ReadCase{"nested", "[[[1, 2], {\"k\": \"é\"}]]", {"[1,2]  ->  {\"k\":\"é\"}"}, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Bad, ReadRangesText,
    testing::Values(
        ReadCase{
            "not_json", "pauses: 0:01:000", {}, "n'est pas du JSON valide (ligne 1, colonne 1)"},
        ReadCase{"error_position",
                 "[\n  [\"a\", \"b\"],\n  [\"c\" \"d\"]\n]",
                 {},
                 "(ligne 3, colonne 10)"},
        ReadCase{"empty_file", "", {}, "le fichier est vide"},
        ReadCase{"blank_file", " \r\n", {}, "le fichier est vide"},
        ReadCase{"truncated", "[[\"a\",\"b\"]", {}, "n'est pas du JSON valide"},
        ReadCase{"trailing_text", "[] []", {}, "n'est pas du JSON valide"},
        ReadCase{"comment", "[] // pauses", {}, "n'est pas du JSON valide"},
        ReadCase{"invalid_utf8_outside_strings", "[]\xff", {}, "UTF-8"},
        ReadCase{"invalid_utf8_in_string", "[[\"\xc3\x28\",\"x\"]]", {}, "(ligne 1, colonne 4)"},
        ReadCase{"overlong_utf8", "[[\"\xc0\xaf\",\"x\"]]", {}, "UTF-8"},
        ReadCase{"encoded_surrogate", "[[\"\xed\xa0\x80\",\"x\"]]", {}, "UTF-8"},
        ReadCase{"latin1_file",
                 "[[\"d\xe9"
                 "but\",\"fin\"]]",
                 {},
                 "UTF-8"},
        ReadCase{"lone_surrogate_escape", "[[\"\\ud800\",\"x\"]]", {}, "n'est pas du JSON valide"},
        ReadCase{"too_deep", std::string(100000, '['), {}, "plus de 64 niveaux"},
        ReadCase{"64_levels",
                 std::string(64, '[') + std::string(64, ']'),
                 {},
                 "l'élément 1 n'est pas une paire de deux valeurs : il n'a qu'une valeur"},
        ReadCase{"65_levels",
                 std::string(65, '[') + std::string(65, ']'),
                 {},
                 "le fichier imbrique plus de 64 niveaux de tableaux ou d'objets"},
        ReadCase{"huge_number", "[[\"0:01:000\", 1e400]]", {}, "un nombre trop grand"},
        ReadCase{"top_level_number", "5", {}, "un tableau de paires, pas un nombre"},
        ReadCase{"top_level_null", "null", {}, "pas la valeur null"},
        ReadCase{"top_level_true", "true", {}, "pas la valeur true"},
        ReadCase{"top_level_string", "\"0:01:000\"", {}, "pas une chaîne de caractères"},
        ReadCase{"top_level_object", "{\"acte1\": []}", {}, "pas un objet"},
        // Element errors keep the lines made before them.
        ReadCase{"second_has_one_value",
                 "[[\"a\",\"b\"],[\"c\"],[\"d\",\"e\"]]",
                 {"a  ->  b"},
                 "l'élément 2 n'est pas une paire de deux valeurs : il n'a qu'une valeur"},
        ReadCase{"second_has_three_values",
                 "[[\"a\",\"b\"],[\"c\",\"d\",\"e\"]]",
                 {"a  ->  b"},
                 "l'élément 2 n'est pas une paire de deux valeurs : il a 3 valeurs"},
        ReadCase{"empty_element",
                 "[[]]",
                 {},
                 "l'élément 1 n'est pas une paire de deux valeurs : "
                 "il est vide"},
        ReadCase{"number_element",
                 "[[\"a\",\"b\"],[\"c\",\"d\"],5]",
                 {"a  ->  b", "c  ->  d"},
                 "l'élément 3 n'est pas une paire de deux valeurs : c'est un nombre"},
        ReadCase{"null_element", "[null]", {}, "c'est la valeur null"},
        ReadCase{"false_element", "[false]", {}, "c'est la valeur false"},
        ReadCase{
            "string_element", "[\"0:01:000  ->  0:02:000\"]", {}, "c'est une chaîne de caractères"},
        ReadCase{"object_element", "[{\"start\":\"a\",\"end\":\"b\"}]", {}, "c'est un objet"}));

TEST(ReadRangesText, LinesOfOtherValuesGiveNoRegion) {
  for (const std::string& line : read_ranges_text("[[1, 2], [true, null], [[1], [2]]]").lines) {
    EXPECT_EQ(region_of_line(line), std::nullopt) << line;
  }
}

TEST(ReadRangesFile, MissingFileGivesNothing) {
  test::TempDir folder;
  const RangesRead read = read_ranges_file(folder.path() / "json" / "acte1.json");
  EXPECT_TRUE(read.lines.empty());
  EXPECT_EQ(read.error, std::nullopt);
}

TEST(ReadRangesFile, ReadsTheFileBytes) {
  test::TempDir folder;
  const auto file = folder.path() / "acte1.json";
  test::write_file(file, "\xEF\xBB\xBF" + kExample);
  const RangesRead read = read_ranges_file(file);
  EXPECT_EQ(read.lines, kExampleLines);
  EXPECT_EQ(read.error, std::nullopt);
}

TEST(ReadRangesFile, FolderInsteadOfFileIsAnError) {
  test::TempDir folder;
  const RangesRead read = read_ranges_file(folder.path());
  EXPECT_TRUE(read.lines.empty());
  EXPECT_EQ(read.error, "le chemin désigne un dossier, pas un fichier");
}

TEST(ReadRangesPairs, GivesTheTopLevelValueUnchanged) {
  test::TempDir folder;
  const auto file = folder.path() / "acte1.json";
  test::write_file(file, "\xEF\xBB\xBF[[\"0:01:000\", 5], [\"x\"]]");
  EXPECT_EQ(read_ranges_pairs(file), nlohmann::json::parse(R"([["0:01:000", 5], ["x"]])"));
}

TEST(ReadRangesPairs, ThrowsWithAFrenchMessage) {
  test::TempDir folder;
  const auto file = folder.path() / "acte1.json";
  EXPECT_THROW(
      {
        try {
          read_ranges_pairs(file);
        } catch (const std::runtime_error& error) {
          EXPECT_NE(std::string(error.what()).find("impossible d'ouvrir le fichier : "),
                    std::string::npos);
          throw;
        }
      },
      std::runtime_error);
  test::write_file(file, "[[\"0:01:000\", \"0:02:000\"],");
  EXPECT_THROW(read_ranges_pairs(file), std::runtime_error);
  test::write_file(file, "[[\"d\xe9"
                         "but\", \"0:02:000\"]]");
  EXPECT_THROW(read_ranges_pairs(file), std::runtime_error);
}

TEST(RangesFilePath, IsInTheJsonFolder) {
  EXPECT_EQ(ranges_file_path("/travail", "acte3"),
            std::filesystem::path("/travail") / "json" / "acte3.json");
  EXPECT_TRUE(ranges_file_path("/travail", "acte été").filename().u8string() == u8"acte été.json");
}

} // namespace
} // namespace silences
