// The print layout on arbitrary report lines and arbitrary bytes per row and
// rows per page. The input's first four bytes are the two counts (16-bit,
// little-endian, signed); the rest are the lines, split at LF bytes. Every
// byte of the expanded lines must be printed once, in order, within the rows
// and pages asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "ui/print_layout.h"

namespace {

int16_t ReadInt16(const uint8_t* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
    lines.emplace_back(text.substr(0, lf));
    text.remove_prefix(lf + 1);
  }
  lines.emplace_back(text);
  return lines;
}

/// The printed rows joined, and the expanded lines joined, must be the same
/// bytes; each row and each page within its bounds.
void CheckLayout(const std::vector<std::string>& lines,
                 const std::vector<vestrel::PrintPage>& pages, int chars, int rows) {
  FUZZ_CHECK(!pages.empty());
  const size_t rowLimit = static_cast<size_t>(std::max(chars, 2));
  const size_t pageLimit = static_cast<size_t>(std::max(rows, 1));
  std::string printed;
  size_t rowCount = 0;
  for (const vestrel::PrintPage& page : pages) {
    FUZZ_CHECK(page.size() <= pageLimit);
    for (const std::string& row : page) {
      FUZZ_CHECK(row.size() <= rowLimit);
      printed += row;
    }
    rowCount += page.size();
  }
  std::string expected;
  size_t expectedRows = 0;
  for (const std::string& line : lines) {
    const std::string expanded = vestrel::ExpandTabs(line);
    expected += expanded;
    expectedRows += expanded.empty() ? 1 : (expanded.size() + rowLimit - 1) / rowLimit;
  }
  FUZZ_CHECK(printed == expected);
  FUZZ_CHECK(rowCount == expectedRows);
  // Pages are full except the last: no page is started before it is needed.
  for (size_t i = 0; i + 1 < pages.size(); ++i) FUZZ_CHECK(pages[i].size() == pageLimit);
}

/// Tabs other than a final one become eight spaces each.
void CheckTabs(const std::string& line) {
  const std::string expanded = vestrel::ExpandTabs(line);
  const size_t tabs = line.empty() ? 0 : std::count(line.begin(), line.end() - 1, '\t');
  FUZZ_CHECK(expanded.size() == line.size() + 7 * tabs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int chars = ReadInt16(data);
  const int rows = ReadInt16(data + 2);
  const std::vector<std::string> lines =
      SplitLines(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
  for (const std::string& line : lines) CheckTabs(line);
  CheckLayout(lines, vestrel::LayoutPrintPages(lines, chars, rows), chars, rows);

  // The device values of a page and a font: never negative.
  const int width = chars & 0x7fff;
  const int widthOfA = rows & 0xff;
  const int perLine = vestrel::CharsPerLine(width, widthOfA);
  FUZZ_CHECK(perLine % 2 == 0);
  FUZZ_CHECK(widthOfA <= 0 || perLine * widthOfA <= width - 150 || perLine <= 0);
  FUZZ_CHECK(vestrel::RowsPerPage(width, widthOfA) >= 0);
  return 0;
}
