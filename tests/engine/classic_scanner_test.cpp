/*
 * Checks which links ExtractClassicLinks reports for a page and on which line, counted from 0.
 * Each ScanCase page is scanned into a fixture that already holds another page's links, and the
 * result is compared as text. The rows fix the scanner's own rules for tag names, line ends and
 * XMP blocks, which differ from those of an HTML parser. SkipXmpBlock is also called directly, to
 * see the offset it returns and its effect on the scan's line count.
 */
#include "engine/extract/classic_scanner.h"

#include <gtest/gtest.h>

#include "engine/extract/locators.h"
#include "scan_fixture.h"

namespace vestrel {
namespace {

using testing::ScanFixture;
using Links = std::vector<std::string>;
using namespace std::string_literals;

struct ScanCase {
  const char* what;
  std::string page;
  Links links;  // "line:target" as the resolver saw them
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }
};

class ExtractLinksTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ExtractLinksTest, FindsTheLinksOnTheirLines) {
  const ScanCase& c = GetParam();
  ScanFixture f;
  // The links of an earlier page, many lines down, are replaced.
  ExtractClassicLinks("\n\n\n<a href=earlier.html> window.open('w.html')", f.links);
  // Without two old links in place, one from the anchor and one from window.open, the comparison
  // below couldn't show that they are replaced.
  ASSERT_EQ(f.links.size(), 2u);
  f.SetPage(c.page);
  ExtractClassicLinks(f.page(), f.links);
  EXPECT_EQ(f.Links(), c.links) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ExtractLinksTest,
    ::testing::Values(
        ScanCase{"empty page", "", {}},
        // Which names are dispatched.
        ScanCase{"lower-case tag", "<a href=x.html>", {"0:x.html"}},
        ScanCase{"name ended by TAB is not", "<img\tsrc=a.gif>", {}},
        ScanCase{"name ended by a line end is not", "<img\nsrc=a.gif>", {}},
        ScanCase{"name ended by > is not", "<body><a href=x.html>", {"0:x.html"}},
        ScanCase{"every < joins the name", "<A<B href=x.html>", {}},
        ScanCase{"closing tag dropped at >", "</A> <a href=x.html>", {"0:x.html"}},
        ScanCase{"W is never part of a name", "<aw href=x.html>", {"0:x.html"}},
        ScanCase{"a long name matches no entry", "<!--#EXECUTABLE_AND_MORE cgi=x.cgi>", {}},
        ScanCase{"a long name is no XMP", "<xmpxmpxmpxmpxmpxmp><a href=x.html>", {"0:x.html"}},
        ScanCase{"tags inside comments count", "<!-- <a href=c.html> -->", {"0:c.html"}},
        // Line counting.
        ScanCase{"LF lines", "\n\n<a href=\"a.html\">\n", {"2:a.html"}},
        ScanCase{"the byte after the byte that ended a value is passed over",
                 "<a href=a.html>\n<a href=b.html>",
                 {"0:a.html", "0:b.html"}},
        ScanCase{"CR-only lines count nothing", "\r\r<a href=a.html>", {"0:a.html"}},
        ScanCase{"CR LF lines", "\r\n\r\n<a href=a.html>", {"2:a.html"}},
        ScanCase{"an LF inside a value is not counted",
                 "<a href=\"x\ny.html\">\n<a href=b.html>",
                 {"0:x\\x0Ay.html", "1:b.html"}},
        ScanCase{"AREA over two lines takes its line end",
                 "<area shape=rect\n href=a.html> \n<a href=b.html>",
                 {"0:a.html", "1:b.html"}},
        // XMP blocks.
        ScanCase{"XMP, upper case", "<XMP><a href=a.html></XMP><a href=b.html>", {"0:b.html"}},
        ScanCase{"xmp, lower case", "<xmp><a href=a.html></xmp><a href=b.html>", {"0:b.html"}},
        ScanCase{
            "XMP with attributes", "<xmp id=x><a href=a.html></Xmp><a href=b.html>", {"0:b.html"}},
        ScanCase{"XMP, CR LF lines counted as if scanned",
                 "<xmp>\r\n<a href=a.html>\r\n</xmp>\r\n<a href=b.html>",
                 {"3:b.html"}},
        ScanCase{"XMP, LF lines inside are not counted",
                 "<xmp>\n\n</xmp>\n<a href=b.html>",
                 {"1:b.html"}},
        ScanCase{"XMP unclosed: scanned as if absent",
                 "<xmp>\r\n<a href=a.html>\r\n<a href=b.html>",
                 {"1:a.html", "2:b.html"}},
        ScanCase{"XMP closed by the last five bytes", "<xmp>\r<a href=a.html></xmp", {}},
        ScanCase{"< among the last four bytes does not close XMP",
                 "<xmp><a href=a.html></XM",
                 {"0:a.html"}},
        // Untrusted bytes.
        ScanCase{"< as the last byte", "<a href=x.html><", {"0:x.html"}},
        ScanCase{"quote as the last byte", "<a href=\"", {"0:"}},
        ScanCase{"NUL bytes", "\0<a href=x.html>\0<a\0 href=y.html>"s, {"0:x.html"}},
        ScanCase{"W as the second byte of a Shift-JIS character",
                 "\x83\x57 <a href=a.html> window.open('w.html')",
                 {"0:w.html"}}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST(SkipXmpBlock, ReturnsTheClosingTagsLastByte) {
  ScanFixture f;
  f.SetPage("<xmp>a\rb</xMp>");
  f.scan().line = 5;
  // Offset 4 is the > of the opening tag. The closing tag starts at 8, and 12 is its p, not the >
  // at 13. The CR at 6 raises the line from 5 to 6.
  EXPECT_EQ(SkipXmpBlock(f.scan(), 4), 12);
  EXPECT_EQ(f.scan().line, 6);
}

TEST(SkipXmpBlock, WithoutClosingTagLeavesOffsetAndLineAlone) {
  ScanFixture f;
  f.SetPage("<xmp>\r\r</xm");
  f.scan().line = 5;
  // A closing tag needs five bytes, and only four are left here. The two CRs passed during the
  // search must not stay in the count, because the scan goes on from offset 4 over the same text.
  EXPECT_EQ(SkipXmpBlock(f.scan(), 4), 4);
  EXPECT_EQ(f.scan().line, 5);
}

}  // namespace
}  // namespace vestrel
