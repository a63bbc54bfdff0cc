// How the report is laid out on printed pages: tabs expanded, lines cut by a
// count of bytes, pages broken when their rows are used up. Pure and free of
// Qt, so that the layout can be tested and fuzzed on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

/// The rows of one printed page; row j is drawn at y = j * line height.
/// An empty row takes its place but draws nothing.
using PrintPage = std::vector<std::string>;

/// Bytes per row: (printable width - 150) / width of "a", truncated and made
/// even. 0 when the width of "a" is not positive.
int CharsPerLine(int printableWidth, int widthOfA);

/// Rows per page: printable height / line height, truncated. 0 when the line
/// height is not positive.
int RowsPerPage(int printableHeight, int lineHeight);

/// Replaces every tab but a final one by eight spaces, whatever its column.
std::string ExpandTabs(std::string_view line);

/// Lays the report lines (Shift-JIS bytes) out on pages of `rowsPerPage` rows
/// of at most `charsPerLine` bytes. Always at least one page: a print job
/// opens with one. Fewer than 2 bytes per row count as 2, fewer than 1 row
/// per page as 1, so that every line makes progress.
std::vector<PrintPage> LayoutPrintPages(const std::vector<std::string>& lines, int charsPerLine,
                                        int rowsPerPage);

}  // namespace vestrel
