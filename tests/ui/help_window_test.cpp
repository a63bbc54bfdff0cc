#include "ui/help_window.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::DesignTextHeight;

class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() : form(tables.state, DesignTextHeight), help(form, DesignTextHeight) {
    form.SetHelpWindow(&help);
    testing::ShowAndSettle(form);
  }

  /// Clicks the help button; returns where the help window stood while shown.
  QPoint ShowHelp() {
    QPoint shownAt;
    dialogs.whileShown = [&](QDialog& dialog) {
      testing::Settle();
      shownAt = dialog.pos();
      EXPECT_TRUE(dialog.isVisible());
    };
    QTest::mouseClick(form.Button7, Qt::LeftButton);
    return shownAt;
  }

  testing::FakeDialogs dialogs;
  testing::CheckTables tables;
  TForm1 form;
  TForm2 help;
};

TEST(UsageTextTest, TwentyFourLinesWithTheirExactCharacters) {
  const QStringList text = UsageText();
  ASSERT_EQ(text.size(), 24);
  EXPECT_TRUE(text[0].startsWith(QStringLiteral("Vestrel.exe  Ver 1.15    2003.6.12\u3000 ")));
  for (int empty : {1, 8, 21, 22}) EXPECT_TRUE(text[empty].isEmpty()) << empty + 1;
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
  EXPECT_EQ(help.Memo1->toPlainText(), UsageText().join('\n'));
  EXPECT_TRUE(help.Memo1->isReadOnly());
  EXPECT_EQ(help.Memo1->geometry(), QRect(16, 16, 697, 377));
  EXPECT_EQ(help.Button1->geometry(), QRect(312, 408, 105, 25));
  EXPECT_EQ(help.Button1->text(), QStringLiteral("ＯＫ"));
  EXPECT_FALSE(help.Button1->isDefault());
  EXPECT_FALSE(help.Button1->autoDefault());
}

TEST_F(HelpWindowTest, TextHasTheFocusFirstAndTabMovesToOk) {
  help.show();
  help.activateWindow();
  testing::Settle();
  EXPECT_TRUE(help.Memo1->hasFocus());
  QTest::keyClick(help.Memo1, Qt::Key_Tab);
  EXPECT_TRUE(help.Button1->hasFocus());
}

TEST_F(HelpWindowTest, OpensFiftyPixelsRightOfAndBelowTheMainWindowEachTime) {
  EXPECT_EQ(ShowHelp(), QPoint(150, 100)) << "after the main window's layout pass";
  EXPECT_TRUE(help.isHidden());
  form.move(400, 300);
  testing::Settle();
  EXPECT_EQ(ShowHelp(), QPoint(450, 350));
  EXPECT_EQ(help.Memo1->toPlainText(), UsageText().join('\n')) << "same window, same text";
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
  QTest::keyClick(&help, Qt::Key_Escape);
  EXPECT_TRUE(help.isVisible()) << "Esc";
  help.Memo1->setFocus();
  QTest::keyClick(help.Memo1, Qt::Key_Return);
  EXPECT_TRUE(help.isVisible()) << "Enter in the text";
  help.Button1->setFocus();
  QTest::keyClick(help.Button1, Qt::Key_Return);
  EXPECT_FALSE(help.isVisible()) << "Enter on OK";
}

TEST_F(HelpWindowTest, OkAndTheCloseBoxHideTheWindow) {
  help.show();
  testing::Settle();
  QTest::mouseClick(help.Button1, Qt::LeftButton);
  EXPECT_TRUE(help.isHidden());
  help.show();
  testing::Settle();
  EXPECT_TRUE(help.close());
  EXPECT_TRUE(help.isHidden());
}

}  // namespace
}  // namespace vestrel
