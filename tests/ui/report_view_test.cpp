#include "ui/rich_edit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextCursor>

#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::LineColor;

TEST(RichEditTest, CountsLinesLikeALineListWhetherWrittenOrWaiting) {
  RichEdit memo;
  EXPECT_EQ(memo.Count(), 0);
  memo.Add("");
  memo.Add("a");
  EXPECT_EQ(memo.Count(), 2) << "waiting";
  testing::Settle();
  EXPECT_EQ(memo.Count(), 2) << "written";
  EXPECT_EQ(memo.Line(0), "");
  EXPECT_EQ(memo.Line(1), "a");
  memo.Add("b");
  EXPECT_EQ(memo.Line(2), "b");
  EXPECT_EQ(memo.Line(3), "");
}

TEST(RichEditTest, LargeReportReachesTheViewInChunksAndReadsTheSameThroughout) {
  RichEdit memo;
  constexpr int kLines = 5001;
  for (int i = 0; i < kLines; ++i) memo.Add(std::to_string(i));
  QCoreApplication::processEvents();
  const int inView = memo.document()->blockCount() - 1;
  EXPECT_GT(inView, 0);
  EXPECT_LT(inView, kLines) << "one turn of the event loop writes one chunk";
  EXPECT_EQ(memo.Count(), kLines);
  for (int i : {0, inView - 1, inView, kLines - 1}) EXPECT_EQ(memo.Line(i), std::to_string(i));
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(memo.document()->blockCount() - 1, kLines);
  EXPECT_EQ(memo.Line(kLines - 1), std::to_string(kLines - 1));
}

TEST(RichEditTest, ColourAppliesToTheLinesAddedAfterIt) {
  RichEdit memo;
  memo.Add("black");
  memo.SetColor(TColor::clRed);
  memo.Add("red 1");
  memo.Add("red 2");
  memo.SetColor(TColor::clBlack);
  memo.Add("black again");
  memo.Flush();
  const QColor expected[] = {Qt::black, QColor(255, 0, 0), QColor(255, 0, 0), Qt::black};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(LineColor(memo, i), expected[i]) << i;
}

TEST(RichEditTest, LineAddedAfterTypedTextStartsOnANewLine) {
  RichEdit memo;
  memo.Add("report");
  memo.Flush();
  QTextCursor cursor(memo.document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText("typed");
  EXPECT_EQ(memo.Count(), 2);
  memo.Add("more");
  memo.Flush();
  EXPECT_EQ(memo.Count(), 3);
  EXPECT_EQ(memo.Line(1), "typed");
  EXPECT_EQ(memo.Line(2), "more");
}

TEST(RichEditTest, ClearDropsWrittenAndWaitingLines) {
  RichEdit memo;
  memo.Add("a");
  memo.Flush();
  memo.Add("b");
  memo.Clear();
  testing::Settle();
  EXPECT_EQ(memo.Count(), 0);
  EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST(RichEditTest, AppendsAreNotUndoable) {
  RichEdit memo;
  memo.Add("a");
  memo.Flush();
  EXPECT_FALSE(memo.document()->isUndoAvailable());
}

TEST(RichEditTest, ShowsShiftJisBytesAndUtf8Alike) {
  RichEdit memo;
  memo.Add("\x83\x67\x83\x62\x83\x76.html");  // "トップ.html" in Shift-JIS
  memo.Add("トップ.html");
  EXPECT_EQ(memo.LineText(0), QStringLiteral("トップ.html"));
  EXPECT_EQ(memo.LineText(1), QStringLiteral("トップ.html"));
}

}  // namespace
}  // namespace vestrel
