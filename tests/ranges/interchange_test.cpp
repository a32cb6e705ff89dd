#include "ranges/interchange.h"
#include "ranges/range_notes.h"
#include "ranges/time_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace silences {
namespace {

using Format = ExchangeFormat;

constexpr Format kFormats[] = {Format::AudacityLabels, Format::Csv, Format::SubRip,
                               Format::WebVtt,         Format::Edl, Format::ReaperRegions};

std::string name_of(Format format) {
  switch (format) {
  case Format::AudacityLabels:
    return "Audacity";
  case Format::Csv:
    return "CSV";
  case Format::SubRip:
    return "SubRip";
  case Format::WebVtt:
    return "WebVTT";
  case Format::Edl:
    return "EDL";
  case Format::ReaperRegions:
    return "REAPER";
  }
  return {};
}

// A range as whole milliseconds and its note, for exact comparisons.
struct Range {
  long long start;
  long long end;
  std::string note;
  bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& range) {
  return out << range.start << ".." << range.end << " « " << range.note << " »";
}

std::vector<Range> millis_of(const std::vector<NotedRange>& ranges) {
  std::vector<Range> out;
  for (const NotedRange& range : ranges) {
    EXPECT_EQ(range.start * 1000, std::round(range.start * 1000)) << "not on a millisecond";
    out.push_back({std::llround(range.start * 1000), std::llround(range.end * 1000), range.note});
  }
  return out;
}

const std::vector<NotedRange> kSmallSet = {
    {1.25, 2.0, "toux, \"forte\""},
    {61.001, 62.675, "chaise 🪑 é"},
    {3600.0, 3601.5, ""},
};

TEST(Interchange, WritesEachFormatsBytes) {
  const std::pair<Format, std::string> cases[] = {
      {Format::AudacityLabels, "1.250000\t2.000000\ttoux, \"forte\"\n"
                               "61.001000\t62.675000\tchaise 🪑 é\n"
                               "3600.000000\t3601.500000\t\n"},
      {Format::Csv, "\xEF\xBB\xBF"
                    "debut,fin,duree,note\r\n"
                    "1.250,2.000,0.750,\"toux, \"\"forte\"\"\"\r\n"
                    "61.001,62.675,1.674,chaise 🪑 é\r\n"
                    "3600.000,3601.500,1.500,\r\n"},
      {Format::SubRip, "1\r\n00:00:01,250 --> 00:00:02,000\r\ntoux, \"forte\"\r\n\r\n"
                       "2\r\n00:01:01,001 --> 00:01:02,675\r\nchaise 🪑 é\r\n\r\n"
                       "3\r\n01:00:00,000 --> 01:00:01,500\r\n[silence]\r\n\r\n"},
      {Format::WebVtt, "WEBVTT\n"
                       "\n00:00:01.250 --> 00:00:02.000\ntoux, \"forte\"\n"
                       "\n00:01:01.001 --> 00:01:02.675\nchaise 🪑 é\n"
                       "\n01:00:00.000 --> 01:00:01.500\n[silence]\n"},
      {Format::Edl, "1.250 2.000 1\n61.001 62.675 1\n3600.000 3601.500 1\n"},
      {Format::ReaperRegions, "#,Name,Start,End,Length\r\n"
                              "R1,\"toux, \"\"forte\"\"\",0:01.250,0:02.000,0:00.750\r\n"
                              "R2,chaise 🪑 é,1:01.001,1:02.675,0:01.674\r\n"
                              "R3,,60:00.000,60:01.500,0:01.500\r\n"},
  };
  for (const auto& [format, bytes] : cases) {
    EXPECT_EQ(export_ranges(kSmallSet, format), bytes) << name_of(format);
  }
}

TEST(Interchange, EscapesWhatEachFormatCannotHoldAsItIs) {
  const std::vector<NotedRange> ranges = {{1, 2, "=SOMME(A1) <b> & --> \ttab"}};
  EXPECT_EQ(export_ranges(ranges, Format::Csv),
            "\xEF\xBB\xBF"
            "debut,fin,duree,note\r\n1.000,2.000,1.000,'=SOMME(A1) <b> & --> \ttab\r\n");
  EXPECT_EQ(export_ranges(ranges, Format::WebVtt),
            "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n=SOMME(A1) &lt;b&gt; &amp; --&gt; \ttab\n");
  EXPECT_EQ(export_ranges(ranges, Format::AudacityLabels),
            "1.000000\t2.000000\t=SOMME(A1) <b> & -->  tab\n");
}

// Notes as the editor holds them (one line each), with the characters that each format must
// escape or quote.
const std::vector<std::string> kNotes = {
    "",       "toux",   "a, b; c",  "dit \"chut\"", "'déjà' cité", "=1+1",
    "-2 dB",  "@régie", "<x> & y;", "emoji 🎭 ok",   "1",           "NOTE bas",
    "a -> b", "  ",     "WEBVTT",   "#,Name",       "10 --> 20",
};

TEST(Interchange, EveryFormatReadsBackWhatItWrote) {
  std::vector<NotedRange> ranges;
  for (std::size_t i = 0; i < kNotes.size(); ++i) {
    const double start = 0.001 + 7.5 * static_cast<double>(i) + 3599.0 * (i % 3);
    ranges.push_back({start, start + 0.001 + 0.25 * static_cast<double>(i), kNotes[i]});
  }
  for (const Format format : kFormats) {
    const ImportResult read = import_ranges(export_ranges(ranges, format), format);
    EXPECT_TRUE(read.unreadable_lines.empty()) << name_of(format);
    ASSERT_EQ(read.ranges.size(), ranges.size()) << name_of(format);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const std::string note = format == Format::Edl ? "" : one_line_note(ranges[i].note);
      EXPECT_EQ(
          millis_of({read.ranges[i]}).front(),
          (Range{std::llround(ranges[i].start * 1000), std::llround(ranges[i].end * 1000), note}))
          << name_of(format) << " " << i;
    }
  }
}

