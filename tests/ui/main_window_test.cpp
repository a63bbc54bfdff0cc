#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ui/fake_dialogs.h"
#include "ui/help_window.h"
#include "ui/panel.h"
#include "ui/status_bar.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::DesignTextHeight;

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() { InitCheckTables(state); }
  CheckState state;
};

TEST_F(MainWindowTest, ControlsAsDesigned) {
  TForm1 form(state, DesignTextHeight);
  struct Control {
    const char* name;
    const char* className;
    const char* caption;
    QRect bounds;
    const char* hint;
    bool enabled;
  } controls[] = {
      {"Button1", "QPushButton", "終了", {8, 16, 75, 25}, "", true},
      {"Button2", "QPushButton", "ファイル", {88, 16, 75, 25}, "チェックするファイルの選択", true},
      {"Button3", "QPushButton", "チェック", {168, 16, 75, 25}, "リンクのチェック", false},
      {"Button5", "QPushButton", "印刷", {544, 16, 75, 25}, "", false},
      {"Button6", "QPushButton", "クリア", {624, 16, 75, 25}, "", false},
      {"Button7", "QPushButton", "ヘルプ", {704, 16, 75, 25}, "", true},
      {"GroupBox1", "QGroupBox", "外部リンク", {248, 0, 265, 49}, "", true},
      {"Button8", "QPushButton", "チェック", {5, 16, 75, 25}, "外部リンクのチェック", false},
      {"Button9", "QPushButton", "一覧", {96, 16, 75, 25}, "外部リンク一覧", false},
      {"Button10", "QPushButton", "不明リスト", {176, 16, 75, 25}, "不明の外部リンク", false},
      {"CheckBox2",
       "QCheckBox",
       "外部リンクの表示",
       {8, 8, 137, 17},
       "外部リンクの表示の有無",
       true},
      {"CheckBox1",
       "QCheckBox",
       "未使用の表示",
       {152, 8, 113, 17},
       "Ｄｉｒ内の未使用の可能性のあるＦｉｌｅを表示の有無",
       true},
      {"Label2", "QLabel", "", {360, 8, 5, 15}, "", true},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inherits(c.className));
    EXPECT_EQ(widget->geometry(), c.bounds);
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.hint));
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    EXPECT_EQ(testing::CaptionOf(*widget), QString::fromUtf8(c.caption));
  }
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vestrel  2003.12.11"));
  EXPECT_EQ(form.Panel2->caption(), QStringLiteral("Panel2"));
  EXPECT_EQ(form.Label1->text(), QStringLiteral("フアイル名"));
  EXPECT_EQ(form.Label1->pos(), QPoint(280, 8));
  EXPECT_FALSE(form.CheckBox2->isChecked());
  EXPECT_TRUE(form.CheckBox1->isChecked());
  EXPECT_EQ(form.Memo1().Count(), 0);
  EXPECT_FALSE(form.Memo1().isReadOnly());
  EXPECT_EQ(form.Copy1->text(), QStringLiteral("Copy"));
  EXPECT_EQ(form.PopupMenu1->actions(), QList<QAction*>{form.Copy1});
  for (int panel : {0, 1}) EXPECT_TRUE(form.StatusBar1->Panel(panel)->text().isEmpty());
  for (const char* name : {"OpenDialog1", "PrintDialog1", "Memo1", "StatusBar1", "Panel1"})
    EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(MainWindowTest, StripsStackAboveTheReportAndTheStatusBarAtTheBottom) {
  TForm1 form(state, DesignTextHeight);
  testing::ShowAndSettle(form);
  EXPECT_EQ(form.size(), QSize(888, 653));
  EXPECT_EQ(form.Panel2->geometry(), QRect(0, 0, 888, 54));
  EXPECT_EQ(form.Panel1->geometry(), QRect(0, 54, 888, 32));
  EXPECT_EQ(form.Memo1().geometry(), QRect(0, 86, 888, 545));
  EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, 631, 888, 22));
  form.resize(1000, 700);
  testing::Settle();
  EXPECT_EQ(form.Panel2->width(), 1000);
  EXPECT_EQ(form.Memo1().geometry(), QRect(0, 86, 1000, 592));
  EXPECT_EQ(form.StatusBar1->y(), 678);
}

