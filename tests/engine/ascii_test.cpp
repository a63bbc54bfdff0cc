#include "platform/strings.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

TEST(AnsiUpperCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AnsiUpperCase("http://Example.com/a-z"), "HTTP://EXAMPLE.COM/A-Z");
  // UTF-8 and Shift-JIS bytes, NUL and bytes next to the letter range stay.
  const std::string bytes("\xE8\xA1\xA8\x95\x5C\0`{@[\xE4", 11);
  EXPECT_EQ(AnsiUpperCase(bytes), bytes);
  EXPECT_EQ(AnsiUpperCase(""), "");
}

TEST(Pos, FindsTheFirstOccurrenceOneBased) {
  struct Case {
    const char* needle;
    const char* haystack;
    int expected;
  };
  const Case cases[] = {
      {"#", "page.html#top", 10},
      {"#", "#top", 1},
      {"a", "banana", 2},  // the first of several
      {"x", "banana", 0},  // none
      {"", "abc", 1},      // an empty needle is found at once
      {"abcd", "abc", 0},  // longer than the haystack
      {"FILE:///", "FILE:///X/FILE:///", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pos(c.needle, c.haystack), c.expected) << c.needle << " in " << c.haystack;
  }
}

TEST(Pos, ComparesBytesExactly) {
  EXPECT_EQ(Pos("HTTP", "http://x"), 0);
  EXPECT_EQ(Pos(std::string("\0b", 2), std::string("a\0b", 3)), 2);
}

TEST(IntToStr, WritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(10000), "10000");
  EXPECT_EQ(IntToStr(-7), "-7");
}

}  // namespace
}  // namespace vestrel
