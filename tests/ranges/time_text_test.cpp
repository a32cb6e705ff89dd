#include "ranges/time_text.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace silences {
namespace {

struct FormatCase {
  double seconds;
  const char* text;
};

void PrintTo(const FormatCase& format_case, std::ostream* out) {
  *out << format_case.text;
}

class FormatTime : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTime, WritesTruncatedMilliseconds) {
  EXPECT_EQ(format_time(GetParam().seconds), GetParam().text) << GetParam().seconds;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, FormatTime,
    testing::Values(FormatCase{0, "0:00:000"}, FormatCase{-0.0, "0:00:000"},
                    FormatCase{-3.2, "0:00:000"},
                    FormatCase{std::numeric_limits<double>::quiet_NaN(), "0:00:000"},
                    FormatCase{-kInf, "0:00:000"}, FormatCase{0.0005, "0:00:000"},
                    FormatCase{0.001, "0:00:001"}, FormatCase{0.999, "0:00:999"},
                    FormatCase{1.001, "0:01:000"}, FormatCase{1.1, "0:01:100"},
                    FormatCase{59.9999, "0:59:999"}, FormatCase{60, "1:00:000"},
                    FormatCase{65.25, "1:05:250"}, FormatCase{3599.999, "59:59:998"},
                    FormatCase{3600, "60:00:000"}, FormatCase{7265.5, "121:05:500"},
                    FormatCase{36000.123, "600:00:122"},
                    // The largest fraction below 1 still gives 999, never 1000.
                    FormatCase{std::nextafter(1.0, 0.0), "0:00:999"},
                    FormatCase{std::nextafter(60.0, 0.0), "0:59:999"},
                    // Beyond 2^53 every double is whole; the integer arithmetic stays exact.
                    FormatCase{18014398509481984.0, "300239975158033:04:000"},
                    // 2^63 and beyond, infinity included, clamp to the largest double below 2^63.
                    FormatCase{9223372036854774784.0, "153722867280912913:04:000"},
                    FormatCase{9223372036854775808.0, "153722867280912913:04:000"},
                    FormatCase{1e300, "153722867280912913:04:000"},
                    FormatCase{kInf, "153722867280912913:04:000"}));

struct ParseCase {
  const char* text;
  double seconds;
  const char* formatted;
};

void PrintTo(const ParseCase& parse_case, std::ostream* out) {
  *out << parse_case.text;
}

class ParseTime : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTime, ReadsAndFormatsAgain) {
  const double seconds = parse_time(GetParam().text);
  EXPECT_EQ(seconds, GetParam().seconds) << GetParam().text;
  EXPECT_EQ(format_time(seconds), GetParam().formatted) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseTime,
    testing::Values(
        ParseCase{"1:05:250", 65.25, "1:05:250"}, ParseCase{"2:03:456", 123.456, "2:03:456"},
        ParseCase{"0:00:001", 0.001, "0:00:001"}, ParseCase{"0:01:001", 1.001, "0:01:000"},
        ParseCase{"1:00:001", 60.001, "1:00:000"}, ParseCase{"0:75:000", 75.0, "1:15:000"},
        ParseCase{"0:00:1500", 1.5, "0:01:500"}, ParseCase{"1:5:25", 65.025, "1:05:025"},
        ParseCase{"01:05:250", 65.25, "1:05:250"}, ParseCase{"+1:05:250", 65.25, "1:05:250"},
        ParseCase{" 1: 05 :250", 65.25, "1:05:250"}, ParseCase{"\t1:05:250\n", 65.25, "1:05:250"},
        // No-break spaces count as blanks.
        ParseCase{"\u00a01:05:250\u202f", 65.25, "1:05:250"},
        ParseCase{"-1:00:000", -60.0, "0:00:000"}, ParseCase{"0:-5:000", -5.0, "0:00:000"},
        ParseCase{"-0:00:000", 0.0, "0:00:000"},
        // The 64-bit limits themselves still read.
        ParseCase{"0:9223372036854775807:0", 9223372036854775807.0, "153722867280912913:04:000"},
        ParseCase{"0:-9223372036854775808:0", -9223372036854775808.0, "0:00:000"},
        ParseCase{"0:0:9223372036854775807", 9223372036854775.807, "153722867280912:56:000"},
        ParseCase{"153722867280912930:7:0", 9223372036854775807.0, "153722867280912913:04:000"}));

class ParseTimeError : public testing::TestWithParam<const char*> {};

TEST_P(ParseTimeError, ThrowsWithTheTextInTheMessage) {
  const std::string text = GetParam();
  try {
    parse_time(text);
    FAIL() << "no error for \"" << text << '"';
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("« " + text + " »"), std::string::npos)
        << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseTimeError,
                         testing::Values("1:05", "1:05:250:0", "", "1::250", "1:05:2.5", "a:00:000",
                                         "1:05:25a", "1:05:+-2", "1:05:- 2", "1:05:1_000",
                                         "1:05:\xd9\xa1", "1:05:0x10", "1:05: ",
                                         // Too large for 64 bits, one field or the sum.
                                         "9223372036854775808:00:000", "0:99999999999999999999:000",
                                         "0:00:-9223372036854775809", "153722867280912931:0:0",
                                         "153722867280912930:8:0", "-153722867280912931:0:0"));

