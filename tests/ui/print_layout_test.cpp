/*
 * Checks the arithmetic that turns report lines into printed pages, with no printer or painter
 * involved. Page and font measurements give the bytes per row and the rows per page; the layout
 * then expands tabs, cuts each line into rows and collects the rows into pages. Lengths are bytes
 * throughout, not characters.
 */
#include "ui/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestrel {
namespace {

// Reduces a page to the byte length of each row, so that a test can state where the cuts fall
// without spelling out the text.
std::vector<size_t> RowLengths(const PrintPage& page) {
  std::vector<size_t> lengths;
  for (const std::string& row : page) lengths.push_back(row.size());
  return lengths;
}

// The byte count is kept even: 50 units more width raise 93 to 94, which moves the result from 92
// to 94. Rows are whole ones, so 6699 / 100 still gives 66, and a zero font measurement gives 0
// instead of a division by zero.
TEST(PrintMetricsTest, BytesPerRowAndRowsPerPage) {
  struct Case {
    int width, widthOfA, expected;
  } cases[] = {
      {4800, 50, 92},  // 600 dpi page: 93 made even
      {4850, 50, 94},  // 94 stays
      {150 + 100, 50, 2},
      {4800, 0, 0},  // no width of "a": nothing fits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsPerLine(c.width, c.widthOfA), c.expected) << c.width << " / " << c.widthOfA;
  }
  EXPECT_EQ(RowsPerPage(6600, 100), 66);
  EXPECT_EQ(RowsPerPage(6699, 100), 66);
  EXPECT_EQ(RowsPerPage(6600, 0), 0);
}

// A tab does not advance to a tab stop: after "a" it still adds eight spaces, where a stop at
// column 8 would need seven.
TEST(PrintLayoutTest, TabsBecomeEightSpacesWhateverTheirColumn) {
  struct Case {
    std::string line, expected;
  } cases[] = {
      {"a\tb", "a        b"},
      {"\t\tx", std::string(16, ' ') + "x"},
      {"abc\t", "abc\t"},  // a final tab is not examined
      {"\t", "\t"},
      {"x\t\t", "x" + std::string(8, ' ') + "\t"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTabs(c.line), c.expected) << c.line;
}

TEST(PrintLayoutTest, WorkedExampleCutsA200ByteLineInto92_92_16) {
  const auto pages =
      LayoutPrintPages({std::string(200, 'x')}, CharsPerLine(4800, 50), RowsPerPage(6600, 100));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(RowLengths(pages[0]), (std::vector<size_t>{92, 92, 16}));
}

TEST(PrintLayoutTest, LinesAtAndAroundTheRowLength) {
  struct Case {
    size_t length;
    std::vector<size_t> rows;
  } cases[] = {
      {92, {92}}, {93, {92, 1}}, {184, {92, 92}}, {185, {92, 92, 1}}, {0, {0}},
  };
  // A line that exactly fills its rows must not leave an empty row behind: 184 gives two rows of
  // 92, and 185 adds a third with one byte.
  for (const Case& c : cases) {
    const auto pages = LayoutPrintPages({std::string(c.length, 'x')}, 92, 66);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(RowLengths(pages[0]), c.rows) << c.length;
  }
}

TEST(PrintLayoutTest, CutCountsBytesEvenInsideADoubleByteCharacter) {
  // "a" then two-byte characters: the cut after 4 bytes splits the second one.
  const std::string line = "a\x82\xa0\x82\xa2\x82\xa4";
  const auto pages = LayoutPrintPages({line}, 4, 10);
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_EQ(pages[0][0], "a\x82\xa0\x82");
  EXPECT_EQ(pages[0][1], "\xa2\x82\xa4");
}

// Tabs are expanded before the cut: 4 + 8 + 1 = 13 bytes make rows of 6, 6 and 1.
TEST(PrintLayoutTest, ExpandedTabCanPushALineOverTheRow) {
  const auto pages = LayoutPrintPages({"abcd\tz"}, 6, 10);
  ASSERT_EQ(pages[0].size(), 3u);
  EXPECT_EQ(pages[0][0], "abcd  ");
  EXPECT_EQ(pages[0][1], "      ");
  EXPECT_EQ(pages[0][2], "z");
}

TEST(PrintLayoutTest, PagesBreakBetweenLinesAndInsideWrappedLines) {
  const int rows = 3;
  {
    const std::vector<std::string> lines(rows, "x");
    const auto pages = LayoutPrintPages(lines, 10, rows);
    EXPECT_EQ(pages.size(), 1u) << "L lines fill one page and start no other";
  }
  {
    const std::vector<std::string> lines(rows + 1, "x");
    const auto pages = LayoutPrintPages(lines, 10, rows);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1], (PrintPage{"x"})) << "line L + 1 at the top of page 2";
  }
  {
    // The third line wraps while on the last row: its rest goes to row 0 of page 2.
    const auto pages = LayoutPrintPages({"a", "b", std::string(25, 'c')}, 10, rows);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(RowLengths(pages[0]), (std::vector<size_t>{1, 1, 10}));
    EXPECT_EQ(RowLengths(pages[1]), (std::vector<size_t>{10, 5}));
  }
}

TEST(PrintLayoutTest, EmptyReportGivesOneEmptyPageAndEmptyLinesTakeARow) {
  // One page without rows differs from no pages at all, so an empty report still yields a page to
  // print.
  EXPECT_EQ(LayoutPrintPages({}, 92, 66), (std::vector<PrintPage>{{}}));
  EXPECT_EQ(LayoutPrintPages({"", "a", ""}, 92, 66), (std::vector<PrintPage>{{"", "a", ""}}));
}

TEST(PrintLayoutTest, DegenerateMetricsStillEndTheJob) {
  // Nothing fits: rows of 2 bytes, one row a page.
  const auto pages = LayoutPrintPages({"abcde"}, 0, 0);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], (PrintPage{"ab"}));
  EXPECT_EQ(pages[2], (PrintPage{"e"}));
}

}  // namespace
}  // namespace vestrel
