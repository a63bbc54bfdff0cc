#include "engine/ascii.h"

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

}  // namespace
}  // namespace vestrel
