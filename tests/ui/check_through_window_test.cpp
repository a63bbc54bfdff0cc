// A check of a small site clicked through the real main window, with the open
// dialog and the message boxes answered by the test's dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "engine/report_texts.h"
#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/report_view.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Button;
using testing::Child;
using testing::ColorOfLine;
using testing::DesignTextHeight;

// Fixture that owns the fake dialogs, the tables, the window and a site on disk, declared in the
// order they depend on one another. The constructor body runs once all four exist, so it can write
// the site after the window has been built. Each test then drives the window by clicking buttons
// by object name and reads the outcome from the report, the label and the recorded messages.
class CheckThroughWindowTest : public ::testing::Test {
 protected:
  CheckThroughWindowTest() : form(tables, DesignTextHeight) {
    site.Write("index.html",
               "<a href=\"a.html\">A</a>\n"
               "<a href=\"missing.html\">M</a>\n"
               "<a href=\"file:///" +
                   site.dir().substr(1) +
                   "b.txt\">F</a>\n"
                   "<a href=\"http://example.com/\">E</a>\n");
    // A broken image on the first line of a second page, reached only through the link in
    // index.html, so that finding it proves the check follows links.
    site.Write("a.html", "<img src=\"gone.gif\">\n");
    // The file URL's target exists, so that link earns a warning but does not add to the broken
    // links counted.
    site.Write("b.txt", "");
    testing::ShowAndSettle(form);
  }

  // The button's handler runs inside mouseClick, message boxes included, so a whileMessage
  // callback has already run when this returns.
  void Click(const char* button) {
    QTest::mouseClick(&Button(form, button), Qt::LeftButton);
    testing::Settle();
  }

  void CheckSite() {
    // The fake open dialog answers as soon as Button2 runs it, so the answer has to be set before
    // the click.
    dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
    Click("Button2");
    Click("Button3");
  }

  ReportView& ReportArea() { return testing::Report(form); }
  QStringList Report() { return testing::ReportLines(ReportArea()); }
  QString RootPageLabel() { return Child<QLabel>(form, "Label2").text(); }

  /// The names of the enabled buttons among `names`.
  std::vector<std::string> Enabled(std::initializer_list<const char*> names) {
    // Names are kept in the order they were passed, so an expected list must be written in that
    // same order to compare equal.
    std::vector<std::string> enabled;
    for (const char* name : names)
      if (Button(form, name).isEnabled()) enabled.push_back(name);
    return enabled;
  }

  // Installs itself as the active dialogs when constructed and removes itself when destroyed. As
  // the first member it is there before the window and outlives it.
  testing::FakeDialogs dialogs;
  // Declared before the window, which is constructed with it; tests also look into it directly.
  CheckTables tables;
  MainWindow form;
  vestrel::testing::TempDir site;
};

TEST_F(CheckThroughWindowTest, FileButtonThenCheckButtonReportTheBrokenLinks) {
  CheckSite();
  EXPECT_EQ(RootPageLabel(), QString::fromStdString(site.dir() + "index.html"));

  const QStringList report = Report();
  // Stops the test before first() and last() are called on an empty list.
  ASSERT_GE(report.size(), 5);
  EXPECT_EQ(report.first(), QStringLiteral("リンク不明のフアイルのチェック"));
  EXPECT_EQ(report.last(), QStringLiteral("Ｃｈｅｃｋ終了"));
  // Builds the expected line with the same function as the engine's texts, from full paths and a
  // line number counted from 0.
  const auto broken = [&](const char* page, int line, const char* target) {
    return QString::fromStdString(
        texts::BrokenLinkLine(site.dir() + page, line, site.dir() + target));
  };
  EXPECT_TRUE(report.contains(broken("index.html", 1, "missing.html")));
  EXPECT_TRUE(report.contains(broken("a.html", 0, "gone.gif")));
  // The two are missing.html and gone.gif.
  EXPECT_TRUE(report.contains(QStringLiteral("　　リンク不明のフアイルは　：　2")));

  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("終了しました"));
  EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("報告"));
  // Qt keeps override cursors on a stack, so null means that each one set during the check was
  // also restored.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (const char* b : {"Button3", "Button5", "Button6", "Button8", "Button9"})
    EXPECT_TRUE(Button(form, b).isEnabled()) << b;
  // A check alone does not turn this button on; the external-link tests find it enabled after a
  // verification.
  EXPECT_FALSE(Button(form, "Button10").isEnabled());
}

