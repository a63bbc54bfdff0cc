// The report as a way to the page: a broken link's line opens its page
// through the desktop's services (a recording handler stands in for the
// desktop), and the report's menu opens it, opens the target's folder or
// copies the page's path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/report_view.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Button;
using testing::Child;
using testing::DesignTextHeight;

/// Stands in for the desktop: records every file URL it is asked to open.
class RecordingUrlHandler : public QObject {
  Q_OBJECT

 public:
  // Qt calls the handler by its name through the meta-object, so Open has to stay a slot and the
  // class needs Q_OBJECT.
  RecordingUrlHandler() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  // The registration is global to the process, so it is taken back before this object is gone.
  ~RecordingUrlHandler() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  std::vector<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url); }
};

// Each test starts from a finished check of a small site with one good and one broken link, run
// through the window's own buttons. The files are written and the dialog's answer is set before
// the first click, since the clicks use both at once.
class ReportLinksTest : public ::testing::Test {
 protected:
  ReportLinksTest() : form(tables, DesignTextHeight) {
    site.Write("index.html", "<a href=\"a.html\">A</a>\n<a href=\"sub/gone/missing.html\">M</a>\n");
    site.Write("a.html", "");
    // Here only so that the folder sub exists. The broken link points into sub/gone, which does
    // not.
    site.Write("sub/x.txt", "");
    testing::ShowAndSettle(form);
    dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
    QTest::mouseClick(&Button(form, "Button2"), Qt::LeftButton);
    QTest::mouseClick(&Button(form, "Button3"), Qt::LeftButton);
    testing::Settle();
    report().Flush();
  }

  ReportView& report() { return testing::Report(form); }

  /// The index of the report's only line that names a link.
  int BrokenLine() {
    // Gives -1 when no line names a link, so callers check for >= 0 before they use the index. A
    // second such line is reported as a failure.
    int found = -1;
    for (int i = 0; i < report().Count(); ++i)
      if (report().LinkOfLine(i)) {
        EXPECT_EQ(found, -1) << "one broken link";
        found = i;
      }
    return found;
  }

  QPoint PointOfLine(int index) {
    const QTextBlock block = report().document()->findBlockByNumber(index);
    // cursorRect answers in viewport coordinates, the ones the mouse events below need. The step
    // of 20 pixels to the right moves the point from the left edge of the line onto its text.
    return report().cursorRect(QTextCursor(block)).center() + QPoint(20, 0);
  }

  QMenu& OpenMenuAt(int index) {
    const QPoint at = PointOfLine(index);
    // The event is sent straight to the viewport and handled before sendEvent returns, so the menu
    // can be looked at right away. It carries the same point twice, within the viewport and on the
    // screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, report().viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(report().viewport(), &event);
    return Child<QMenu>(form, "PopupMenu1");
  }

  QAction* MenuItem(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text() == text) return action;
    // Adds a failure without ending the test, so the caller has to check for null before using the
    // item.
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
  }

  QUrl Page() { return QUrl::fromLocalFile(QString::fromStdString(site.dir() + "index.html")); }

  RecordingUrlHandler desktop;
  testing::FakeDialogs dialogs;
  CheckTables tables;
  vestrel::testing::TempDir site;
  MainWindow form;
};

TEST_F(ReportLinksTest, DoubleClickOrEnterOnABrokenLineOpensItsPage) {
  const int line = BrokenLine();
  ASSERT_GE(line, 0);
  EXPECT_TRUE(report().LineText(line).contains(QStringLiteral("missing.html")));
  // The double-click comes first and Enter second, and the count of opened pages goes from 1 to 2,
  // so each way is seen to open the page exactly once.
  QTest::mouseDClick(report().viewport(), Qt::LeftButton, Qt::NoModifier, PointOfLine(line));
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0], Page());

  // The report can be edited, and Enter at the start of a line would normally split it. The count
  // taken here shows afterwards that no line was added.
  const int lines = report().Count();
  QTextCursor cursor(report().document()->findBlockByNumber(line));
  report().setTextCursor(cursor);
  QTest::keyClick(&report(), Qt::Key_Return);
  ASSERT_EQ(desktop.opened.size(), 2u);
  EXPECT_EQ(desktop.opened[1], Page());
  EXPECT_EQ(report().Count(), lines) << "Enter on a broken line opens it instead of breaking it";

  // Elsewhere a double-click selects a word, as in any text.
  QTest::mouseDClick(report().viewport(), Qt::LeftButton, Qt::NoModifier, PointOfLine(0));
  EXPECT_EQ(desktop.opened.size(), 2u);
}

TEST_F(ReportLinksTest, TheMenuOpensThePageOrTheTargetsFolderOrCopiesThePath) {
  const int line = BrokenLine();
  ASSERT_GE(line, 0);
  QMenu& menu = OpenMenuAt(line);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.actions().first(), &Child<QAction>(form, "Copy1")) << "Copy stays first";
  QAction* open = MenuItem(menu, QStringLiteral("ページを開く"));
  QAction* folder = MenuItem(menu, QStringLiteral("リンク先のフォルダを開く"));
  QAction* copy = MenuItem(menu, QStringLiteral("パスをコピー"));
  // All three must exist before any is triggered, as a null action would crash the test.
  ASSERT_TRUE(open && folder && copy);
  // The menu is closed first, so the actions have to remember which line it was opened on.
  menu.close();
  open->trigger();
  folder->trigger();
  copy->trigger();
  // Two and not three, because copying goes to the clipboard and opens nothing.
  ASSERT_EQ(desktop.opened.size(), 2u);
  EXPECT_EQ(desktop.opened[0], Page());
  // sub/gone does not exist: its nearest folder that does is opened.
  EXPECT_EQ(desktop.opened[1], QUrl::fromLocalFile(QString::fromStdString(site.dir() + "sub")));
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(site.dir() + "index.html"));

  // Opens the menu on the first line, which has no link; the entry stays in the menu but cannot be
  // chosen.
  QMenu& again = OpenMenuAt(0);
  EXPECT_FALSE(MenuItem(again, QStringLiteral("ページを開く"))->isEnabled())
      << "the report's title names no page";
  EXPECT_EQ(again.actions().count(MenuItem(again, QStringLiteral("パスをコピー"))), 1);
  again.close();
}

TEST_F(ReportLinksTest, ClearingTheReportForgetsItsLinks) {
  ASSERT_GE(BrokenLine(), 0);
  QTest::mouseClick(&Button(form, "Button6"), Qt::LeftButton);
  // Button6 has emptied the report, so this line takes index 0.
  report().AddLine("plain", LineColor::kBlack);
  report().Flush();
  EXPECT_FALSE(report().LinkOfLine(0));
}

}  // namespace
}  // namespace vestrel

#include "report_links_test.moc"
