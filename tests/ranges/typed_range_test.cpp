#include "ranges/typed_range.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(TypedRange, ReadsARangeWithinTheAct) {
  struct Case {
    const char* text;
    std::optional<Region> region; // no value: refused
    const char* result;           // the line, or the reason
  };
  const Case cases[] = {
      {"0:01:250  ->  0:02:000", Region{1.25, 2.0}, "0:01:250  ->  0:02:000"},
      {"0:01:250->0:02:000", Region{1.25, 2.0}, "0:01:250  ->  0:02:000"},
      // Stored normalised, from the typed digits.
      {"  0:5:0 ->  0:7:0\t", Region{5.0, 7.0}, "0:05:000  ->  0:07:000"},
      {"0:12.350  ->  0:13,5", Region{12.35, 13.5}, "0:12:350  ->  0:13:500"},
      {"0:00:000  ->  1:00:000", Region{0.0, 60.0}, "0:00:000  ->  1:00:000"},
      {"0:0:59:500  ->  0:1:00:000", Region{59.5, 60.0}, "0:59:500  ->  1:00:000"},
      {"0:02:000  ->  0:01:000", std::nullopt, "la fin est avant le début"},
      {"0:02:000  ->  0:02:000", std::nullopt, "le début et la fin sont égaux"},
      {"0:59:000  ->  1:00:001", std::nullopt, "au-delà de la fin de l'acte (1:00:000)"},
      {"0:-01:000  ->  0:02:000", std::nullopt,
       "début illisible : attendu m:ss:mmm, par exemple 0:12:250"},
      {"0:01:x  ->  0:02:000", std::nullopt,
       "début illisible : attendu m:ss:mmm, par exemple 0:12:250"},
      {"0:72:350  ->  0:80:000", std::nullopt,
       "début illisible : attendu m:ss:mmm, par exemple 0:12:250"},
      {"0:01:000  ->  0:11:1350", std::nullopt,
       "fin illisible : attendu m:ss:mmm, par exemple 0:12:250"},
      {"0:01:000  ->  2", std::nullopt, "fin illisible : attendu m:ss:mmm, par exemple 0:12:250"},
      {"0:01:000 0:02:000", std::nullopt, "il faut un début et une fin séparés par une flèche ->"},
      {"0:01:000 -> 0:02:000 -> 0:03:000", std::nullopt,
       "il faut un début et une fin séparés par une flèche ->"},
      {"", std::nullopt, "il faut un début et une fin séparés par une flèche ->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = read_typed_range(c.text, 60.0);
    if (c.region) {
      ASSERT_TRUE(std::holds_alternative<TypedRange>(read));
      EXPECT_EQ(std::get<TypedRange>(read).region, *c.region);
      EXPECT_EQ(std::get<TypedRange>(read).line, c.result);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(read));
      EXPECT_EQ(std::get<std::string>(read), c.result);
    }
  }
}

TEST(TypedRange, NothingIsWithinAnActOfUnknownLength) {
  const auto read = read_typed_range("0:01:000  ->  0:02:000", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), "la durée de l'acte n'est pas connue");
}

} // namespace
} // namespace silences
