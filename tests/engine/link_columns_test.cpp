// The column of each link, from both readings and from style sheets: 1 + the
// bytes from the start of the link's line to the first byte of its value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/classic_scanner.h"
#include "engine/extract/css_scanner.h"
#include "engine/extract/html_scanner.h"
#include "engine/extract/link_value.h"

namespace vestrel {
namespace {

using Strings = std::vector<std::string>;
using namespace std::string_literals;

using Extract = void (*)(std::string_view, PageLinks&);

// The links `extract` finds in `text`, each as "line:column:value", read from
// a buffer of exactly the text's size so that AddressSanitizer stops a read
// past its end.
Strings PositionsOf(Extract extract, std::string_view text) {
  const auto bytes = std::make_unique<char[]>(text.size());
  text.copy(bytes.get(), text.size());
  PageLinks links;
  extract("\n\n<a href=\"earlier.html\">url(earlier.gif)", links);  // replaced
  extract(std::string_view(bytes.get(), text.size()), links);
  Strings found;
  for (const Link& link : links) {
    found.push_back(std::to_string(link.line) + ":" + std::to_string(link.column) + ":" +
                    std::string(links.ValueOf(link)));
  }
  return found;
}

struct ColumnCase {
  const char* what;
  std::string text;
  Strings links;  // "line:column:value"
  friend void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.what; }
};

auto CaseName = [](const auto& test) { return "Case" + std::to_string(test.index); };

// "注" in UTF-8 (3 bytes) and in Shift_JIS (2 bytes).
const std::string kUtf8Char = "\xE6\xB3\xA8";
const std::string kSjisChar = "\x92\x8D";

class ClassicColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ClassicColumnsTest, PointsAtTheValue) {
  EXPECT_EQ(PositionsOf(ExtractClassicLinks, GetParam().text), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(
    Classic, ClassicColumnsTest,
    ::testing::Values(
        ColumnCase{"at the page's start, unquoted", "<a href=a.html>", {"0:9:a.html"}},
        ColumnCase{"after the opening quote", "<a href=\"a.html\">", {"0:10:a.html"}},
        ColumnCase{"single quote", "<a href='a.html'>", {"0:10:a.html"}},
        ColumnCase{"after LF lines", "x\n\n  <img src=\"p.gif\">", {"2:13:p.gif"}},
        ColumnCase{"a tab counts one byte", "\t\t<a href=a.html>", {"0:11:a.html"}},
        ColumnCase{"CR LF: the line starts after the LF", "<p>\r\n<a href=a.html>", {"1:9:a.html"}},
        // The classic reading ends no line at a lone CR: the bytes after one
        // count on.
        ColumnCase{"lone CR ends no line", "<p>\r<a href=a.html>", {"0:13:a.html"}},
        ColumnCase{"an attribute later on the line",
                   "<body bgcolor=white background=\"bg.gif\">",
                   {"0:33:bg.gif"}},
        ColumnCase{"the second link of a line",
                   "<a href=a.html> <a href=b.html>",
                   {"0:9:a.html", "0:25:b.html"}},
        ColumnCase{"UTF-8 before the link counts its bytes",
                   kUtf8Char + kUtf8Char + "<a href=a.html>",
                   {"0:15:a.html"}},
        ColumnCase{"Shift_JIS before the link counts its bytes",
                   kSjisChar + "<a href=a.html>",
                   {"0:11:a.html"}},
        ColumnCase{"after an XMP block, lines counted at CR",
                   "<xmp>\r\r</xmp> <a href=b.html>",
                   {"2:16:b.html"}},
        // The line end right after a value is passed over and not counted:
        // the link keeps the line counted before it, and its column counts
        // on from that line's start, so that line start + column - 1 is its
        // byte.
        ColumnCase{"after a line end the scan passed over",
                   "<a href=a.html>\n<a href=b.html>",
                   {"0:9:a.html", "0:25:b.html"}},
        ColumnCase{"window.open", "  window.open('w.html')", {"0:16:w.html"}}),
    CaseName);

class HtmlColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(HtmlColumnsTest, PointsAtTheValue) {
  EXPECT_EQ(PositionsOf(ExtractHtmlLinks, GetParam().text), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(
    Full, HtmlColumnsTest,
    ::testing::Values(
        ColumnCase{"at the page's start, unquoted", "<a href=a.html>", {"0:9:a.html"}},
        ColumnCase{"after the opening quote", "<a href=\"a.html\">", {"0:10:a.html"}},
        ColumnCase{"a tab counts one byte", "\t<a\thref=\"a.html\">", {"0:11:a.html"}},
        ColumnCase{"after LF lines", "<p>\n\n  <img src=\"p.gif\">", {"2:13:p.gif"}},
        ColumnCase{"CR LF", "<p>\r\n<a href=a.html>", {"1:9:a.html"}},
        ColumnCase{"lone CR", "<p>\r<a href=a.html>", {"1:9:a.html"}},
        ColumnCase{"a CR LF just before the value", "<a href=\"\r\na.html\">", {"0:10:a.html"}},
        ColumnCase{
            "a value on a later line of its tag", "<a id=x\n   href=\"a.html\">", {"1:10:a.html"}},
        ColumnCase{"the second attribute", "<img alt=\"x\" src=\"p.gif\">", {"0:19:p.gif"}},
        ColumnCase{"a second link on the line",
                   "<a href=a.html></a> <a href=b.html>",
                   {"0:9:a.html", "0:29:b.html"}},
        ColumnCase{"srcset candidates",
                   "<img srcset=\"a.png 1x, b.png 2x\">",
                   {"0:14:a.png", "0:24:b.png"}},
        ColumnCase{"CSS url() in a style attribute",
                   "<p style=\"background: url('bg.gif')\">",
                   {"0:28:bg.gif"}},
        ColumnCase{"CSS in a style element, on its line",
                   "<style>\n  p { background: url(bg.gif) }\n</style>",
                   {"1:23:bg.gif"}},
        ColumnCase{"UTF-8 before the link counts its bytes",
                   "<p>" + kUtf8Char + "</p><a href=a.html>",
                   {"0:19:a.html"}},
        ColumnCase{"Shift_JIS before the link counts its bytes",
                   kSjisChar + kSjisChar + "\n" + kSjisChar + "<a href=a.html>",
                   {"1:11:a.html"}},
        // Long lines: the line end lies far behind, counted a block at a time.
        ColumnCase{"a line end far behind",
                   std::string(300, 'x') + "\n" + std::string(200, 'y') + "<a href=a.html>",
                   {"1:209:a.html"}},
        ColumnCase{"the last of many line ends",
                   std::string(100, '\n') + "\r\n" + std::string(70, ' ') + "<a href=a.html>",
                   {"101:79:a.html"}}),
    CaseName);

class CssColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(CssColumnsTest, PointsAtTheValue) {
  EXPECT_EQ(PositionsOf(ExtractCssLinks, GetParam().text), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, CssColumnsTest,
    ::testing::Values(ColumnCase{"url() at the start", "url(a.gif)", {"0:5:a.gif"}},
                      ColumnCase{
                          "quoted url(), after the quote", "url( \"a.gif\" )", {"0:7:a.gif"}},
                      ColumnCase{"@import", "@import 'a.css';", {"0:10:a.css"}},
                      ColumnCase{"CR LF and lone CR lines",
                                 "p {}\r\nq {}\rb { background: url(b.gif) }",
                                 {"2:21:b.gif"}},
                      ColumnCase{"after a tab", "\tb { background: url(b.gif) }", {"0:22:b.gif"}},
                      ColumnCase{"UTF-8 before it counts its bytes",
                                 "/* " + kUtf8Char + " */ b { background: url(b.gif) }",
                                 {"0:31:b.gif"}}),
    CaseName);

}  // namespace
}  // namespace vestrel
