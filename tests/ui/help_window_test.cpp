/*
 * Tests the help window both on its own and as opened by the main window's Button7. The fixture
 * hands one HelpWindow to the main window, and the same object is shown again on each click.
 * FakeDialogs keeps it on screen only while its callback runs, so ShowHelp reads the position
 * there. The window's contents are compared with UsageText and FullReadingText, and a separate
 * test pins the characters of the first.
 */
#include "ui/help_window.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Child;
using testing::DesignTextHeight;

class HelpWindowTest : public ::testing::Test {
 protected:
  // Initialised in declaration order: the help window needs the main window, and the two
  // references are looked up inside the help window, so they come last.
  HelpWindowTest()
      : form(tables, DesignTextHeight),
        help(form, DesignTextHeight),
        text(Child<QPlainTextEdit>(help, "Memo1")),
        ok(Child<QPushButton>(help, "Button1")) {
    form.SetHelpWindow(&help);
    testing::ShowAndSettle(form);
  }

  /// Clicks the help button; returns where the help window stood while shown.
  QPoint ShowHelp() {
    QPoint shownAt;
    dialogs.whileShown = [&](QDialog& dialog) {
      // Pending events are handled first, so that the position read is the one the window ends up
      // at.
      testing::Settle();
      shownAt = dialog.pos();
      EXPECT_TRUE(dialog.isVisible());
    };
    QTest::mouseClick(&testing::Button(form, "Button7"), Qt::LeftButton);
    return shownAt;
  }

  testing::FakeDialogs dialogs;
  CheckTables tables;
  MainWindow form;
  HelpWindow help;
  QPlainTextEdit& text;
  QPushButton& ok;
};

TEST(UsageTextTest, TwentyFourLinesWithTheirExactCharacters) {
  const QStringList text = UsageText();
  // Guards the indexes used below, which go up to 23.
  ASSERT_EQ(text.size(), 24);
  EXPECT_TRUE(text[0].startsWith(QStringLiteral("Vestrel.exe  Ver 1.15    2003.6.12\u3000 ")));
  // Indexes count from 0, while the failure message gives the line number from 1.
  for (int empty : {1, 8, 21, 22}) EXPECT_TRUE(text[empty].isEmpty()) << empty + 1;
  // Looks empty but holds one ideographic space, so it is not among the empty lines above.
  EXPECT_EQ(text[11], QStringLiteral("\u3000"));
  EXPECT_TRUE(text[9].endsWith(QStringLiteral("を対象として\u3000")));
  EXPECT_EQ(text[2], QStringLiteral("\u3000ＨＴＭＬ\u3000フアイルのリンクをチェック"));
  EXPECT_TRUE(text[9].contains(QStringLiteral("ル\uFF0Dト")));
  EXPECT_TRUE(text[4].contains(QStringLiteral("（\u201DＵＲＬ\u201D..")));
  EXPECT_EQ(text[18],
            QStringLiteral("\u3000\u3000\u3000\u3000（\u3000<Ａ\u3000ＨＲＥＦ＝ｔｅｓｔ.ｈｔｍｌ>"
                           "\u3000などに対処\u3000）"));
  EXPECT_EQ(text[23],
            QStringLiteral(
                "\u3000（注）\u3000Ｆｉｌｅ数が3,000を超えるＤｉｒ内のＣｈｅｃｋは出来ません"));
}

TEST_F(HelpWindowTest, WindowAsDesigned) {
  EXPECT_EQ(help.windowTitle(), QStringLiteral("ヘルプ"));
  EXPECT_TRUE(help.isHidden());
  EXPECT_EQ(text.toPlainText(), UsageText().join('\n'));
  EXPECT_TRUE(text.isReadOnly());
  EXPECT_EQ(text.geometry(), QRect(16, 16, 697, 377));
  EXPECT_EQ(ok.geometry(), QRect(312, 408, 105, 25));
  EXPECT_EQ(ok.text(), QStringLiteral("ＯＫ"));
  // Being neither default nor auto-default keeps Enter from pressing the button while the focus is
  // elsewhere.
  EXPECT_FALSE(ok.isDefault());
  EXPECT_FALSE(ok.autoDefault());
}

