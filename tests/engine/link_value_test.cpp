/*
 * Checks how one attribute value is read out of page text, and how the backslashes in a value
 * become slashes. Each reading case sets up a page, runs ReadLinkValue from the cursor, and
 * compares both the recorded link and the cursor left behind, since the locators resume from that
 * cursor. The path cases call LinkPathOf alone, on byte strings whose encoding decides which
 * backslashes are separators.
 */
#include "engine/extract/link_value.h"

#include <gtest/gtest.h>

#include "engine/extract/locators.h"
#include "scan_fixture.h"

namespace vestrel {
namespace {

using testing::ScanFixture;
using Links = std::vector<std::string>;

struct ReadCase {
  const char* what;
  std::string page;  // read from offset 0
  Links links;       // what the resolver saw, "line:target"
  // One past the byte that ended the value, or the size of the text when it ran out first. With
  // "x.html" in quotes the closing quote is byte 7, so 8.
  int32_t scanPos;   // where the reader left the cursor
  // GoogleTest finds this by argument-dependent lookup and prints the description instead of the
  // struct's bytes.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }
};

class ReadLinkValueTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLinkValueTest, ReadsTheValueAndMovesPastIt) {
  const ReadCase& c = GetParam();
  ScanFixture f;
  f.SetPage(c.page);
  ReadLinkValue(f.scan());
  EXPECT_EQ(f.Links(), c.links) << c.what;
  EXPECT_EQ(f.scan().pos, c.scanPos) << c.what;
}

// Two spaces in a row are dropped, one alone ends the value. With three, bytes 1 and 2 go and byte
// 3 ends an empty value, leaving the cursor at 4. Tests are numbered because GoogleTest allows no
// spaces or punctuation in their names.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadLinkValueTest,
    ::testing::Values(
        ReadCase{"double-quoted", "\"x.html\" alt", {"0:x.html"}, 8},
        ReadCase{"apostrophe-quoted ends at the apostrophe", "'x.html' alt", {"0:x.html"}, 8},
        ReadCase{"apostrophe inside a double-quoted value is ordinary",
                 "\"it's.html\"",
                 {"0:it's.html"},
                 11},
        ReadCase{"double quote ends an apostrophe-quoted value", "'a\"b'", {"0:a"}, 3},
        ReadCase{"unquoted, ended by >", "x.html>rest", {"0:x.html"}, 7},
        ReadCase{"unquoted, ended by a single space", "x.html alt", {"0:x.html"}, 7},
        ReadCase{"unquoted apostrophe is ordinary", "it's.html>", {"0:it's.html"}, 10},
        // The report shows the line end's bytes, not obeys them.
        ReadCase{"TAB and line end run on", "a\tb\r\nc\"", {"0:a\tb\\x0D\\x0Ac"}, 7},
        ReadCase{"query is never read", "\"x.cgi?a=1\"", {"0:x.cgi"}, 7},
        ReadCase{"one space after the quote: empty", "\" x.html\"", {"0:"}, 2},
        ReadCase{"two spaces after the quote are dropped", "\"  x.html\"", {"0:x.html"}, 10},
        ReadCase{"three spaces: two dropped, the third ends", "\"   x.html\"", {"0:"}, 4},
        ReadCase{"single space inside ends the value", "\"my page.html\"", {"0:my"}, 4},
        ReadCase{"two spaces inside are dropped", "\"my  page.html\"", {"0:mypage.html"}, 15},
        ReadCase{"slashes kept", "\"images/a.gif\"", {"0:images/a.gif"}, 14},
        ReadCase{"backslashes become slashes", "\"images\\a.gif\"", {"0:images/a.gif"}, 14},
        ReadCase{"value runs to the end of the text", "\"x.html", {"0:x.html"}, 7},
        ReadCase{"space as the last byte ends the value", "x.html ", {"0:x.html"}, 7},
        ReadCase{"a lone opening quote at the end", "\"", {"0:"}, 1},
        ReadCase{"empty value is resolved too", "\"\"", {"0:"}, 2},
        ReadCase{"nothing at all", "", {"0:"}, 0},
        ReadCase{"NUL bytes are ordinary", std::string("a\0b>", 4), {"0:a\\x00b"}, 4},
        ReadCase{"external link keeps its value as written",
                 "\"HTTP://Example.com/a\\b.html\"",
                 {"0:HTTP://Example.com/a\\b.html"},
                 29}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST(ReadLinkValue, StartsWhereTheCursorIs) {
  ScanFixture f;
  f.SetPage("href=\"a.gif\">");
  f.scan().pos = 5;
  ReadLinkValue(f.scan());
  EXPECT_EQ(f.Links(), Links{"0:a.gif"});
  EXPECT_EQ(f.scan().pos, 12);
}

// An empty value still yields a link, and the cursor must not move past the size, 2.
TEST(ReadLinkValue, CursorAtTheEndReadsAnEmptyValue) {
  ScanFixture f;
  f.SetPage("ab");
  f.scan().pos = 2;
  ReadLinkValue(f.scan());
  EXPECT_EQ(f.Links(), Links{"0:"});
  EXPECT_EQ(f.scan().pos, 2);
}

struct PathCase {
  const char* what;
  std::string raw;
  std::string path;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }
};

class LinkPathOfTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(LinkPathOfTest, TurnsSeparatorsIntoSlashes) {
  EXPECT_EQ(LinkPathOf(GetParam().raw), GetParam().path) << GetParam().what;
}

// Valid UTF-8 has every backslash replaced. Other text is read as Shift-JIS, where 0x5C can be the
// second byte of a character and must stay. E8 A1 before a backslash lacks its third UTF-8 byte,
// so it counts as one Shift-JIS pair and the backslash is a separator.
INSTANTIATE_TEST_SUITE_P(
    Paths, LinkPathOfTest,
    ::testing::Values(
        PathCase{"ASCII", "a\\b/c\\d", "a/b/c/d"}, PathCase{"empty", "", ""},
        PathCase{"UTF-8: every backslash", "\xE8\xA1\xA8\\x.html", "\xE8\xA1\xA8/x.html"},
        PathCase{"Shift-JIS 表 keeps its second byte", "\x95\x5C\\x.html", "\x95\x5C/x.html"},
        PathCase{"Shift-JIS ソ keeps its second byte", "a\\\x83\x5C.gif", "a/\x83\x5C.gif"},
        PathCase{"Shift-JIS lead byte in the upper range", "\xE0\x5C\\", "\xE0\x5C/"},
        PathCase{"Shift-JIS lead byte as the last byte", "a\\\x95", "a/\x95"},
        PathCase{"a half-width kana is one byte", "\xB1\\b", "\xB1/b"},
        PathCase{"overlong UTF-8 is not UTF-8", "\xC0\xAF\\", "\xC0\xAF/"},
        PathCase{"UTF-8 cut short is read as Shift-JIS", "\xE8\xA1\\", "\xE8\xA1/"}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

}  // namespace
}  // namespace vestrel