TEST_F(CheckThroughWindowTest, WhileTheClosingNoticeIsUpOnlyTheCheckButtonsAreBack) {
  dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
  Click("Button2");
  std::vector<std::string> enabledAtNotice;
  // Starts as true so that the test fails if the callback below never runs.
  bool waitCursorAtNotice = true;
  // Installed after the root page is chosen, so only messages from the check itself reach it. Each
  // message overwrites the values, which leaves those of the last one, the closing notice.
  dialogs.whileMessage = [&](const testing::FakeDialogs::Box&) {
    enabledAtNotice = Enabled({"Button3", "Button5", "Button6", "Button8", "Button9"});
    waitCursorAtNotice = QApplication::overrideCursor() != nullptr;
  };
  Click("Button3");
  EXPECT_EQ(enabledAtNotice, (std::vector<std::string>{"Button3", "Button5", "Button6"}))
      << "the external-link buttons follow the notice";
  EXPECT_FALSE(waitCursorAtNotice);
  EXPECT_EQ(Enabled({"Button8", "Button9"}), (std::vector<std::string>{"Button8", "Button9"}));
}

TEST_F(CheckThroughWindowTest, ButtonsAreDisabledAndTheCursorWaitsWhileTheCheckRuns) {
  // A page too large to scan is noticed in the middle of the run; the file
  // is sparse, so it takes no room.
  std::filesystem::resize_file(site.Write("big.html", ""), uint64_t{3} << 30);
  // Replaces the fixture's index page, so that the oversized page is the only link the check
  // meets.
  site.Write("index.html", "<a href=\"big.html\">B</a>\n");
  dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
  Click("Button2");
  std::vector<std::string> enabledMidRun;
  bool waitCursorMidRun = false;
  dialogs.whileMessage = [&](const testing::FakeDialogs::Box& box) {
    // The closing notice comes when the buttons and the cursor are already back, and would
    // overwrite what was seen in the middle of the run.
    if (box.text == QStringLiteral("終了しました")) return;
    enabledMidRun = Enabled({"Button3", "Button5", "Button6"});
    waitCursorMidRun = QApplication::overrideCursor() != nullptr;
  };
  Click("Button3");
  // Of the three, only the button that clears the report stays usable during the run.
  EXPECT_EQ(enabledMidRun, std::vector<std::string>{"Button6"});
  EXPECT_TRUE(waitCursorMidRun);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CheckThroughWindowTest, CheckBoxesChooseTheReportsSections) {
  // Both boxes are set before the check because the sections are written into the report as it
  // runs. The first governs the unused files, the second the external links.
  Child<QCheckBox>(form, "CheckBox1").setChecked(false);
  Child<QCheckBox>(form, "CheckBox2").setChecked(true);
  CheckSite();
  const QStringList report = Report();
  EXPECT_FALSE(report.contains(QStringLiteral("未使用のフアイルのチェック")));
  EXPECT_TRUE(report.contains(QStringLiteral("外部リンク")));
  EXPECT_TRUE(report.contains(QString::fromStdString(
      texts::ExternalLinkLine(site.dir() + "index.html", "http://example.com/"))));
}

TEST_F(CheckThroughWindowTest, OnlyTheFileUrlWarningIsRed) {
  CheckSite();
  const QStringList report = Report();
  int red = 0;
  for (int i = 0; i < report.size(); ++i) {
    const bool warning = report[i].contains(QStringLiteral("\tLine=2\t   :   "));
    const QColor expected = warning ? QColor(255, 0, 0) : QColor(Qt::black);
    // Empty lines are skipped, having no text whose colour could be read.
    if (!report[i].isEmpty()) {
      EXPECT_EQ(ColorOfLine(ReportArea(), i), expected) << report[i].toStdString();
    }
    red += warning;
  }
  // Without this count the loop would also pass on a report where the warning is missing.
  EXPECT_EQ(red, 1);
}

