/*
 * Runs fixed tables of inputs through the report's text helpers and compares the exact output.
 * Each byte string is escaped in the default and the XML form, then unescaped from both, so a case
 * fails if either form loses information. The markup, code span and relative path tests check one
 * direction only.
 */
#include "report/text_escape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "report/report_model.h"

namespace vestrel::report {
namespace {

struct EscapeCase {
  std::string name;
  std::string bytes;
  std::string utf8;  ///< EscapeBytes(bytes)
  std::string xml;   ///< EscapeBytes(bytes, Escape::kXml)
  // googletest finds this by argument-dependent lookup and prints the case's name instead of a
  // dump of the struct's bytes.
  friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class EscapeBytesTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeBytesTest, EscapesAndRestoresTheBytes) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(EscapeBytes(c.bytes), c.utf8);
  EXPECT_EQ(EscapeBytes(c.bytes, Escape::kXml), c.xml);
  // The round trip depends on doubled backslashes: the four characters \x41 escape to \\x41, and
  // left single they would unescape to the letter A.
  EXPECT_EQ(UnescapeBytes(EscapeBytes(c.bytes)), c.bytes);
  EXPECT_EQ(UnescapeBytes(EscapeBytes(c.bytes, Escape::kXml)), c.bytes);
}

// The control character case passes its length, 9, because a string built from the bare literal
// would end at the NUL. The names become test name suffixes, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeBytesTest,
    ::testing::Values(
        EscapeCase{"Ascii", "a/b.html?x=1&y", "a/b.html?x=1&y", "a/b.html?x=1&y"},
        EscapeCase{"Utf8KeptAsItIs", "\xE6\x97\xA5\xE6\x9C\xAC.html",
                   "\xE6\x97\xA5\xE6\x9C\xAC.html", "\xE6\x97\xA5\xE6\x9C\xAC.html"},
        EscapeCase{"FourByteUtf8", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        EscapeCase{"ShiftJis", "\x93\xfa\x96{.html", "\\x93\\xFA\\x96{.html",
                   "\\x93\\xFA\\x96{.html"},
        EscapeCase{"Backslash", "a\\b", "a\\\\b", "a\\\\b"},
        EscapeCase{"BackslashBeforeXLooksLikeNoEscape", "\\x41", "\\\\x41", "\\\\x41"},
        EscapeCase{"TruncatedSequence", "a\xE6\x97", "a\\xE6\\x97", "a\\xE6\\x97"},
        EscapeCase{"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
        EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
        EscapeCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80",
                   "\\xF4\\x90\\x80\\x80"},
        EscapeCase{"ControlsOnlyForXml", std::string("a\x01\x1f\tb\n\r\0c", 9),
                   std::string("a\x01\x1f\tb\n\r\0c", 9), "a\\x01\\x1F\tb\n\r\\x00c"},
        EscapeCase{"NonCharactersForXml", "\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBE\xEF\xBF\xBF",
                   "\\xEF\\xBF\\xBE\\xEF\\xBF\\xBF"},
        EscapeCase{"Empty", "", "", ""}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(EscapeMarkupTest, EscapesEveryMarkupCharacter) {
  // Literal tabs and line breaks in an attribute value are read back as spaces by an XML parser;
  // character references survive.
  EXPECT_EQ(EscapeMarkup("<a href=\"x\" title='y'>&]]></a>\t\r\n"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;]]&gt;&lt;/a&gt;&#9;&#13;&#10;");
}

TEST(CodeSpanTest, FenceAndPaddingKeepTheTextWhole) {
  // As CommonMark reads a code span: the fence a run of backticks no longer
  // than any inside, one space taken off each side when both have one.
  const std::pair<std::string, std::string> kCases[] = {
      {"index.html", "`index.html`"}, {"a`b", "``a`b``"},       {"a``b`c", "```a``b`c```"},
      {"`tick", "`` `tick ``"},       {"tick`", "`` tick` ``"}, {" both ", "`  both  `"},
      {" lead", "` lead`"},           {"  ", "`  `"},           {"", "` `"},
      {"<b>*_|\\", "`<b>*_|\\`"},
  };
  for (const auto& [text, span] : kCases) EXPECT_EQ(CodeSpan(text), span) << text;
}

struct RelativeCase {
  std::string path;
  std::string root;
  std::string relative;
};

TEST(RelativeToTest, PathsUnderAndOutsideTheRoot) {
  // The root's final slash matters: examples.html shares the text /srv/www/example but lies beside
  // that directory, hence one step up. /etc/passwd shares no directory, so all three of the root's
  // are climbed.
  const RelativeCase cases[] = {
      {"/srv/www/example/index.html", "/srv/www/example/", "index.html"},
      {"/srv/www/example/a/b/", "/srv/www/example/", "a/b/"},
      {"/srv/www/example/", "/srv/www/example/", "./"},
      {"/srv/www/other/x.gif", "/srv/www/example/", "../other/x.gif"},
      {"/srv/www/examples.html", "/srv/www/example/", "../examples.html"},
      {"/etc/passwd", "/srv/www/example/", "../../../etc/passwd"},
      {"/x/y.html", "", "/x/y.html"},
  };
  for (const RelativeCase& c : cases)
    EXPECT_EQ(RelativeTo(c.path, c.root), c.relative) << c.path << " from " << c.root;
}

}  // namespace
}  // namespace vestrel::report
