#include "ui/print_layout.h"

#include <algorithm>

namespace vestrel {

namespace {

constexpr int kRightMarginAndIndent = 150;
constexpr std::string_view kTabSpaces = "        ";

/// The page being filled and its next row.
class PageWriter {
 public:
  explicit PageWriter(int rowsPerPage) : rowsPerPage_(rowsPerPage) { pages_.emplace_back(); }

  /// Starts a new page when the current one is full.
  void BreakIfFull() {
    if (static_cast<int>(pages_.back().size()) >= rowsPerPage_) pages_.emplace_back();
  }
  void Row(std::string_view text) { pages_.back().emplace_back(text); }

  std::vector<PrintPage> Take() { return std::move(pages_); }

 private:
  int rowsPerPage_;
  std::vector<PrintPage> pages_;
};

}  // namespace

int CharsPerLine(int printableWidth, int widthOfA) {
  if (widthOfA <= 0) return 0;
  const int chars = (printableWidth - kRightMarginAndIndent) / widthOfA;
  return chars % 2 == 0 ? chars : chars - 1;
}

int RowsPerPage(int printableHeight, int lineHeight) {
  return lineHeight > 0 ? printableHeight / lineHeight : 0;
}

std::string ExpandTabs(std::string_view line) {
  std::string s(line);
  // The length is read anew each step, so the walk goes over the inserted
  // spaces; the last byte is never examined.
  for (size_t k = 0; k + 1 < s.size(); ++k) {
    if (s[k] == '\t') s.replace(k, 1, kTabSpaces);
  }
  return s;
}

std::vector<PrintPage> LayoutPrintPages(const std::vector<std::string>& lines, int charsPerLine,
                                        int rowsPerPage) {
  const size_t chars = static_cast<size_t>(std::max(charsPerLine, 2));
  PageWriter writer(std::max(rowsPerPage, 1));
  for (const std::string& line : lines) {
    writer.BreakIfFull();
    const std::string s = ExpandTabs(line);
    std::string_view rest = s;
    while (rest.size() > chars) {
      writer.Row(rest.substr(0, chars));
      rest.remove_prefix(chars);
      writer.BreakIfFull();
    }
    writer.Row(rest);
  }
  return writer.Take();
}

}  // namespace vestrel