TEST_F(MainWindowTest, FontsColoursAndFocusOrder) {
  TForm1 form(state, DesignTextHeight);
  EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(QFontInfo(form.Memo1().font()).family(), QStringLiteral("IPAMincho"));
  EXPECT_EQ(form.font().pixelSize(), DesignTextHeight);
  EXPECT_EQ(form.Button1->palette().color(QPalette::ButtonText), QColor(Qt::black));
  EXPECT_EQ(form.Label1->palette().color(QPalette::Window), QColor(0, 255, 255));
  EXPECT_TRUE(form.Label1->autoFillBackground());

  std::vector<QString> chain;
  QWidget* w = form.CheckBox1;
  for (int i = 0; i < 12; ++i, w = w->nextInFocusChain()) {
    while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
    chain.push_back(w->objectName());
  }
  EXPECT_EQ(chain, (std::vector<QString>{"CheckBox1", "CheckBox2", "Memo1", "Button1", "Button2",
                                         "Button3", "Button5", "Button6", "Button7", "Button8",
                                         "Button9", "Button10"}));
  EXPECT_EQ(form.Label1->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.StatusBar1->focusPolicy(), Qt::NoFocus);
}

TEST(JapaneseTest, QtsOwnButtonsSpeakJapanese) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ明朝"))).family(), QStringLiteral("IPAMincho"));
}

TEST_F(MainWindowTest, PositionsScaleWithTheTextHeight) {
  TForm1 form(state, 12);  // 96 pixels per inch
  EXPECT_EQ(form.Button1->geometry(), QRect(6, 13, 60, 20));
  EXPECT_EQ(form.GroupBox1->geometry(), QRect(198, 0, 212, 39));
  EXPECT_EQ(form.size(), QSize(710, 522));
  EXPECT_EQ(form.font().pixelSize(), 12);
}

struct LayoutCase {
  int textHeight;
  int button2, button3, groupBoxLeft, groupBoxWidth, button9, button10, button5, button6;
};

class LayoutPassTest : public MainWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutPassTest, FirstShowingPlacesTheButtonsFromButton1sWidth) {
  const LayoutCase& c = GetParam();
  TForm1 form(state, c.textHeight);
  testing::ShowAndSettle(form);
  const int w = form.Button1->width();
  EXPECT_EQ(form.pos(), QPoint(100, 50));
  EXPECT_EQ(form.Label2->width(), 300);
  EXPECT_EQ(form.Button1->x(), 5);
  EXPECT_EQ(form.Button2->x(), c.button2);
  EXPECT_EQ(form.Button3->x(), c.button3);
  EXPECT_EQ(form.GroupBox1->x(), c.groupBoxLeft);
  EXPECT_EQ(form.GroupBox1->width(), c.groupBoxWidth);
  EXPECT_EQ(form.Button8->x(), 5);
  EXPECT_EQ(form.Button9->x(), c.button9);
  EXPECT_EQ(form.Button10->x(), c.button10);
  EXPECT_EQ(form.Button5->x(), c.button5);
  EXPECT_EQ(form.Button6->x(), c.button6);
  EXPECT_EQ(form.Button7->x(), form.Panel2->width() - w - 5);
  EXPECT_EQ(form.StatusBar1->PanelWidth(0), form.StatusBar1->width() / 2);
  EXPECT_EQ(form.StatusBar1->PanelWidth(1), form.StatusBar1->width() / 2);
  // Nothing else moves.
  EXPECT_EQ(form.Button1->y(), form.Button5->y());
  EXPECT_EQ(form.Button2->width(), w);
}