TEST_F(HelpWindowTest, TextHasTheFocusFirstAndTabMovesToOk) {
  help.show();
  // A widget has the focus only in the active window.
  help.activateWindow();
  testing::Settle();
  EXPECT_TRUE(text.hasFocus());
  QTest::keyClick(&text, Qt::Key_Tab);
  EXPECT_TRUE(ok.hasFocus());
}

TEST_F(HelpWindowTest, OpensFiftyPixelsRightOfAndBelowTheMainWindowEachTime) {
  // The main window stands at (100, 50) here, and the help window 50 pixels further each way.
  EXPECT_EQ(ShowHelp(), QPoint(150, 100)) << "after the main window's layout pass";
  EXPECT_TRUE(help.isHidden());
  form.move(400, 300);
  testing::Settle();
  // From (400, 300), which shows that the place is worked out anew at each opening.
  EXPECT_EQ(ShowHelp(), QPoint(450, 350));
  EXPECT_EQ(text.toPlainText(), UsageText().join('\n')) << "same window, same text";
}

TEST_F(HelpWindowTest, KeepsTheSizeTheUserGaveIt) {
  ShowHelp();
  help.resize(500, 300);
  ShowHelp();
  EXPECT_EQ(help.size(), QSize(500, 300));
}

TEST_F(HelpWindowTest, EscapeDoesNotCloseAndEnterPressesOkOnlyWithFocus) {
  help.show();
  testing::Settle();
  // A plain QDialog would be rejected by this key.
  QTest::keyClick(&help, Qt::Key_Escape);
  EXPECT_TRUE(help.isVisible()) << "Esc";
  text.setFocus();
  QTest::keyClick(&text, Qt::Key_Return);
  EXPECT_TRUE(help.isVisible()) << "Enter in the text";
  ok.setFocus();
  QTest::keyClick(&ok, Qt::Key_Return);
  EXPECT_FALSE(help.isVisible()) << "Enter on OK";
}

TEST_F(HelpWindowTest, TheSecondTabShowsTheFullReadingPageInTheUsageTextsPlace) {
  auto& pages = Child<QTabBar>(help, "HelpPages");
  auto& second = Child<QPlainTextEdit>(help, "FullReadingPage");
  help.show();
  testing::Settle();
  EXPECT_EQ(pages.count(), 2);
  EXPECT_TRUE(text.isVisible());
  EXPECT_FALSE(second.isVisible());

  // Tabs count from 0, so this is the centre of the second.
  QTest::mouseClick(&pages, Qt::LeftButton, {}, pages.tabRect(1).center());
  EXPECT_FALSE(text.isVisible());
  EXPECT_TRUE(second.isVisible());
  EXPECT_EQ(second.geometry(), text.geometry());
  EXPECT_EQ(second.toPlainText(), FullReadingText().join('\n'));
  EXPECT_FALSE(pages.geometry().intersects(ok.geometry()));

  pages.setCurrentIndex(0);
  EXPECT_TRUE(text.isVisible());
  EXPECT_EQ(text.toPlainText(), UsageText().join('\n')) << "the usage text as designed";
}

TEST_F(HelpWindowTest, OkAndTheCloseBoxHideTheWindow) {
  help.show();
  testing::Settle();
  QTest::mouseClick(&ok, Qt::LeftButton);
  EXPECT_TRUE(help.isHidden());
  help.show();
  testing::Settle();
  // Closing only hides the window, which is a member of the fixture and can be shown again.
  EXPECT_TRUE(help.close());
  EXPECT_TRUE(help.isHidden());
}

}  // namespace
}  // namespace vestrel
