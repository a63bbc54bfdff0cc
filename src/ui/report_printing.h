// Printing the report: the lines of the report area, laid out by the print
// layout, drawn in the print font on the printer the user chose.
#pragma once

class QPainter;
class QPrinter;

namespace vestrel {

class ReportView;

/// The values of one print job, in the printer's pixels.
struct PrintMetrics {
  int charsPerLine;
  int lineHeight;
  int rowsPerPage;
};

/// Sets the print font ("ＭＳ明朝", 12 points) on `painter`, open on a
/// printer, and measures the job's rows and pages with it.
PrintMetrics BeginPrintFont(QPainter& painter);

/// Prints every line of `report` on `printer` as one job.
void PrintReport(const ReportView& report, QPrinter& printer);

}  // namespace vestrel
