/*
 * Prints a report as one job: its lines become Shift-JIS bytes, the layout cuts them into pages by
 * byte count, and each row is decoded again as it is drawn. The font must be set on a painter
 * already open on the printer, since row length and page height are measured from both.
 */
#include "ui/report_printing.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

#include "ui/japanese.h"
#include "ui/print_layout.h"
#include "ui/report_text.h"
#include "ui/report_view.h"

namespace vestrel {

namespace {

constexpr int kPrintPointSize = 12;
constexpr int kRowLeft = 100;

// Lines still waiting in the view's queue are counted and read too, so the report needs no flush
// first.
std::vector<std::string> ReportLinesInShiftJis(const ReportView& report) {
  std::vector<std::string> lines;
  const int count = report.Count();
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(EncodeShiftJis(report.LineText(i)));
  return lines;
}

/// Draws `text` with the top-left of its first character cell at (x, y).
void TextOut(QPainter& painter, int x, int y, std::string_view text) {
  // drawText takes a baseline, not a top: with y = 0 and an ascent of 40, the text is drawn at 40.
  painter.drawText(x, y + painter.fontMetrics().ascent(), DecodeShiftJis(text));
}

}  // namespace

PrintMetrics BeginPrintFont(QPainter& painter) {
  painter.setFont(QFont(kPrintFace, kPrintPointSize));
  const QPaintDevice& device = *painter.device();
  PrintMetrics metrics{};
  metrics.charsPerLine =
      CharsPerLine(device.width(), painter.fontMetrics().horizontalAdvance(QLatin1Char('a')));
  metrics.lineHeight = painter.fontInfo().pixelSize();
  metrics.rowsPerPage = RowsPerPage(device.height(), metrics.lineHeight);
  return metrics;
}

void PrintReport(const ReportView& report, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("印刷を開始できませんでした");
  const PrintMetrics metrics = BeginPrintFont(painter);
  const std::vector<PrintPage> pages =
      LayoutPrintPages(ReportLinesInShiftJis(report), metrics.charsPerLine, metrics.rowsPerPage);
  for (size_t p = 0; p < pages.size(); ++p) {
    // begin() has already opened the first page.
    if (p > 0) printer.newPage();
    for (size_t j = 0; j < pages[p].size(); ++j) {
      if (!pages[p][j].empty())
        TextOut(painter, kRowLeft, static_cast<int>(j) * metrics.lineHeight, pages[p][j]);
    }
  }
  painter.end();
}

}  // namespace vestrel
