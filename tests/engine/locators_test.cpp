/*
 * Checks the locators that find link attributes in a page, from single calls up to whole-page
 * extraction. Fixed cases pin which links come out of given markup, where the cursor stands and
 * which offset the scanner gets back. ReferenceScan then repeats the scan with plain searches, and
 * random pages go through both it and the fast code, first as whole scans, then locator by
 * locator. Both sides read values with ReadLinkValue, so these comparisons are about where values
 * are found, not how they are read.
 */
#include "engine/extract/locators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/extract/ascii.h"
#include "engine/extract/classic_scanner.h"
#include "scan_fixture.h"

namespace vestrel {
namespace {

using testing::ScanFixture;
using Links = std::vector<std::string>;

// The offset passed in is that of the space ending the tag name: 2 for "<a ", 20 for the "<abbr "
// that starts at 15. Getting the same offset back means that nothing was consumed.
TEST(DispatchTag, RunsTheLocatorOfTheWholeName) {
  ScanFixture f;
  f.SetPage("<a href=a.html><abbr href=b.html><ADDRESS href=c.html>");
  EXPECT_EQ(DispatchTag(f.scan(), "<A", 2), 15);      // read a.html, one past its ">"
  EXPECT_EQ(DispatchTag(f.scan(), "<ABBR", 20), 20);  // no locator knows it: nothing runs
  EXPECT_EQ(DispatchTag(f.scan(), "<ADDRESS", 41), 41);
  EXPECT_EQ(DispatchTag(f.scan(), "<a", 2), 2);  // the scanner uppercases; names match exactly
  EXPECT_EQ(f.Links(), Links{"0:a.html"});
}

// The count is of non-space bytes, not of bytes passed over: from offset 1 of "a  href=x" two
// spaces are skipped and bytes 3 to 7 taken, so the cursor ends at 8.
TEST(ReadNonSpaceChars, CollectsTheNextNonSpaceBytesUppercased) {
  struct Case {
    std::string page;
    int32_t start, count;
    std::string result;
    int32_t scanPos;
  };
  const Case cases[] = {
      {"a  href=x", 1, 5, "HREF=", 8},  // spaces before and among are passed over
      {"h r\te f", 0, 5, "HR\tEF", 7},  // TAB is an ordinary byte
      {"a\nb", 0, 3, "A\nB", 3},        // so is LF
      {"ab", 0, 5, "AB", 2},            // the window stops at the end of the text
      {"   ", 0, 2, "", 3},             // spaces to the end
      {"abc", 3, 4, "", 3},             // starting at the end
  };
  for (const Case& c : cases) {
    ScanFixture f;
    f.SetPage(c.page);
    EXPECT_EQ(ReadNonSpaceChars(f.scan(), c.start, c.count), c.result) << c.page;
    EXPECT_EQ(f.scan().pos, c.scanPos) << c.page;
  }
}

struct PageCase {
  const char* what;
  std::string page;
  Links links;
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.what; }
};

class LocatorTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(LocatorTest, FindsTheLinksOfThePage) {
  const PageCase& c = GetParam();
  ScanFixture f;
  f.SetPage(c.page);
  ExtractClassicLinks(f.page(), f.links);
  EXPECT_EQ(f.Links(), c.links) << c.what;
}

// The back-to-back AREA case depends on how the scan resumes: the locator returns the offset after
// ">" and the scan then steps one byte further, so a tag starting right there loses its "<" and is
// missed. A space between the tags is lost instead. With a space after "=", reading starts at that
// space, and a single space ends the value at once.
INSTANTIATE_TEST_SUITE_P(
    Tags, LocatorTest,
    ::testing::Values(
        // Window locators: the attribute must come first.
        PageCase{"A, quoted", "<a href=\"x.html\">", {"0:x.html"}},
        PageCase{"A, unquoted, upper case", "<A HREF=x.html>", {"0:x.html"}},
        PageCase{"A, apostrophes", "<a href='x.html'>", {"0:x.html"}},
        PageCase{"A, NAME first", "<a name=\"n\" href=\"x.html\">", {}},
        PageCase{"A, TARGET first", "<a target=_top href=x.html>", {}},
        PageCase{"A, two spaces before HREF", "<a  href=\"x.html\">", {"0:x.html"}},
        PageCase{"A, space before =", "<a href =\"x.html\">", {"0:x.html"}},
        PageCase{"A, space after =: empty value", "<a href= \"x.html\">", {"0:"}},
        PageCase{"IMG", "<img src=\"a.gif\">", {"0:a.gif"}},
        PageCase{"IMG, ALT first", "<img alt=\"\" src=\"a.gif\">", {}},
        PageCase{"FRAME", "<frame src=f.html>", {"0:f.html"}},
        PageCase{"FRAME, NAME first", "<frame name=x src=f.html>", {}},
        PageCase{"exec", "<!--#exec cgi=\"c.cgi\" -->", {"0:c.cgi"}},
        PageCase{"exec, upper case", "<!--#EXEC CGI=\"c.cgi\" -->", {"0:c.cgi"}},
        PageCase{"exec, CMD first", "<!--#exec cmd=\"ls\" cgi=\"c.cgi\" -->", {}},
        PageCase{"whole names only", "<abbr href=x.html><address href=y.html>", {}},
        // Line locators: anywhere later on the same line.
        PageCase{"INPUT, TYPE first", "<input type=\"image\" src=\"b.gif\">", {"0:b.gif"}},
        PageCase{"INPUT, SRC first", "<input src=\"b.gif\" TYPE=\"IMAGE\">", {"0:b.gif"}},
        PageCase{"INPUT, IMAGE unquoted", "<input type=image src=\"b.gif\">", {}},
        PageCase{"INPUT, not an image", "<input type=\"submit\" src=\"b.gif\">", {}},
        PageCase{"FORM, unquoted ACTION read whole", "<form action=test.cgi>", {"0:test.cgi"}},
        PageCase{"FORM, quoted", "<form method=post action=\"p.cgi\">", {"0:p.cgi"}},
        PageCase{"META refresh",
                 "<meta http-equiv=\"refresh\" content=\"0; URL=next.html\">",
                 {"0:next.html"}},
        PageCase{"META refresh, apostrophes", "<meta content=\"0;url='n.html'\">", {"0:n.html"}},
        PageCase{"BODY, BACKGROUND in a later tag",
                 "<body text=black><div background=\"bg.gif\">",
                 {"0:bg.gif"}},
        PageCase{
            "BODY, BACKGROUND on the next line", "<body text=black>\n<div background=b.gif>", {}},
        PageCase{"TABLE", "<table width=1 background='t.gif'>", {"0:t.gif"}},
        PageCase{"BODY without attributes", "<body>", {}},
        // Tag-end locator.
        PageCase{"AREA", "<area shape=rect href=\"a.html\">", {"0:a.html"}},
        PageCase{"AREA, NOHREF matches", "<area nohref=x.html>", {"0:x.html"}},
        PageCase{"AREA, HREF not in this tag", "<area shape=rect> href=a.html", {}},
        PageCase{
            "two AREA tags back to back", "<area href=a.html><area href=b.html>", {"0:a.html"}},
        PageCase{"two AREA tags apart",
                 "<area href=a.html> <area href=b.html>",
                 {"0:a.html", "0:b.html"}},
        PageCase{"AREA running to the end", "<area href=a.html", {"0:a.html"}},
        // window.open: from any W, over the rest of its line.
        PageCase{"window.open", "<a onclick=\"window.open('w.html')\">", {"0:w.html"}},
        PageCase{"W in text skips the tags before the call",
                 "Welcome <a href=\"skip.html\"> window.open(\"w.html\", \"n\")",
                 {"0:w.html"}},
        PageCase{"window.open on the next line only",
                 "Wow\n<a href=\"a.html\">\nWINDOW.OPEN(\"w.html\")",
                 {"1:a.html", "2:w.html"}},
        PageCase{"window.open as the last bytes", "window.open(", {"0:"}}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

// Window locators consume their window even without a match: in "<a name=x>" the five bytes of
// "name=" are read and 8 comes back. Line locators return the given offset, so the scan goes on as
// if they had not run. The AREA locator goes past its tag in both cases, and without a ">" returns
// the size plus one, here 12 for 11 bytes.
TEST(Locators, ReturnWhereTheScannerGoesOn) {
  struct Case {
    const char* what;
    std::string page;
    std::function<int32_t(ClassicScan&, int32_t)> locator;
    int32_t offset;
    int32_t result;
  };
  const Case cases[] = {
      {"A match: after the value", "<a href=x.html>", LocateAHref, 2, 15},
      {"A no match: after the window", "<a name=x>", LocateAHref, 2, 8},
      {"A window cut by the end", "<a hr", LocateAHref, 2, 5},
      {"SRC no match", "<img alt=x>", LocateSrc, 4, 9},
      {"FORM no match: the given offset", "<form method=post>", LocateFormAction, 5, 5},
      {"INPUT without TYPE=\"IMAGE\"", "<input src=a.gif>", LocateInputImageSrc, 6, 6},
      {"BODY match", "<body background=b.gif>", LocateBackground, 5, 23},
      {"META no match", "<meta charset=x>", LocateMetaUrl, 5, 5},
      {"window.open no match", "wide", LocateWindowOpen, 0, 0},
      {"window.open at the W", "window.open(w.html)", LocateWindowOpen, 0, 19},
      {"AREA: after the >", "<area alt=x>x", LocateAreaHref, 5, 12},
      {"AREA with a value: still after the >", "<area href=a.html>x", LocateAreaHref, 5, 18},
      {"AREA without >: past the end", "<area alt=x", LocateAreaHref, 5, 12},
  };
  for (const Case& c : cases) {
    ScanFixture f;
    f.SetPage(c.page);
    EXPECT_EQ(c.locator(f.scan(), c.offset), c.result) << c.what;
  }
}

// The scan as plainly as it can be written: each line locator uppercases the
// rest of its line and searches it, the AREA locator its tag, the XMP skip
// every byte. The fast locators must give exactly its results.
class ReferenceScan {
 public:
  explicit ReferenceScan(ClassicScan& scan) : scan_(scan) {}

  // Gathers a tag name from its "<" up to a space, ">" or line end; an empty name means that none
  // is open. The loop's own increment follows each assignment to at, so scanning goes on one byte
  // after the offset a locator returns.
  void Run() {
    scan_.line = 0;
    std::string name;
    for (int64_t at = 0; at < scan_.size; ++at) {
      const auto offset = static_cast<int32_t>(at);
      const char b = scan_.page[at];
      // Counts only the LFs this loop visits; those in a stretch a locator jumps over are not
      // added here.
      if (b == '\n') ++scan_.line;
      if (b == '\n' || b == '\r') {
        name.clear();
      } else if (b == ' ') {
        // Only a space dispatches a name, so "<body>" without attributes never reaches its
        // locator.
        if (!name.empty()) at = Dispatch(AsciiUpper(name), offset);
        name.clear();
      } else if (b == '<') {
        // Appends rather than starting afresh: "<<a " gives the name "<<A", which matches no
        // locator.
        name += b;
      } else if (b == '>') {
        if (AsciiUpper(name) == "<XMP") at = SkipXmp(offset);
        name.clear();
      } else if (b == 'W' || b == 'w') {
        // Tried at any W, inside tags too, and the W is not added to the name, so "<wa " is
        // dispatched as "<A".
        at = OnLine(offset, "WINDOW.OPEN(");
      } else if (!name.empty()) {
        name += b;
      }
    }
  }

  // Returns the offset unchanged, cursor untouched, unless both texts are on the rest of the line.
  // They may come in either order, so TYPE="IMAGE" can follow SRC=. The default empty alsoNeeded
  // is found at position 0 and never rejects.
  int32_t OnLine(int32_t offset, std::string_view attribute, std::string_view alsoNeeded = "") {
    const std::string rest = ToLineEnd(offset);
    const size_t at = rest.find(attribute);
    if (at == std::string::npos || rest.find(alsoNeeded) == std::string::npos) return offset;
    // The match position counts from offset: in "window.open(w.html)" at offset 0 it is 0 and the
    // text is 12 bytes long, so the value is read from 12.
    return ReadAt(offset + static_cast<int32_t>(at + attribute.size()));
  }

  // Searches for HREF= as a plain substring before the next ">", so NOHREF= matches too. The
  // result ignores the cursor: the scan resumes after the tag whether or not a value was read.
  int32_t Area(int32_t offset) {
    const std::string_view page = scan_.page;
    const size_t close = page.find('>', offset);
    const int64_t end = close == std::string_view::npos ? scan_.size : close;
    const size_t at = AsciiUpper(page.substr(offset, end - offset)).find("HREF=");
    if (at != std::string::npos) ReadAt(offset + static_cast<int32_t>(at) + 5);
    return static_cast<int32_t>(end + 1);
  }

  // Returns the offset of the P in the closing "</XMP", so that the scan goes on with the byte
  // after it. Lines inside the block are counted by CR, not by LF.
  int32_t SkipXmp(int32_t offset) {
    const std::string_view page = scan_.page;
    const int32_t line = scan_.line;
    for (int32_t i = offset; i < scan_.size; ++i) {
      if (page[i] == '\r') ++scan_.line;
      // The bound requires all four bytes after the "<" to exist; a page ending in "</xm" leaves
      // the block unclosed.
      if (page[i] == '<' && i + 4 < scan_.size && AsciiUpper(page.substr(i + 1, 4)) == "/XMP")
        return i + 4;
    }
    // The search has by now counted the CRs up to the end of the page. Without this reset an
    // unclosed block would shift the line numbers of the links after it.
    scan_.line = line;
    return offset;
  }

 private:
  /// The rest of the line from `start`, its LF left out, uppercased.
  std::string ToLineEnd(int32_t start) const {
    if (start >= scan_.size) return {};
    const std::string_view rest = scan_.page.substr(start);
    // Only LF ends a line; a lone CR stays in the searched text. On the last line find returns
    // npos and substr takes all that is left.
    return AsciiUpper(rest.substr(0, rest.find('\n')));
  }

  int32_t ReadAt(int32_t pos) {
    scan_.pos = pos;
    ReadLinkValue(scan_);
    return scan_.pos;
  }

  // Expects an uppercased name. The HREF, SRC and CGI window locators are called directly, so the
  // random pages compare them with themselves; the fixed cases above pin their results.
  int32_t Dispatch(const std::string& name, int32_t offset) {
    if (name == "<A") return LocateAHref(scan_, offset);
    if (name == "<AREA") return Area(offset);
    if (name == "<BODY" || name == "<TABLE") return OnLine(offset, "BACKGROUND=");
    if (name == "<IMG" || name == "<FRAME") return LocateSrc(scan_, offset);
    if (name == "<INPUT") return OnLine(offset, "SRC=", "TYPE=\"IMAGE\"");
    if (name == "<FORM") return OnLine(offset, "ACTION=");
    if (name == "<META") return OnLine(offset, "URL=");
    if (name == "<XMP") return SkipXmp(offset);
    if (name == "<!--#EXEC") return LocateExecCgi(scan_, offset);
    return offset;
  }

  ClassicScan& scan_;
};

// Pages made of the pieces the locators react to, in random order and case.
std::string RandomPage(std::mt19937& random, int maxPieces) {
  // Many pieces stop in the middle of a tag, so joining them makes broken names, unclosed blocks
  // and attributes in the wrong tag. In the two-byte piece the second byte, 0x57, is an ASCII W,
  // which a bytewise scan tries as the start of window.open.
  static const char* const kPieces[] = {"<a ",
                                        "<A  href=",
                                        "<area ",
                                        "href=",
                                        "NoHref=",
                                        ">",
                                        "\n",
                                        "\r\n",
                                        "\r",
                                        " ",
                                        "  ",
                                        "w",
                                        "W",
                                        "window.open(",
                                        "WINDOW.OPEN('",
                                        "<form ",
                                        "action=",
                                        "<input ",
                                        "type=\"image\"",
                                        "TYPE=\"IMAGE\"",
                                        "src=",
                                        "SRC='",
                                        "<img ",
                                        "<body ",
                                        "<table ",
                                        "background=",
                                        "<meta ",
                                        "url=",
                                        "<xmp>",
                                        "</XMP>",
                                        "</xmp",
                                        "x.html",
                                        "y.gif",
                                        "\"",
                                        "'",
                                        "?q",
                                        "http://e/h",
                                        "<!--#exec ",
                                        "cgi=",
                                        "\t",
                                        "a\\b",
                                        "\x83\x57",
                                        "#f",
                                        "<",
                                        "text "};
  // Both bounds of the distribution are inclusive, hence the - 1. The length may be 0, which gives
  // an empty page.
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
  std::uniform_int_distribution<int> length(0, maxPieces);
  std::string page;
  for (int n = length(random); n > 0; --n) page += kPieces[piece(random)];
  return page;
}

TEST(LineLocators, ScanGivesTheResultsOfThePlainSearch) {
  // The fixed seed repeats the same pages on each run, but only with the same standard library, as
  // the distributions may differ between libraries.
  std::mt19937 random(20240611);
  ScanFixture fast, plain;
  for (int i = 0; i < 2000; ++i) {
    const std::string page = RandomPage(random, 80);
    fast.SetPage(page);
    plain.SetPage(page);
    ExtractClassicLinks(fast.page(), fast.links);
    ReferenceScan(plain.scan()).Run();
    ASSERT_EQ(fast.Links(), plain.Links()) << page;
  }
}

// Each locator called at offsets in any order, as a test or a later caller
// might: the remembered occurrences must never give a stale answer.
TEST(LineLocators, AnyOrderOfOffsetsGivesThePlainResults) {
  using Locator = int32_t (*)(ClassicScan&, int32_t);
  using Plain = std::function<int32_t(ReferenceScan&, int32_t)>;
  const std::pair<Locator, Plain> pairs[] = {
      {LocateFormAction, [](ReferenceScan& r, int32_t o) { return r.OnLine(o, "ACTION="); }},
      {LocateInputImageSrc,
       [](ReferenceScan& r, int32_t o) { return r.OnLine(o, "SRC=", "TYPE=\"IMAGE\""); }},
      {LocateBackground, [](ReferenceScan& r, int32_t o) { return r.OnLine(o, "BACKGROUND="); }},
      {LocateMetaUrl, [](ReferenceScan& r, int32_t o) { return r.OnLine(o, "URL="); }},
      {LocateWindowOpen, [](ReferenceScan& r, int32_t o) { return r.OnLine(o, "WINDOW.OPEN("); }},
      {LocateAreaHref, [](ReferenceScan& r, int32_t o) { return r.Area(o); }},
      {SkipXmpBlock, [](ReferenceScan& r, int32_t o) { return r.SkipXmp(o); }},
  };
  std::mt19937 random(7);
  ScanFixture f, p;
  for (int i = 0; i < 200; ++i) {
    const std::string page = RandomPage(random, 30);
    std::vector<int32_t> offsets(page.size());
    for (size_t k = 0; k < offsets.size(); ++k) offsets[k] = static_cast<int32_t>(k);
    // Even rounds take the offsets upwards, as a scan does. Odd rounds jump back and forth, so an
    // occurrence remembered for a late offset is followed by a question about an earlier one.
    if (i % 2 == 1) std::shuffle(offsets.begin(), offsets.end(), random);
    f.SetPage(page);
    p.SetPage(page);
    ReferenceScan reference(p.scan());
    // All locators share the page and its remembered occurrences.
    for (const auto& [fast, plain] : pairs) {
      for (int32_t offset : offsets) {
        ASSERT_EQ(fast(f.scan(), offset), plain(reference, offset)) << page << " @" << offset;
        // A call that finds nothing must leave the cursor where the call before it did, so a stray
        // move shows here even when the returned offsets agree.
        ASSERT_EQ(f.scan().pos, p.scan().pos) << page << " @" << offset;
        // SkipXmp adds the CRs it passes on each successful call and this loop never resets the
        // count, so a difference would carry over to later calls.
        ASSERT_EQ(f.scan().line, p.scan().line) << page << " @" << offset;
      }
    }
    ASSERT_EQ(f.Links(), p.Links()) << page;
  }
}

}  // namespace
}  // namespace vestrel
