#include "media/conversion_tag.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace silences {
namespace {

// An ID3v2 tag of `version` (3 or 4) holding these frames, each given as its id and body.
std::vector<std::uint8_t> id3_tag(int version,
                                  const std::vector<std::pair<std::string, std::string>>& frames) {
  const auto size_bytes = [](std::size_t size, bool syncsafe) {
    if (syncsafe) {
      return std::vector<std::uint8_t>{static_cast<std::uint8_t>((size >> 21) & 0x7F),
                                       static_cast<std::uint8_t>((size >> 14) & 0x7F),
                                       static_cast<std::uint8_t>((size >> 7) & 0x7F),
                                       static_cast<std::uint8_t>(size & 0x7F)};
    }
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
        static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  };
  std::vector<std::uint8_t> body;
  for (const auto& [id, content] : frames) {
    body.insert(body.end(), id.begin(), id.end());
    const auto size = size_bytes(content.size(), version == 4);
    body.insert(body.end(), size.begin(), size.end());
    body.insert(body.end(), {0, 0});
    body.insert(body.end(), content.begin(), content.end());
  }
  std::vector<std::uint8_t> tag{'I', 'D', '3', static_cast<std::uint8_t>(version), 0, 0};
  const auto size = size_bytes(body.size(), true);
  tag.insert(tag.end(), size.begin(), size.end());
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

std::string txxx(char encoding, const std::string& key, const std::string& value) {
  return std::string(1, encoding) + key + std::string(1, '\0') + value;
}

TEST(ConversionTag, ReadsItsTxxxFrameInEitherVersion) {
  const std::string mine = txxx(3, "converti_de", "1234 5678");
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> tag;
  } cases[] = {
      {"version 4, after other frames",
       id3_tag(4, {{"TXXX", txxx(3, "major_brand", "isom")}, {"TSSE", "\3Lavf"}, {"TXXX", mine}}),
       "1234 5678"},
      {"version 3, ISO-8859-1", id3_tag(3, {{"TXXX", txxx(0, "converti_de", "1 2")}}), "1 2"},
      {"a value ended by its terminator", id3_tag(4, {{"TXXX", mine + std::string(1, '\0')}}),
       "1234 5678"},
      {"the user's own MP3", id3_tag(4, {{"TXXX", txxx(3, "comment", "x")}}), std::nullopt},
      {"UTF-16 texts", id3_tag(4, {{"TXXX", txxx(1, "converti_de", "1 2")}}), std::nullopt},
      {"no tag at all", {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_conversion_tag(c.bytes), c.tag) << c.name;
  }
  // A frame that claims more bytes than the tag holds ends the reading.
  std::vector<std::uint8_t> cut = id3_tag(4, {{"TXXX", mine}});
  cut.resize(cut.size() - 3);
  EXPECT_EQ(read_conversion_tag(cut), std::nullopt);
}

} // namespace
} // namespace silences
