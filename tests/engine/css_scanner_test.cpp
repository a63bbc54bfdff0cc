/*
 * Checks the references that the CSS scanner finds in url() and @import, through two entry points.
 * ReferencesOf runs ExtractCssLinks on a copy of the sheet and returns line and value of each link
 * as text, which the CssCase tables compare. The last test drives CssReferences directly and looks
 * at byte offsets. Long runs of openers check that unfinished constructs don't make the scan start
 * over.
 */
#include "engine/extract/css_scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/link_value.h"

namespace vestrel {
namespace {

using Strings = std::vector<std::string>;
using namespace std::string_literals;

// The references of `css` as "line:value", read from a buffer of exactly its
// size so that AddressSanitizer stops a read past its last byte.
Strings ReferencesOf(std::string_view css) {
  // A string literal has a NUL behind it that could hide a read too far, whereas this heap block
  // ends with the sheet. An empty sheet gets a block of length zero.
  const auto bytes = std::make_unique<char[]>(css.size());
  css.copy(bytes.get(), css.size());
  PageLinks links;
  ExtractCssLinks("url(earlier.gif)", links);  // replaced
  ExtractCssLinks(std::string_view(bytes.get(), css.size()), links);
  Strings found;
  for (const Link& link : links) {
    found.push_back(std::to_string(link.line) + ":" + std::string(links.ValueOf(link)));
  }
  return found;
}

struct CssCase {
  const char* what;
  std::string css;
  Strings references;  // "line:value"
  friend void PrintTo(const CssCase& c, std::ostream* os) { *os << c.what; }
};

class CssLinksTest : public ::testing::TestWithParam<CssCase> {};

TEST_P(CssLinksTest, FindsTheReferencesOnTheirLines) {
  const CssCase& c = GetParam();
  EXPECT_EQ(ReferencesOf(c.css), c.references) << c.what;
}

// gtest allows no spaces in test names, and the labels have them, so the row's index names the
// case. The instantiation's prefix keeps Case0 of one table apart from Case0 of another.
auto CaseName = [](const auto& test) { return "Case" + std::to_string(test.index); };

INSTANTIATE_TEST_SUITE_P(
    Url, CssLinksTest,
    ::testing::Values(
        CssCase{"empty sheet", "", {}},
        CssCase{"unquoted", "a{background:url(a.png)}", {"0:a.png"}},
        CssCase{"white space inside", "a{background:url(  a.png\t)}", {"0:a.png"}},
        CssCase{"double-quoted", "a{background:url(\"a b.png\")}", {"0:a b.png"}},
        CssCase{"single-quoted, spaced", "a{background:url( ' a.png ' )}", {"0:a.png"}},
        CssCase{"any letter case", "a{background:URL(a.png) Url(b.png)}", {"0:a.png", "0:b.png"}},
        CssCase{"empty", "a{background:url()} b{background:url(\"\")}", {"0:", "0:"}},
        CssCase{
            "several in one value", "a{background:url(a.png),url(b.png)}", {"0:a.png", "0:b.png"}},
        CssCase{"other functions are not url", "a{b:myurl(a.png) c:-url(b.png) d:src(c.png)}", {}},
        CssCase{"escaped ) stays in an unquoted URL", "a{b:url(a\\).png)}", {"0:a\\).png"}},
        CssCase{"escaped quote stays in a string", "a{b:url(\"a\\\".png\")}", {"0:a\\\".png"}},
        CssCase{"an escaped url is not recognised", "a{b:\\75 rl(a.png)}", {}},
        CssCase{"an escaped line end spoils an unquoted URL",
                "a{b:url(a\\\n.png) c:url(c.png)}",
                {"1:c.png"}},
        CssCase{"white space inside an unquoted URL spoils it",
                "a{b:url(a b.png) c:url(c.png)}",
                {"0:c.png"}},
        CssCase{"a quote inside an unquoted URL spoils it",
                "a{b:url(a\"b.png) c:url(c.png)}",
                {"0:c.png"}},
        // A URL's value as a browser's URL parser takes it.
        CssCase{"a tab inside a string is removed, controls at its ends stripped",
                "a{b:url(\"\x01z\tb.png\x1f\")} c{d:url('z\x1b[2K.png\x07')}",
                {"0:zb.png", "0:z\x1b[2K.png"}},
        CssCase{"a line end inside a string spoils it",
                "a{b:url(\"a\nb.png)}\nc{d:url(c.png)}",
                {"2:c.png"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Import, CssLinksTest,
    ::testing::Values(
        CssCase{"double-quoted string", "@import \"a.css\";", {"0:a.css"}},
        CssCase{"single-quoted string with media", "@import 'a.css' screen;", {"0:a.css"}},
        CssCase{"no space before the string", "@import\"a.css\";", {"0:a.css"}},
        CssCase{"any letter case", "@IMPORT \"a.css\"; @Import 'b.css';", {"0:a.css", "0:b.css"}},
        CssCase{"url form",
                "@import url(a.css); @import url( \"b.css\" ) print;",
                {"0:a.css", "0:b.css"}},
        CssCase{"a comment before the string", "@import /* x */ \"a.css\";", {"0:a.css"}},
        CssCase{"a longer name is another rule", "@imports \"a.css\"; @import-x 'b.css';", {}},
        CssCase{"other at-rules",
                "@charset \"utf-8\"; @media print { a { b: url(p.png) } }",
                {"0:p.png"}},
        CssCase{"@import on its line", "a{}\n\n@import\n  \"a.css\";", {"3:a.css"}}),
    CaseName);

// Comments hide references except within an unquoted URL. In the last row the comment's bytes
// already belong to the URL, so they end up in the value.
INSTANTIATE_TEST_SUITE_P(
    CommentsAndStrings, CssLinksTest,
    ::testing::Values(
        CssCase{"a comment hides references", "/* url(a.png) @import 'b.css'; */ c{}", {}},
        CssCase{"references around comments",
                "a{b:url(a.png)/**/;c:url(b.png)}",
                {"0:a.png", "0:b.png"}},
        CssCase{"a comment does not nest", "/* /* */ a{b:url(a.png)} /* */", {"0:a.png"}},
        CssCase{"an unterminated comment runs to the end",
                "a{b:url(a.png)} /* url(b.png)",
                {"0:a.png"}},
        CssCase{"a string hides references", "a{content:\"url(a.png)\"} b{c:'@import \"x\"'}", {}},
        CssCase{"an escaped quote does not end the string", "a{content:\"\\\" url(a.png)\"}", {}},
        CssCase{"a comment opener inside a string is text",
                "a{content:\"/*\"; b:url(a.png)}",
                {"0:a.png"}},
        CssCase{"url inside a comment inside url( is the URL",
                "a{b:url(/*x*/a.png)}",
                {"0:/*x*/a.png"}}),
    CaseName);

// CR LF is one line end, and so is a lone CR. The last row adds two from the comment, an escaped
// one inside the string and one after the brace, which makes 4.
INSTANTIATE_TEST_SUITE_P(
    Lines, CssLinksTest,
    ::testing::Values(
        CssCase{"LF", "a{}\n\nb{c:url(a.png)}", {"2:a.png"}},
        CssCase{"CR LF", "a{}\r\n\r\nb{c:url(a.png)}", {"2:a.png"}},
        CssCase{"lone CR", "a{}\r\rb{c:url(a.png)}", {"2:a.png"}},
        CssCase{"the line of the URL's first byte", "a{b:url(\n\n  \"a.png\")}", {"2:a.png"}},
        CssCase{"comments and strings over lines count",
                "/*\n\n*/a{content:\"x\\\ny\"}\nb{c:url(a.png)}",
                {"4:a.png"}}),
    CaseName);

// The end of the text closes an open string or URL, so what was read so far is reported, even when
// it is empty; a URL already spoilt stays unreported. A final backslash has nothing to escape, and
// the exact-size buffer exposes a look at the byte behind it.
INSTANTIATE_TEST_SUITE_P(
    HostileEnds, CssLinksTest,
    ::testing::Values(
        CssCase{"unterminated quoted url", "a{b:url(\"a.png", {"0:a.png"}},
        CssCase{"unterminated unquoted url", "a{b:url(a.png", {"0:a.png"}},
        CssCase{"url( as the last bytes", "a{b:url(", {"0:"}},
        CssCase{"url( and white space at the end", "a{b:url(  \n", {"1:"}},
        CssCase{"unterminated @import string", "@import \"a.css", {"0:a.css"}},
        CssCase{"@import at the end", "@import", {}},
        CssCase{"@import and white space at the end", "@import  ", {}},
        CssCase{"backslash as the last byte", "a{b:url(a\\", {"0:a\\"}},
        CssCase{"backslash as the last byte of a string", "a{b:url(\"a\\", {"0:a\\"}},
        CssCase{"backslash as the last byte of a spoilt url", "a{b:url(a b\\", {}},
        CssCase{"/ as the last byte", "a{b:url(a.png)}/", {"0:a.png"}},
        CssCase{"NUL bytes", "a{b:url(a\0.png)}\0url(b.png)"s, {"0:a\0.png"s, "0:b.png"}}),
    CaseName);

TEST(ExtractCssLinks, RunsOfOpenersEnd) {
  // Each of these would make a naive reader search the rest of the text again.
  std::string nested;
  // The second ( spoils the first unquoted URL, and with no ) to end it the rest is passed over in
  // one go.
  for (int i = 0; i < 200000; ++i) nested += "url(";
  EXPECT_EQ(ReferencesOf(nested), Strings{});
  std::string imports;
  for (int i = 0; i < 200000; ++i) imports += "@import ";
  EXPECT_EQ(ReferencesOf(imports), Strings{});
  std::string comments;
  // The opener of one copy is closed by the star and slash of the next, so two copies make one
  // comment and nothing is left open at the end.
  for (int i = 0; i < 200000; ++i) comments += "/*/";
  EXPECT_EQ(ReferencesOf(comments), Strings{});
  std::string quotes;
  for (int i = 0; i < 200000; ++i) quotes += "url(\"";
  // Copies pair up: the quote of the second closes the string of the first, whose value is url(,
  // and the third starts anew. 200,000 copies make 100,000 references.
  EXPECT_EQ(ReferencesOf(quotes).size(), 100000u);  // each string ends at the next url("
}

TEST(CssReferences, OffsetsPointAtTheUrlInTheText) {
  const std::string_view css = "a{b:url( 'x.png' )}\n@import \"y.css\";c{d:url(z.gif)}";
  CssReferences references(css);
  CssReference reference;
  std::vector<size_t> offsets;
  while (references.Next(reference)) {
    EXPECT_EQ(css.substr(reference.offset, reference.url.size()), reference.url);
    offsets.push_back(reference.offset);
  }
  // An offset is that of the URL's first byte, behind blanks and quote: url( ends at 7, the blank
  // is 8, the quote 9 and x is 10.
  EXPECT_EQ(offsets, (std::vector<size_t>{10, 29, 44}));
  // Asking again after the end must give false once more, not restart or run past the text.
  EXPECT_FALSE(references.Next(reference));
}

}  // namespace
}  // namespace vestrel
