#include "engine/extract/ascii.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

TEST(AsciiUpper, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpper("http://Example.com/a-z"), "HTTP://EXAMPLE.COM/A-Z");
  // UTF-8 and Shift-JIS bytes, NUL and bytes next to the letter range stay.
  const std::string bytes("\xE8\xA1\xA8\x95\x5C\0`{@[\xE4", 11);
  EXPECT_EQ(AsciiUpper(bytes), bytes);
  EXPECT_EQ(AsciiUpper(""), "");
}

TEST(FirstByteBelow, FindsTheFirstAtAnyPlaceOfAWord) {
  // High bytes (UTF-8, Shift-JIS) and the bound itself are not below it.
  const std::string filler = "\xFF\x80 \x95\x5C\xE8\xA1\xA8!~\x7F\x20";
  for (size_t length = 0; length <= 2 * filler.size(); ++length) {
    std::string text;
    while (text.size() < length) text += filler[text.size() % filler.size()];
    EXPECT_EQ(FirstByteBelow(text, 0x20), length);
    for (size_t at = 0; at < length; ++at) {
      for (const char below : {'\0', '\x1F'}) {
        std::string marked = text;
        marked[at] = below;
        if (at + 1 < length) marked[at + 1] = '\t';  // a later one changes nothing
        EXPECT_EQ(FirstByteBelow(marked, 0x20), at) << length << " " << at;
      }
    }
  }
  EXPECT_EQ(FirstByteBelow("a\tb\rc", '\r' + 1), 1u);
  EXPECT_EQ(FirstByteBelow("a\x0E\x1F\rc", '\r' + 1), 3u);
}

TEST(HexDigits, EveryByteRoundTripsAndNothingElseIsADigit) {
  for (unsigned value = 0; value < 16; ++value) {
    EXPECT_EQ(HexValue(HexDigit(value)), static_cast<int>(value));
    EXPECT_EQ(HexValue(AsciiLower(HexDigit(value))), static_cast<int>(value));
  }
  EXPECT_EQ(HexDigit(0xAB), 'B');  // only the low four bits count
  for (const char c : {'g', 'G', '/', ':', '@', '`', '\0', '\xE8'}) EXPECT_EQ(HexValue(c), -1) << c;
}

}  // namespace
}  // namespace vestrel