// Range lines as the editor writes them go out and come back as the same lines: every
// millisecond of the first 19 seconds, and a second of the tenth hour.
TEST(Interchange, RoundTripsAreExactToTheMillisecond) {
  std::vector<NotedRange> ranges;
  std::vector<std::string> texts;
  for (long long ms = 0; ms < 20000; ++ms) {
    const long long at = ms < 19000 ? ms : 36000000 + ms;
    const std::string start = format_time(static_cast<double>(at) / 1000.0);
    texts.push_back(start);
    ranges.push_back({parse_time(start), parse_time(start) + 0.5, ""});
  }
  for (const Format format : kFormats) {
    const ImportResult read = import_ranges(export_ranges(ranges, format), format);
    ASSERT_EQ(read.ranges.size(), ranges.size()) << name_of(format);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      ASSERT_EQ(nearest_time_text(read.ranges[i].start), texts[i]) << name_of(format);
    }
  }
}

TEST(Interchange, NearestTimeTextRoundsWhereFormatTimeTruncates) {
  const std::pair<double, const char*> cases[] = {
      {2.675, "0:02:675"},  {1.001, "0:01:001"},        {0.0005, "0:00:001"},
      {0.0004, "0:00:000"}, {59.9996, "1:00:000"},      {3599.9996, "60:00:000"},
      {-3.2, "0:00:000"},   {std::nan(""), "0:00:000"}, {36000.123, "600:00:123"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(nearest_time_text(seconds), text) << seconds;
  }
  EXPECT_EQ(format_time(2.675), "0:02:674"); // what truncating gives
}

struct FixtureCase {
  const char* name;
  Format format;
  std::string text;
  std::vector<Range> ranges;
  std::vector<int> unreadable;
};

// Files as other tools write them, from their documented layouts.
TEST(Interchange, ReadsOtherToolsFiles) {
  const FixtureCase cases[] = {
      {"Audacity labels with spectral lines and a point label",
       Format::AudacityLabels,
       "1.500000\t2.250000\ttoux\n"
       "\\\t100.000000\t2000.000000\n"
       "3.000000\t3.000000\tpoint\n"
       "4.5\t5\n"
       "\n"
       "6.000000\t7.000000\tdeux\tonglets\n",
       {{1500, 2250, "toux"}, {4500, 5000, ""}, {6000, 7000, "deux onglets"}},
       {3}},
      {"Audacity labels of an old version, blanks between the fields",
       Format::AudacityLabels,
       "1.5 2.25 toux forte\r\n8,5 9 virgule\r\n",
       {{1500, 2250, "toux forte"}, {8500, 9000, "virgule"}},
       {}},
      {"SubRip with a byte-order mark, CR LF, tags, two text lines and a cue without timing",
       Format::SubRip,
       "\xEF\xBB\xBF"
       "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>toux</i>\r\nforte\r\n\r\n"
       "2\r\n00:00:03,000 --> 00:00:04,000 X1:10 X2:20 Y1:1 Y2:2\r\n[silence]\r\n\r\n"
       "3\r\npas de temps\r\n\r\n"
       "4\r\n01:00:05,000 --> 01:00:06,000\r\nfin",
       {{1000, 2500, "toux forte"}, {3000, 4000, ""}, {3605000, 3606000, "fin"}},
       {10}},
      {"SubRip cues without blank lines between them",
       Format::SubRip,
       "1\n00:00:01,000 --> 00:00:02,000\nun\n2\n00:00:03,000 --> 00:00:02,000\ndeux\n",
       {{1000, 2000, "un 2"}},
       {5}},
      {"WebVTT with a header text, NOTE, STYLE, a cue name, settings and entities",
       Format::WebVtt,
       "WEBVTT - régie\nKind: captions\n\n"
       "NOTE une note\nsur deux lignes --> pas un temps\n\n"
       "STYLE\n::cue { color: red }\n\n"
       "intro\n00:01.000 --> 00:02.000 align:start line:0\n<v Régie>toux &amp; rire</v>\n\n"
       "00:00:03.000 --> 00:00:04.000\n&lt;chaise&gt;\n\n"
       "NOTE\n\n00:00:05.000 --> 00:00:05.000\nvide\n",
       {{1000, 2000, "toux & rire"}, {3000, 4000, "<chaise>"}},
       {19}},
      {"CSV of a French spreadsheet: semicolons, decimal commas",
       Format::Csv,
       "début;fin;durée;note\r\n1,5;2,25;0,75;\"toux; forte\"\r\n3;4;1;\r\n",
       {{1500, 2250, "toux; forte"}, {3000, 4000, ""}},
       {}},
      {"CSV without a header, a quoted line break, a line that is not a range",
       Format::Csv,
       "1.5,2.25,0.75,toux\n3,4,1,\"a\nb\"\nx,4,1,\n\n5,6\n",
       {{1500, 2250, "toux"}, {3000, 4000, "a b"}, {5000, 6000, ""}},
       {4}},
      {"CSV with columns in another order, found by their names",
       Format::Csv,
       "Note,Start,Length\nchaise,1.000,0.500\n",
       {{1000, 1500, "chaise"}},
       {}},
      {"REAPER regions and markers, a time in measures",
       Format::ReaperRegions,
       "#,Name,Start,End,Length\n"
       "M1,marqueur,0:01.000,,\n"
       "R1,toux,0:02.000,0:03.500,0:01.500\n"
       "R2,mesures,5.1.00,9.1.00,4.0.00\n"
       "R3,long,1:00:00.000,1:00:01.000,0:01.000\n"
       "R4,'apostrophe,4.5,5,0.5\n",
       {{2000, 3500, "toux"}, {3600000, 3601000, "long"}, {4500, 5000, "'apostrophe"}},
       {4}},
      {"EDL with comments, every action and stray lines",
       Format::Edl,
       "# liste\n5.3 7.1 0\n10\t12.5  1\n15 16 2 en trop\nmauvais\n20 21\n",
       {{5300, 7100, ""}, {10000, 12500, ""}, {20000, 21000, ""}},
       {4, 5}},
  };
  for (const FixtureCase& c : cases) {
    const ImportResult read = import_ranges(c.text, c.format);
    EXPECT_EQ(millis_of(read.ranges), c.ranges) << c.name;
    EXPECT_EQ(read.unreadable_lines, c.unreadable) << c.name;
  }
}

TEST(Interchange, RefusesTimesThatAreNoRange) {
  const FixtureCase cases[] = {
      {"negative times pass, to be cut by the caller",
       Format::AudacityLabels,
       "-2\t-1\ta\n-1\t1\tb\n",
       {{-2000, -1000, "a"}, {-1000, 1000, "b"}},
       {}},
      {"reversed and empty", Format::AudacityLabels, "3\t2\n2\t2\n", {}, {1, 2}},
      {"not numbers",
       Format::AudacityLabels,
       "nan\t2\ninf\t5\n1e3\t2e3\n0x10\t0x20\n99999999999999\t99999999999999.5\n1\t\n",
       {},
       {1, 2, 3, 4, 5, 6}},
      {"SubRip times that do not read",
       Format::SubRip,
       "1\n00:00:0a,000 --> 00:00:02,000\nx\n\n2\n00:00:03,000 -->\ny\n",
       {},
       {2, 6}},
      {"CSV fields that do not read",
       Format::Csv,
       "debut,fin,duree,note\nNaN,2,,\n,,,\n1,-1,,\n",
       {},
       {2, 4}},
  };
  for (const FixtureCase& c : cases) {
    const ImportResult read = import_ranges(c.text, c.format);
    EXPECT_EQ(millis_of(read.ranges), c.ranges) << c.name;
    EXPECT_EQ(read.unreadable_lines, c.unreadable) << c.name;
  }
}

// Whatever comes in, every range given is a range and every note a note.
void expect_sound(const ImportResult& read, const std::string& what) {
  for (const NotedRange& range : read.ranges) {
    EXPECT_TRUE(std::isfinite(range.start) && std::isfinite(range.end)) << what;
    EXPECT_LT(range.start, range.end) << what;
    EXPECT_EQ(range.note, one_line_note(range.note)) << what;
  }
}

TEST(Interchange, HostileTextsNeverBreakTheReaders) {
  std::mt19937 random(31);
  std::string binary(1 << 16, '\0');
  for (char& c : binary) {
    c = static_cast<char>(random());
  }
  // Binary with a few good lines among the noise.
  std::string mixed = binary.substr(0, 5000) + "\n1\t2\tbon\n00:00:01,000 --> 00:00:02,000\n" +
                      binary.substr(5000, 5000);
  const std::string long_line(10 << 20, 'a');
  const std::string many_opens(10 << 20, '<');
  const std::string texts[] = {
      binary,
      mixed,
      long_line,
      "1\t2\t" + long_line + "\n",
      "1\n00:00:01,000 --> 00:00:02,000\n" + many_opens + "\n",
      "WEBVTT\n\n00:01.000 --> 00:02.000\n" + std::string(1 << 20, '&') + "\n",
      "debut,fin,duree,note\n1,2,1,\"" + long_line,
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    for (const Format format : kFormats) {
      const ImportResult read = import_ranges(texts[i], format);
      expect_sound(read, name_of(format) + " text " + std::to_string(i));
      EXPECT_LE(read.ranges.size() + read.unreadable_lines.size(),
                static_cast<std::size_t>(std::count(texts[i].begin(), texts[i].end(), '\n')) + 1);
    }
  }
  // The long note is cut to a note's length.
  const ImportResult labels = import_ranges(texts[3], Format::AudacityLabels);
  ASSERT_EQ(labels.ranges.size(), 1u);
  EXPECT_EQ(labels.ranges[0].note, std::string(kMaxNoteLength, 'a'));
}

TEST(Interchange, GuessesTheFormatFromContentThenName) {
  const std::tuple<const char*, std::string, std::optional<Format>> cases[] = {
      {"a.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\nx\n", Format::WebVtt},
      {"a.txt", "WEBVTT\n", Format::WebVtt},
      {"a.srt",
       "\xEF\xBB\xBF"
       "1\r\n00:00:01,000 --> 00:00:02,000\r\n",
       Format::SubRip},
      {"sans-extension", "1\n00:00:01,000 --> 00:00:02,000\n", Format::SubRip},
      {"a.csv", "#,Name,Start,End,Length\n", Format::ReaperRegions},
      {"a.CSV",
       "\xEF\xBB\xBF"
       "debut,fin,duree,note\r\n",
       Format::Csv},
      {"a.csv", "1,2,1,x\n", Format::Csv},
      {"a.TXT", "1.000000\t2.000000\tx\n", Format::AudacityLabels},
      {"a.edl", "1 2 1\n", Format::Edl},
      {"a.dat", "1.5\t2\tx\n", Format::AudacityLabels},
      {"a.dat", "1.5 2 1\n", Format::Edl},
      {"a.dat", "00:01.000 --> 00:02.000\n", Format::WebVtt},
      {"a.mp3", "ID3\x03\x00", std::nullopt},
      {"a", "", std::nullopt},
  };
  for (const auto& [name, text, format] : cases) {
    EXPECT_EQ(guess_format(name, text), format) << name << " " << text;
  }
}

} // namespace
} // namespace silences
