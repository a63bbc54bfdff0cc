// A check of a small site clicked through the real main window, with the open
// dialog and the message boxes answered by the test's dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "checker/resolver.h"
#include "support/temp_dir.h"
#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::DesignTextHeight;
using testing::LineColor;

class CheckThroughWindowTest : public ::testing::Test {
 protected:
  CheckThroughWindowTest() : form(tables.state, DesignTextHeight) {
    site.Write("index.html",
               "<a href=\"a.html\">A</a>\n"
               "<a href=\"missing.html\">M</a>\n"
               "<a href=\"file:///" +
                   site.dir().substr(1) +
                   "b.txt\">F</a>\n"
                   "<a href=\"http://example.com/\">E</a>\n");
    site.Write("a.html", "<img src=\"gone.gif\">\n");
    site.Write("b.txt", "");
    testing::ShowAndSettle(form);
  }

  void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    testing::Settle();
  }

  void CheckSite() {
    dialogs.fileAnswer = QString::fromStdString(site.dir() + "index.html");
    Click(form.Button2);
    Click(form.Button3);
  }

  QStringList Report() {
    QStringList lines;
    for (int i = 0; i < form.Memo1().Count(); ++i) lines << form.Memo1().LineText(i);
    return lines;
  }

  testing::FakeDialogs dialogs;
  testing::CheckTables tables;
  TForm1 form;
  vestrel::testing::TempDir site;
};

TEST_F(CheckThroughWindowTest, FileButtonThenCheckButtonReportTheBrokenLinks) {
  CheckSite();
  EXPECT_EQ(form.Label2->text(), QString::fromStdString(site.dir() + "index.html"));

  const QStringList report = Report();
  ASSERT_GE(report.size(), 5);
  EXPECT_EQ(report.first(), QStringLiteral("リンク不明のフアイルのチェック"));
  EXPECT_EQ(report.last(), QStringLiteral("Ｃｈｅｃｋ終了"));
  const auto broken = [&](const char* page, int line, const char* target) {
    return QString::fromStdString(BrokenLinkLine(site.dir() + page, line, site.dir() + target));
  };
  EXPECT_TRUE(report.contains(broken("index.html", 1, "missing.html")));
  EXPECT_TRUE(report.contains(broken("a.html", 0, "gone.gif")));
  EXPECT_TRUE(report.contains(QStringLiteral("　　リンク不明のフアイルは　：　2")));

  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("終了しました"));
  EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("報告"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (QPushButton* b : {form.Button3, form.Button5, form.Button6, form.Button8, form.Button9})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_FALSE(form.Button10->isEnabled());
}

TEST_F(CheckThroughWindowTest, OnlyTheFileUrlWarningIsRed) {
  CheckSite();
  const QStringList report = Report();
  int red = 0;
  for (int i = 0; i < report.size(); ++i) {
    const bool warning = report[i].contains(QStringLiteral("\tLine=2\t   :   "));
    const QColor expected = warning ? QColor(255, 0, 0) : QColor(Qt::black);
    if (!report[i].isEmpty()) {
      EXPECT_EQ(LineColor(form.Memo1(), i), expected) << report[i].toStdString();
    }
    red += warning;
  }
  EXPECT_EQ(red, 1);
}

TEST_F(CheckThroughWindowTest, CancelledOpenDialogWarnsAndForgetsTheRootPage) {
  CheckSite();
  const int lines = form.Memo1().Count();
  dialogs.fileAnswer.reset();
  Click(form.Button2);
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("フアイル名を入力して下さい"));
  EXPECT_EQ(dialogs.messages.back().caption, QStringLiteral("警告"));
  EXPECT_TRUE(form.Label2->text().isEmpty());
  EXPECT_EQ(form.Memo1().Count(), lines) << "the report stays";
  EXPECT_FALSE(form.Button8->isEnabled());

  Click(form.Button3);
  EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("フアイルを選択して下さい　！"));
}

TEST_F(CheckThroughWindowTest, ListingButtonReplacesTheReport) {
  CheckSite();
  Click(form.Button9);
  EXPECT_EQ(Report(), (QStringList{QString::fromStdString(site.dir() + "index.html"),
                                   QStringLiteral("\t3\thttp://example.com/"), QString(),
                                   QStringLiteral("1のリンクがありました")}));
}

TEST_F(CheckThroughWindowTest, CopyPutsTheSelectionOnTheClipboardAndClearEmptiesTheReport) {
  CheckSite();
  form.Memo1().selectAll();
  form.Copy1->trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(QStringLiteral("リンク不明のフアイルのチェック\n")));
  EXPECT_TRUE(copied.contains(QStringLiteral("Ｃｈｅｃｋ終了")));

  Click(form.Button6);
  EXPECT_EQ(form.Memo1().Count(), 0);
  EXPECT_TRUE(form.Button6->isEnabled()) << "clearing changes no button";
  EXPECT_TRUE(form.Button9->isEnabled());
  EXPECT_EQ(form.Label2->text(), QString::fromStdString(site.dir() + "index.html"));
  EXPECT_EQ(tables.state.ExternalCount, 1) << "clearing leaves the check tables alone";
  Click(form.Button6);
  EXPECT_EQ(form.Memo1().Count(), 0);
}

TEST_F(CheckThroughWindowTest, RightClickInTheReportOpensTheCopyMenu) {
  QWidget* viewport = form.Memo1().viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                          viewport->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(viewport, &event);
  EXPECT_TRUE(form.PopupMenu1->isVisible());
  form.PopupMenu1->close();
}

}  // namespace
}  // namespace vestrel