TEST(ParseTimeError, SaysWhichFieldIsWrong) {
  const auto message = [](const char* text) {
    try {
      parse_time(text);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ(message("1:05:2.5"),
            "temps invalide « 1:05:2.5 » : les millisecondes « 2.5 » ne sont pas un nombre entier");
  EXPECT_EQ(message("1:05"), "temps invalide « 1:05 » : il faut trois nombres séparés par « : » "
                             "(minutes:secondes:millisecondes)");
  EXPECT_EQ(message("0:99999999999999999999:000"),
            "temps invalide « 0:99999999999999999999:000 » : les secondes « "
            "99999999999999999999 » sont trop grandes");
}

std::string time_text(int minutes, int seconds, int millis) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d:%03d", minutes, seconds, millis);
  return text;
}

TEST(TimeTextRoundTrip, LosesAtMostOneMillisecond) {
  int lower = 0;
  int zero_minutes_zero_seconds = 0;
  int zero_minutes_one_second = 0;
  std::string first_losses;
  for (int minutes = 0; minutes < 3; ++minutes) {
    for (int seconds = 0; seconds < 60; ++seconds) {
      for (int millis = 0; millis < 1000; ++millis) {
        const std::string text = time_text(minutes, seconds, millis);
        const std::string again = format_time(parse_time(text));
        if (again == text) {
          continue;
        }
        const int total = (minutes * 60 + seconds) * 1000 + millis - 1;
        ASSERT_EQ(again, time_text(total / 60000, total / 1000 % 60, total % 1000)) << text;
        ++lower;
        zero_minutes_zero_seconds += minutes == 0 && seconds == 0;
        if (minutes == 0 && seconds == 1) {
          if (++zero_minutes_one_second <= 3) {
            first_losses += text + " ";
          }
        }
      }
    }
  }
  EXPECT_EQ(lower, 87816);
  EXPECT_EQ(zero_minutes_zero_seconds, 0);
  EXPECT_EQ(zero_minutes_one_second, 326);
  EXPECT_EQ(first_losses, "0:01:001 0:01:003 0:01:005 ");
}

TEST(TypedTime, ReadsTheFormsAUserTypesAndRefusesTheRest) {
  const struct {
    const char* text;
    std::optional<std::int64_t> millis;
  } cases[] = {
      {"5:12:350", 312350},
      {"5:12.350", 312350},
      {"5:12,350", 312350},
      {"5:12.35", 312350}, // a decimal fraction
      {"5:12.3", 312300},
      {"5:12:35", 312035}, // a count of milliseconds, as in the ranges file
      {"0:5:0", 5000},
      {"75:00:000", 4500000},
      {"1:02:03:500", 3723500},
      {"1:02:03.5", 3723500},
      {"0:00:000", 0},
      {"4:72:350", std::nullopt},  // seconds of 60 or more
      {"5:11:1350", std::nullopt}, // four digits of milliseconds
      {"5:11.1350", std::nullopt},
      {"1:60:00:000", std::nullopt}, // minutes of 60 or more in the hour form
      {"5:123:000", std::nullopt},
      {"5:12", std::nullopt},
      {"5.350", std::nullopt},
      {"1:2:3:4:5", std::nullopt},
      {"5:12:", std::nullopt},
      {"5:12.", std::nullopt},
      {":12:350", std::nullopt},
      {"5:12.3,5", std::nullopt},
      {"-5:12:350", std::nullopt},
      {"+5:12:350", std::nullopt},
      {"5 :12:350", std::nullopt},
      {"5:1x:350", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999:00:000", std::nullopt}, // beyond any recording, never wrapped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_typed_time(c.text), c.millis) << c.text;
  }
}

TEST(MillisecondText, IsExactWhereTheDoubleWouldLoseOne) {
  const struct {
    std::int64_t millis;
    const char* text;
  } cases[] = {
      {0, "0:00:000"},     {-5, "0:00:000"},       {1001, "0:01:001"},     {61001, "1:01:001"},
      {95829, "1:35:829"}, {1104638, "18:24:638"}, {3600000, "60:00:000"}, {36000123, "600:00:123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_milliseconds(c.millis), c.text) << c.millis;
  }
  // 1:01:001 is held as a double just below 61.001, which format_time truncates.
  EXPECT_EQ(format_time(parse_time("1:01:001")), "1:01:000");
  EXPECT_EQ(format_milliseconds(nearest_millisecond(parse_time("1:01:001"))), "1:01:001");
}

TEST(NearestMillisecond, RoundsThePointersTime) {
  const struct {
    double seconds;
    std::int64_t millis;
  } cases[] = {
      {95.8294, 95829}, {95.8296, 95830},  {1.0016, 1002},  {0.0004, 0},
      {-3.0, 0},        {std::nan(""), 0}, {61.001, 61001},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearest_millisecond(c.seconds), c.millis) << c.seconds;
  }
}

} // namespace
} // namespace silences
