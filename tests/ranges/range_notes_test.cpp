#include "ranges/act_files.h"
#include "ranges/overlap.h"
#include "ranges/range_list.h"
#include "ranges/range_notes.h"
#include "ranges/ranges_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using Lines = std::vector<std::string>;

TEST(RangeNotes, ANoteIsOneShortLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"  toux  ", "toux"},
      {"a\tb\r\nc\x7F"
       "d",
       "a b  c d"},
      {"ligne\xE2\x80\xA8suite", "ligne suite"},
      {"\xFF"
       "x\xC3",
       "\xEF\xBF\xBDx\xEF\xBF\xBD"},
      {"\xC2\xA0 insécable \xC2\xA0", "insécable"},
      {std::string(250 * 2, 'e').replace(0, 2, "é"), "é" + std::string(199, 'e')},
  };
  for (const auto& [text, note] : cases) {
    EXPECT_EQ(one_line_note(text), note) << text;
  }
  std::string emoji;
  for (int i = 0; i < 300; ++i) {
    emoji += "🎭";
  }
  EXPECT_EQ(one_line_note(emoji).size(), kMaxNoteLength * 4);
}

TEST(RangeNotes, AMergeJoinsTheNotes) {
  EXPECT_EQ(joined_notes({"toux", "", "chaise", "toux"}), "toux · chaise");
  EXPECT_EQ(joined_notes({"", ""}), "");
  EXPECT_EQ(joined_notes({std::string(150, 'a'), std::string(150, 'b')}).size(), 200u + 1);

  RangeList list({"0:01:000  ->  0:02:000", "0:05:000  ->  0:06:000", "0:03:000  ->  0:04:000"});
  list.apply({{}, {}, RangeReplacement{0, list.line(0), list.line(0), NoteChange{"", "un"}}}, true);
  list.apply({{}, {}, RangeReplacement{2, list.line(2), list.line(2), NoteChange{"", "trois"}}},
             true);
  const std::vector<OverlapRecord> both = {{0, 1, 2}, {2, 3, 4}};
  EXPECT_EQ(merged_note(list, both, std::nullopt, "nouveau"), "un · trois · nouveau");
  EXPECT_EQ(merged_note(list, {{2, 3, 4}}, 0), "un · trois");
}

const Lines kLines = {"0:01:000  ->  0:02:000", " 0:05:000 ->0:06:000", "mauvais",
                      "0:01:000  ->  0:02:000"};

TEST(RangeNotes, FileKeepsTheNotesOfTheLinesThatHaveOne) {
  test::TempDir dir;
  const auto file = notes_file_path(dir.path(), "acte1");
  EXPECT_EQ(file, dir.path() / "json" / "acte1.notes.json");
  write_notes_file(file, kLines, {"toux \"forte\"", "", "é\\", "deuxième 🎭"});
  EXPECT_EQ(test::read_file(file), json_file_text(nlohmann::json::parse(R"([
    ["0:01:000", "0:02:000", "toux \"forte\""],
    ["mauvais", "", "é\\"],
    ["0:01:000", "0:02:000", "deuxième 🎭"]])")));
  EXPECT_NE(test::read_file(file).find(R"("deuxi\u00e8me \ud83c\udfad")"), std::string::npos);
  // Equal lines take their notes in list order; a line no longer there loses its note.
  const NotesRead read = read_notes_for_lines(file, {kLines[3], kLines[2], "autre", kLines[0]});
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.notes, (Lines{"toux \"forte\"", "é\\", "", "deuxième 🎭"}));

  write_notes_file(file, kLines, {"", "", "", ""});
  EXPECT_FALSE(std::filesystem::exists(file));
  write_notes_file(file, kLines, {}); // no file and no note: nothing to do
  EXPECT_EQ(read_notes_for_lines(file, kLines).notes, Lines(4));
}

TEST(RangeNotes, ABrokenFileCostsOnlyTheNotes) {
  test::TempDir dir;
  const auto file = notes_file_path(dir.path(), "acte1");
  const std::string broken[] = {
      "pas du json",
      R"({"0:01:000": "toux"})",
      R"([["0:01:000", "0:02:000", "toux"], ["0:01:000", "0:02:000"]])",
      R"([["0:01:000", "0:02:000", 3]])",
      "\xFF\xFE[]",
  };
  for (const std::string& text : broken) {
    dir.write("json/acte1.notes.json", text);
    const NotesRead read = read_notes_for_lines(file, kLines);
    EXPECT_TRUE(read.error) << text;
    EXPECT_EQ(read.notes, Lines(kLines.size())) << text;
  }
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_TRUE(read_notes_for_lines(file, kLines).error);
}

TEST(RangeNotes, NotesFollowTheirLinesThroughEditsBothWays) {
  RangeList list;
  list.reset({"a  ->  b", "c  ->  d", "e  ->  f"}, regions_of_lines({"", "", ""}), true,
             {"un", "", "trois"});
  EXPECT_FALSE(list.changed());
  RangeEdit merge;
  merge.removed = {list.removal(0), list.removal(2)};
  merge.appended = "a  ->  f";
  merge.appended_note = "un · trois";
  list.apply(merge, true);
  EXPECT_EQ(list.notes(), (Lines{"", "un · trois"}));
  list.apply(merge, false);
  EXPECT_EQ(list.notes(), (Lines{"un", "", "trois"}));
  EXPECT_FALSE(list.changed());

  // A replaced line keeps its note unless the edit changes it.
  list.apply({{}, {}, RangeReplacement{2, "e  ->  f", "e  ->  g"}}, true);
  EXPECT_EQ(list.note(2), "trois");
  const RangeEdit renote{
      {}, {}, RangeReplacement{1, "c  ->  d", "c  ->  d", NoteChange{"", "deux"}}};
  list.apply(renote, true);
  EXPECT_EQ(list.note(1), "deux");
  EXPECT_TRUE(list.changed());
  list.mark_saved();
  list.apply(renote, false);
  EXPECT_TRUE(list.changed()); // a note alone is a change
  list.apply(renote, true);
  EXPECT_FALSE(list.changed());

  list.replace_lines({"x  ->  y"});
  EXPECT_EQ(list.notes(), Lines{""});
}

} // namespace
} // namespace silences