TEST_F(CheckThroughWindowTest, CancelledOpenDialogWarnsAndForgetsTheRootPage) {
  CheckSite();
  const int lines = ReportArea().Count();
  // With no answer set, the fake dialog reports a cancel.
  dialogs.fileAnswer.reset();
  Click("Button2");
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("フアイル名を入力して下さい"));
  EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("警告"));
  EXPECT_TRUE(RootPageLabel().isEmpty());
  EXPECT_EQ(ReportArea().Count(), lines) << "the report stays";
  EXPECT_FALSE(Button(form, "Button8").isEnabled());

  // Counting first shows that the click adds exactly one message, the warning, and no closing
  // notice of a check.
  const size_t notices = dialogs.messages.size();
  Click("Button3");
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("フアイルを選択して下さい　！"));
  EXPECT_EQ(dialogs.messages.size(), notices + 1);
  EXPECT_EQ(ReportArea().Count(), lines) << "no check ran";
  EXPECT_EQ(Enabled({"Button3", "Button5", "Button6", "Button8"}),
            (std::vector<std::string>{"Button3", "Button5", "Button6"}))
      << "the buttons stay as the choice left them";
}

TEST_F(CheckThroughWindowTest, PageThatIsNotHtmlIsShownAndWarnedOf) {
  dialogs.fileAnswer = QString::fromStdString(site.Write("トップ.txt", ""));
  Click("Button2");
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("ＨＴＭＬフアイル　ではないようです"));
  // The label takes the chosen path even though the page is warned of, and Button3 stays enabled
  // below.
  EXPECT_EQ(RootPageLabel(), QString::fromStdString(site.dir()) + QStringLiteral("トップ.txt"));
  EXPECT_EQ(Enabled({"Button3", "Button5", "Button6", "Button8", "Button9", "Button10"}),
            (std::vector<std::string>{"Button3", "Button5", "Button6"}));
}

TEST_F(CheckThroughWindowTest, ListingButtonReplacesTheReport) {
  CheckSite();
  Click("Button9");
  // The page's path, then a row with the link's line counted from 0 (3 for the fourth line) and
  // its URL, an empty line and the total.
  EXPECT_EQ(Report(), (QStringList{QString::fromStdString(site.dir() + "index.html"),
                                   QStringLiteral("\t3\thttp://example.com/"), QString(),
                                   QStringLiteral("1のリンクがありました")}));
}

TEST_F(CheckThroughWindowTest, CopyPutsTheSelectionOnTheClipboardAndClearEmptiesTheReport) {
  CheckSite();
  ReportArea().selectAll();
  // Triggers the menu's action directly, without opening the menu.
  Child<QAction>(form, "Copy1").trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(QStringLiteral("リンク不明のフアイルのチェック\n")));
  EXPECT_TRUE(copied.contains(QStringLiteral("Ｃｈｅｃｋ終了")));

  Click("Button6");
  EXPECT_EQ(ReportArea().Count(), 0);
  EXPECT_TRUE(Button(form, "Button6").isEnabled()) << "clearing changes no button";
  EXPECT_TRUE(Button(form, "Button9").isEnabled());
  EXPECT_EQ(RootPageLabel(), QString::fromStdString(site.dir() + "index.html"));
  EXPECT_EQ(tables.external.size(), 1) << "clearing leaves the check tables alone";
  // Clearing a report that is already empty must be harmless, since the button stays enabled.
  Click("Button6");
  EXPECT_EQ(ReportArea().Count(), 0);
}

TEST_F(CheckThroughWindowTest, RightClickInTheReportOpensTheCopyMenu) {
  QWidget* viewport = ReportArea().viewport();
  // Sent straight to the viewport, with the position given both in its own and in screen
  // coordinates.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                          viewport->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(viewport, &event);
  QMenu& menu = Child<QMenu>(form, "PopupMenu1");
  // This line is reached with the menu still open only because the menu is shown without blocking.
  EXPECT_TRUE(menu.isVisible());
  // An open popup would keep grabbing the input meant for later tests.
  menu.close();
}

}  // namespace
}  // namespace vestrel
