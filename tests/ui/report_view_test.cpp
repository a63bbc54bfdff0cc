/*
 * Exercises a report view that queues appended lines and writes them into its text document later,
 * either in chunks from the event loop or at once through Flush. Count and Line cover written and
 * waiting lines alike, so callers need not know how far the writing has got. Tests that look at
 * the document itself must flush or settle first.
 */
#include "ui/report_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextCursor>

#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::ColorOfLine;

void Add(ReportView& report, std::string_view line) {
  report.AddLine(line, LineColor::kBlack);
}

TEST(ReportViewTest, CountsLinesLikeALineListWhetherWrittenOrWaiting) {
  ReportView report;
  EXPECT_EQ(report.Count(), 0);
  Add(report, "");
  Add(report, "a");
  EXPECT_EQ(report.Count(), 2) << "waiting";
  testing::Settle();
  EXPECT_EQ(report.Count(), 2) << "written";
  EXPECT_EQ(report.Line(0), "");
  EXPECT_EQ(report.Line(1), "a");
  Add(report, "b");
  EXPECT_EQ(report.Line(2), "b");
  // An index past the end reads as an empty string, the same as an empty line; only Count tells
  // them apart.
  EXPECT_EQ(report.Line(3), "");
}

TEST(ReportViewTest, LargeReportReachesTheViewInChunksAndReadsTheSameThroughout) {
  ReportView report;
  constexpr int kLines = 5001;
  for (int i = 0; i < kLines; ++i) Add(report, std::to_string(i));
  QCoreApplication::processEvents();
  // The document ends with an empty block after the last written line, hence the subtraction.
  const int inView = report.document()->blockCount() - 1;
  EXPECT_GT(inView, 0);
  EXPECT_LT(inView, kLines) << "one turn of the event loop writes one chunk";
  EXPECT_EQ(report.Count(), kLines);
  // The middle two indices straddle the border: the last line already in the document and the
  // first still waiting.
  for (int i : {0, inView - 1, inView, kLines - 1}) EXPECT_EQ(report.Line(i), std::to_string(i));
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(report.document()->blockCount() - 1, kLines);
  EXPECT_EQ(report.Line(kLines - 1), std::to_string(kLines - 1));
}

TEST(ReportViewTest, EachLineKeepsItsOwnColour) {
  ReportView report;
  report.AddLine("black", LineColor::kBlack);
  report.AddLine("red 1", LineColor::kRed);
  report.AddLine("red 2", LineColor::kRed);
  report.AddLine("black again", LineColor::kBlack);
  // Colours are read from the document, so the lines must be written first.
  report.Flush();
  const QColor expected[] = {Qt::black, QColor(255, 0, 0), QColor(255, 0, 0), Qt::black};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ColorOfLine(report, i), expected[i]) << i;
}

TEST(ReportViewTest, LineAddedAfterTypedTextStartsOnANewLine) {
  ReportView report;
  Add(report, "report");
  report.Flush();
  QTextCursor cursor(report.document());
  cursor.movePosition(QTextCursor::End);
  // The typed text fills the empty last block and has no line end of its own. It counts as a line,
  // and the next append must not be joined to it.
  cursor.insertText("typed");
  EXPECT_EQ(report.Count(), 2);
  Add(report, "more");
  report.Flush();
  EXPECT_EQ(report.Count(), 3);
  EXPECT_EQ(report.Line(1), "typed");
  EXPECT_EQ(report.Line(2), "more");
}

TEST(ReportViewTest, ClearDropsWrittenAndWaitingLines) {
  ReportView report;
  Add(report, "a");
  report.Flush();
  Add(report, "b");
  report.Clear();
  // Gives a deferred write the chance to run, which would bring "b" back if Clear had emptied just
  // the document.
  testing::Settle();
  EXPECT_EQ(report.Count(), 0);
  EXPECT_TRUE(report.toPlainText().isEmpty());
}

// Otherwise an undo in this editable view could take report lines away.
TEST(ReportViewTest, AppendsAreNotUndoable) {
  ReportView report;
  Add(report, "a");
  report.Flush();
  EXPECT_FALSE(report.document()->isUndoAvailable());
}

TEST(ReportViewTest, ShowsShiftJisBytesAndUtf8Alike) {
  ReportView report;
  // The byte 0x83 cannot begin a UTF-8 sequence, so these bytes are not valid UTF-8 and the
  // encoding can be told line by line.
  Add(report, "\x83\x67\x83\x62\x83\x76.html");  // "トップ.html" in Shift-JIS
  Add(report, "トップ.html");
  EXPECT_EQ(report.LineText(0), QStringLiteral("トップ.html"));
  EXPECT_EQ(report.LineText(1), QStringLiteral("トップ.html"));
}

}  // namespace
}  // namespace vestrel
