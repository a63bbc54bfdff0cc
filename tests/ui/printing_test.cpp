// Printing the report through the print button to a PDF file, the print
// dialog answered by the test's dialogs.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/report_printing.h"
#include "ui/report_view.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

// Members are built in the order they are declared: report refers into form and pdf is made from
// dir, so each has to come after the one it uses.
class PrintingTest : public ::testing::Test {
 protected:
  PrintingTest() : form(tables, testing::DesignTextHeight), report(testing::Report(form)) {
    testing::ShowAndSettle(form);
    // The design leaves this button disabled and no check has run here; a click on a disabled
    // button would do nothing.
    testing::Button(form, "Button5").setEnabled(true);
    dialogs.pdfAnswer = pdf;
  }

  /// Rows per page of the window's printer, measured as a job measures them.
  int RowsPerPageOfThePrinter() {
    // Takes over the page layout of the window's own printer, so that its rows match those of the
    // real job. The output goes to a file of its own and leaves report.pdf untouched.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(
        testing::Child<QPrintDialog>(form, "PrintDialog1").printer()->pageLayout());
    printer.setOutputFileName(QString::fromStdString(dir.dir() + "measure.pdf"));
    QPainter painter(&printer);
    return BeginPrintFont(painter).rowsPerPage;
  }

  void Print() {
    testing::Settle();
    QTest::mouseClick(&testing::Button(form, "Button5"), Qt::LeftButton);
  }

  QByteArray PdfBytes() const {
    QFile file(pdf);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  int PdfPages() const {
    // The last character class keeps out the /Pages node of the page tree. Latin-1 maps every byte
    // to one character, so binary streams do no harm, and a missing file counts as 0 pages.
    return static_cast<int>(
        QString::fromLatin1(PdfBytes()).count(QRegularExpression("/Type\\s*/Page[^s]")));
  }

  testing::FakeDialogs dialogs;
  CheckTables tables;
  MainWindow form;
  ReportView& report;
  vestrel::testing::TempDir dir;
  QString pdf = QString::fromStdString(dir.dir() + "report.pdf");
};

TEST_F(PrintingTest, ReportOfOneLineMoreThanAPageHoldsPrintsOnTwoPages) {
  const int rows = RowsPerPageOfThePrinter();
  ASSERT_GT(rows, 10);
  // Runs to rows inclusive, which adds rows + 1 lines.
  for (int i = 0; i <= rows; ++i) report.AddLine("行\t" + std::to_string(i), LineColor::kBlack);
  Print();
  EXPECT_EQ(dialogs.executed, std::vector<QString>{"PrintDialog1"});
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(PdfPages(), 2);
  EXPECT_TRUE(PdfBytes().contains("IPAMincho")) << "printed in the mapped Mincho face";
  EXPECT_EQ(report.Count(), rows + 1) << "printing leaves the report as it was";
}

// The other side of the page boundary: a full page must not be followed by an empty one.
TEST_F(PrintingTest, ReportThatFillsAPageExactlyPrintsOnOne) {
  const int rows = RowsPerPageOfThePrinter();
  for (int i = 0; i < rows; ++i) report.AddLine("x", LineColor::kBlack);
  Print();
  EXPECT_EQ(PdfPages(), 1);
}

TEST_F(PrintingTest, EmptyReportGivesOneEmptyPage) {
  Print();
  EXPECT_EQ(PdfPages(), 1);
}

TEST_F(PrintingTest, CancelledDialogPrintsNothing) {
  report.AddLine("x", LineColor::kBlack);
  // Takes back the answer set by the fixture, which stands for Cancel.
  dialogs.pdfAnswer.reset();
  Print();
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
}  // namespace vestrel