INSTANTIATE_TEST_SUITE_P(Button1Widths, LayoutPassTest,
                         ::testing::Values(LayoutCase{15, 81, 156, 235, 237, 81, 156, 477, 553},
                                           LayoutCase{12, 66, 126, 190, 192, 66, 126, 387, 448}));

TEST_F(MainWindowTest, LayoutPassAt888GivesButton7808AndPanelsHalfTheBar) {
  TForm1 form(state, DesignTextHeight);
  testing::ShowAndSettle(form);
  EXPECT_EQ(form.Button7->x(), 808);
  EXPECT_EQ(form.StatusBar1->PanelWidth(0), 444);
  EXPECT_EQ(form.StatusBar1->PanelWidth(1), 444);
}

TEST_F(MainWindowTest, StatusPanelsTruncateAnOddWidth) {
  TForm1 form(state, DesignTextHeight);
  testing::ShowAndSettle(form);
  form.resize(887, form.height());
  testing::Settle();
  form.FormActivate();
  EXPECT_EQ(form.StatusBar1->PanelWidth(0), 443);
  EXPECT_EQ(form.StatusBar1->PanelWidth(1), 443);
}

TEST_F(MainWindowTest, LayoutPassRunsOnceAndLaterShowingsKeepTheUsersPlace) {
  TForm1 form(state, DesignTextHeight);
  testing::ShowAndSettle(form);
  form.move(400, 300);
  form.resize(1100, 653);
  form.hide();
  testing::ShowAndSettle(form);
  EXPECT_EQ(form.pos(), QPoint(400, 300));
  EXPECT_EQ(form.Button7->x(), 808) << "Button7 keeps its place when the window widens";
  EXPECT_EQ(form.StatusBar1->PanelWidth(0), 444);
}

TEST_F(MainWindowTest, HelpWindowLeavesTheMainWindowWhereTheUserPutIt) {
  testing::FakeDialogs dialogs;
  TForm1 form(state, DesignTextHeight);
  TForm2 help(form, DesignTextHeight);
  form.SetHelpWindow(&help);
  testing::ShowAndSettle(form);
  form.move(300, 200);
  testing::Settle();
  QTest::mouseClick(form.Button7, Qt::LeftButton);
  testing::Settle();
  EXPECT_EQ(dialogs.executed, std::vector<QString>{"Form2"});
  EXPECT_EQ(form.pos(), QPoint(300, 200));
}

TEST_F(MainWindowTest, WindowSeamDrivesTheControls) {
  TForm1 form(state, DesignTextHeight);
  Window& window = form;
  window.SetEnabled(Button::Button8, true);
  EXPECT_TRUE(form.Button8->isEnabled());
  EXPECT_TRUE(window.Enabled(Button::Button8));
  window.SetButton1Caption("中止");
  EXPECT_EQ(form.Button1->text(), QStringLiteral("中止"));
  EXPECT_EQ(window.Button1Caption(), "中止");
  window.SetLabel2Caption("/site/トップ.html");
  EXPECT_EQ(form.Label2->text(), QStringLiteral("/site/トップ.html"));
  window.SetStatusPanel(1, "Get Success");
  EXPECT_EQ(form.StatusBar1->Panel(1)->text(), QStringLiteral("Get Success"));
  form.CheckBox2->setChecked(true);
  form.CheckBox1->setChecked(false);
  EXPECT_TRUE(window.CheckBox2Checked());
  EXPECT_FALSE(window.CheckBox1Checked());
  EXPECT_TRUE(window.HasStatusBar());

  window.SetCursor(TCursor::crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  window.SetCursor(TCursor::crHourGlass);
  window.SetCursor(TCursor::crArrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is a setting, not a stack";
}

TEST_F(MainWindowTest, ClosingSetsTheStopRequest) {
  TForm1 form(state, DesignTextHeight);
  testing::ShowAndSettle(form);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(state.StopRequested, kFlagSet);
}

}  // namespace
}  // namespace vestrel
