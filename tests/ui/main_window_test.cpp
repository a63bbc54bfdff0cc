/*
 * Builds main windows by hand and reads their controls back by object name, to check the design,
 * the layout and how the buttons follow the window's states. A window that has not been shown
 * still has its design geometry. The first showing moves the buttons, once, so the expected
 * numbers depend on whether a test shows its window first. Positions are given for a text height
 * of 15 and scale in proportion for another height. Clicks are sent as real mouse events, and the
 * dialogs they would open are answered by test dialogs.
 */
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
#include <ostream>
#include <string>

#include "ui/fake_dialogs.h"
#include "ui/help_window.h"
#include "ui/panel.h"
#include "ui/report_view.h"
#include "ui/status_bar.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

using testing::Button;
using testing::Child;
using testing::DesignTextHeight;
using testing::Report;

// gtest makes a new fixture for each test, so no test sees tables filled by another. The tables
// are a member while the windows are locals of the test bodies, so the tables outlive every window
// that was given them.
class MainWindowTest : public ::testing::Test {
 protected:
  CheckTables tables;
};

// Looks at the window before it is shown, because the first showing already changes it: Button1
// stands at x 8 here and at 5 afterwards, and Label2 grows from 5 to 300 pixels wide.
TEST_F(MainWindowTest, ControlsAsDesigned) {
  MainWindow form(tables, DesignTextHeight);
  // Bounds are relative to the parent widget, so Button8 at x 5 lies inside GroupBox1 and does not
  // collide with Button1.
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
    // Ends the test when a name is missing, as the lines below dereference the pointer.
    ASSERT_NE(widget, nullptr);
    // A subclass passes too, so a control may be replaced by a class derived from the one named.
    EXPECT_TRUE(widget->inherits(c.className));
    EXPECT_EQ(widget->geometry(), c.bounds);
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.hint));
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    EXPECT_EQ(testing::CaptionOf(*widget), QString::fromUtf8(c.caption));
  }
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vestrel  2003.12.11"));
  EXPECT_EQ(Child<Panel>(form, "Panel2").caption(), QStringLiteral("Panel2"));
  EXPECT_EQ(Child<QLabel>(form, "Label1").text(), QStringLiteral("フアイル名"));
  EXPECT_EQ(Child<QLabel>(form, "Label1").pos(), QPoint(280, 8));
  EXPECT_FALSE(Child<QCheckBox>(form, "CheckBox2").isChecked());
  EXPECT_TRUE(Child<QCheckBox>(form, "CheckBox1").isChecked());
  EXPECT_EQ(Report(form).Count(), 0);
  EXPECT_FALSE(Report(form).isReadOnly());
  QAction& copy = Child<QAction>(form, "Copy1");
  EXPECT_EQ(copy.text(), QStringLiteral("Copy"));
  EXPECT_EQ(Child<QMenu>(form, "PopupMenu1").actions(), QList<QAction*>{&copy});
  for (int panel : {0, 1})
    EXPECT_TRUE(Child<StatusBar>(form, "StatusBar1").Panel(panel)->text().isEmpty());
  for (const char* name : {"OpenDialog1", "PrintDialog1", "Memo1", "StatusBar1", "Panel1"})
    EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
}

// The four areas fill the height without gaps: 54 + 32 + 545 + 22 = 653. A window of 1000 by 700
// keeps the strips and the bar at their heights and gives the rest to the report: 700 - 54 - 32 -
// 22 = 592, with the bar starting at 700 - 22 = 678.
TEST_F(MainWindowTest, StripsStackAboveTheReportAndTheStatusBarAtTheBottom) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  const QWidget& buttonStrip = Child(form, "Panel2");
  const StatusBar& statusBar = Child<StatusBar>(form, "StatusBar1");
  EXPECT_EQ(form.size(), QSize(888, 653));
  EXPECT_EQ(buttonStrip.geometry(), QRect(0, 0, 888, 54));
  EXPECT_EQ(Child(form, "Panel1").geometry(), QRect(0, 54, 888, 32));
  EXPECT_EQ(Report(form).geometry(), QRect(0, 86, 888, 545));
  EXPECT_EQ(statusBar.geometry(), QRect(0, 631, 888, 22));
  form.resize(1000, 700);
  // Layouts are applied through events, so the new geometry is read only after these have run.
  testing::Settle();
  EXPECT_EQ(buttonStrip.width(), 1000);
  EXPECT_EQ(Report(form).geometry(), QRect(0, 86, 1000, 592));
  EXPECT_EQ(statusBar.y(), 678);
}

/// A font family by both of its names: fontconfig gives a family's name in
/// the locale's language when it has one, so under a Japanese locale the same
/// fonts are "IPA Pゴシック" and "IPA明朝".
struct FontFamily {
  const char16_t* english;
  const char16_t* japanese;
};
constexpr FontFamily kGothic{u"IPAPGothic", u"IPA Pゴシック"};
constexpr FontFamily kMincho{u"IPAMincho", u"IPA明朝"};

// QFontInfo describes the font that was really matched, while QFont::family would only repeat the
// name asked for. Either name is accepted, so the result does not depend on the locale.
bool ResolvesTo(const QFont& font, const FontFamily& family) {
  const QString resolved = QFontInfo(font).family();
  return resolved == QString::fromUtf16(family.english) ||
         resolved == QString::fromUtf16(family.japanese);
}

TEST_F(MainWindowTest, FontsColoursAndFocusOrder) {
  MainWindow form(tables, DesignTextHeight);
  const QLabel& fileNameCaption = Child<QLabel>(form, "Label1");
  EXPECT_TRUE(ResolvesTo(form.font(), kGothic)) << QFontInfo(form.font()).family().toStdString();
  EXPECT_TRUE(ResolvesTo(Report(form).font(), kMincho))
      << QFontInfo(Report(form).font()).family().toStdString();
  EXPECT_EQ(form.font().pixelSize(), DesignTextHeight);
  EXPECT_EQ(Button(form, "Button1").palette().color(QPalette::ButtonText), QColor(Qt::black));
  EXPECT_EQ(fileNameCaption.palette().color(QPalette::Window), QColor(0, 255, 255));
  // A label leaves its background to the parent unless this is set, so the cyan in the palette
  // would not be painted without it.
  EXPECT_TRUE(fileNameCaption.autoFillBackground());

  // Walks the tab order from CheckBox1. Qt's focus chain also links widgets that take no focus,
  // such as labels, so the inner loop steps over them and only the stops a user can reach are
  // collected.
  std::vector<QString> chain;
  QWidget* w = &Child(form, "CheckBox1");
  for (int i = 0; i < 13; ++i, w = w->nextInFocusChain()) {
    while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
    chain.push_back(w->objectName());
  }
  EXPECT_EQ(chain, (std::vector<QString>{"CheckBox1", "CheckBox2", "FullScanBox", "Memo1",
                                         "Button1", "Button2", "Button3", "Button5", "Button6",
                                         "Button7", "Button8", "Button9", "Button10"}));
  EXPECT_EQ(fileNameCaption.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Child(form, "StatusBar1").focusPolicy(), Qt::NoFocus);
}

// Needs no window, only what the application object has set up. translate returns the source text
// "Cancel" when no translation is installed, and the font asked for by its full-width name must be
// matched by the Mincho family.
TEST(JapaneseTest, QtsOwnButtonsSpeakJapanese) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  EXPECT_TRUE(ResolvesTo(QFont(QStringLiteral("ＭＳ明朝")), kMincho));
}

TEST_F(MainWindowTest, PositionsScaleWithTheTextHeight) {
  MainWindow form(tables, 12);  // 96 pixels per inch
  EXPECT_EQ(Button(form, "Button1").geometry(), QRect(6, 13, 60, 20));
  EXPECT_EQ(Child(form, "GroupBox1").geometry(), QRect(198, 0, 212, 39));
  EXPECT_EQ(form.size(), QSize(710, 522));
  EXPECT_EQ(form.font().pixelSize(), 12);
}

// The places expected after the first showing at one text height. All are left edges except
// groupBoxWidth, and button9 and button10 are measured inside the group box.
struct LayoutCase {
  int textHeight;
  int button2, button3, groupBoxLeft, groupBoxWidth, button9, button10, button5, button6;
  // gtest finds this through argument-dependent lookup when it prints a parameter; without it a
  // failing case would be shown as raw bytes.
  friend void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "text height " << c.textHeight;
  }
};

// MainWindowTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class LayoutPassTest : public MainWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

// The expected places follow from Button1's width. For 75: Button2 at 5 + 75 + 1 = 81, Button3 at
// 81 + 75 = 156, the group box at 156 + 75 + 4 = 235 and 156 + 75 + 6 = 237 wide, Button5 at 235 +
// 237 + 5 = 477, Button6 at 477 + 75 + 1 = 553. For 60 the same steps give 66, 126, 190, 192, 387
// and 448.
TEST_P(LayoutPassTest, FirstShowingPlacesTheButtonsFromButton1sWidth) {
  const LayoutCase& c = GetParam();
  MainWindow form(tables, c.textHeight);
  testing::ShowAndSettle(form);
  // The return type is spelled out because a lambda would otherwise return QWidget by value, and
  // widgets cannot be copied.
  const auto button = [&](const char* name) -> const QWidget& { return Button(form, name); };
  const QWidget& groupBox = Child(form, "GroupBox1");
  const StatusBar& statusBar = Child<StatusBar>(form, "StatusBar1");
  const int w = button("Button1").width();
  EXPECT_EQ(form.pos(), QPoint(100, 50));
  EXPECT_EQ(Child(form, "Label2").width(), 300);
  EXPECT_EQ(button("Button1").x(), 5);
  EXPECT_EQ(button("Button2").x(), c.button2);
  EXPECT_EQ(button("Button3").x(), c.button3);
  EXPECT_EQ(groupBox.x(), c.groupBoxLeft);
  EXPECT_EQ(groupBox.width(), c.groupBoxWidth);
  EXPECT_EQ(button("Button8").x(), 5);
  EXPECT_EQ(button("Button9").x(), c.button9);
  EXPECT_EQ(button("Button10").x(), c.button10);
  EXPECT_EQ(button("Button5").x(), c.button5);
  EXPECT_EQ(button("Button6").x(), c.button6);
  EXPECT_EQ(button("Button7").x(), Child(form, "Panel2").width() - w - 5);
  EXPECT_EQ(statusBar.PanelWidth(0), statusBar.width() / 2);
  EXPECT_EQ(statusBar.PanelWidth(1), statusBar.width() / 2);
  // Nothing else moves.
  EXPECT_EQ(button("Button1").y(), button("Button5").y());
  EXPECT_EQ(button("Button2").width(), w);
}

INSTANTIATE_TEST_SUITE_P(Button1Widths, LayoutPassTest,
                         ::testing::Values(LayoutCase{15, 81, 156, 235, 237, 81, 156, 477, 553},
                                           LayoutCase{12, 66, 126, 190, 192, 66, 126, 387, 448}),
                         [](const auto& testCase) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite; the two heights give TextHeight15 and
                           // TextHeight12.
                           return "TextHeight" + std::to_string(testCase.param.textHeight);
                         });

// Pins the relative rules of the parameterised test to plain numbers: 888 - 75 - 5 = 808 for
// Button7 and 888 / 2 = 444 for each panel.
TEST_F(MainWindowTest, LayoutPassAt888GivesButton7808AndPanelsHalfTheBar) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  const StatusBar& statusBar = Child<StatusBar>(form, "StatusBar1");
  EXPECT_EQ(Button(form, "Button7").x(), 808);
  EXPECT_EQ(statusBar.PanelWidth(0), 444);
  EXPECT_EQ(statusBar.PanelWidth(1), 444);
}

TEST_F(MainWindowTest, StatusPanelsTruncateAnOddWidth) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  form.resize(887, form.height());
  testing::Settle();
  // The pass runs by itself only at the first showing, so after the resize it is called by hand.
  // 887 / 2 is 443 in whole numbers, which leaves one pixel of the bar to neither panel.
  form.ArrangeControls();
  const StatusBar& statusBar = Child<StatusBar>(form, "StatusBar1");
  EXPECT_EQ(statusBar.PanelWidth(0), 443);
  EXPECT_EQ(statusBar.PanelWidth(1), 443);
}

// A second pass would be plain to see: it would put the window back at (100, 50), Button7 at 1100
// - 75 - 5 = 1020 and the panels at 550 each.
TEST_F(MainWindowTest, LayoutPassRunsOnceAndLaterShowingsKeepTheUsersPlace) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  form.move(400, 300);
  form.resize(1100, 653);
  form.hide();
  testing::ShowAndSettle(form);
  EXPECT_EQ(form.pos(), QPoint(400, 300));
  EXPECT_EQ(Button(form, "Button7").x(), 808) << "Button7 keeps its place when the window widens";
  EXPECT_EQ(Child<StatusBar>(form, "StatusBar1").PanelWidth(0), 444);
}

TEST_F(MainWindowTest, HelpWindowLeavesTheMainWindowWhereTheUserPutIt) {
  testing::FakeDialogs dialogs;
  MainWindow form(tables, DesignTextHeight);
  HelpWindow help(form, DesignTextHeight);
  form.SetHelpWindow(&help);
  testing::ShowAndSettle(form);
  form.move(300, 200);
  testing::Settle();
  QTest::mouseClick(&Button(form, "Button7"), Qt::LeftButton);
  testing::Settle();
  // Shows that the click did reach the help window. Without this the position below would also be
  // right if nothing had happened.
  EXPECT_EQ(dialogs.executed, std::vector<QString>{"Form2"});
  EXPECT_EQ(form.pos(), QPoint(300, 200));
}

// Switches on one state at a time and looks at all nine buttons, so a state wired to the wrong
// button fails twice: once for the button left off and once for the one switched on.
TEST_F(MainWindowTest, EachButtonStateReachesItsOwnControl) {
  MainWindow form(tables, DesignTextHeight);
  const struct {
    bool ButtonStates::*state;
    const char* name;
  } buttons[] = {
      {&ButtonStates::exit, "Button1"},         {&ButtonStates::choose, "Button2"},
      {&ButtonStates::check, "Button3"},        {&ButtonStates::print, "Button5"},
      {&ButtonStates::clear, "Button6"},        {&ButtonStates::help, "Button7"},
      {&ButtonStates::verify, "Button8"},       {&ButtonStates::list, "Button9"},
      {&ButtonStates::unconfirmed, "Button10"},
  };
  for (const auto& on : buttons) {
    SCOPED_TRACE(on.name);
    // A fresh object in each round, relying on its flags being off by default, so the state of the
    // round before does not carry over.
    ButtonStates states;
    states.*on.state = true;
    form.ShowButtons(states);
    for (const auto& b : buttons)
      EXPECT_EQ(Button(form, b.name).isEnabled(), b.state == on.state) << b.name;
  }
}

TEST_F(MainWindowTest, ExitCaptionAndWaitCursorFollowTheStates) {
  MainWindow form(tables, DesignTextHeight);
  // Starts from the states the window has now, so that only the role of Button1 changes.
  ButtonStates states = form.buttons();
  states.exitRole = ExitRole::kStop;
  form.ShowButtons(states);
  EXPECT_EQ(Button(form, "Button1").text(), QStringLiteral("中止"));
  EXPECT_FALSE(form.verifying()) << "the caption is not the verification's state";
  states.exitRole = ExitRole::kClose;
  form.ShowButtons(states);
  EXPECT_EQ(Button(form, "Button1").text(), QStringLiteral("終了"));

  states.waitCursor = true;
  form.ShowButtons(states);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Shown again with the wait cursor still on. Qt keeps override cursors on a stack, so pushing
  // one at each call would leave a cursor behind after the single switch-off that follows.
  form.ShowButtons(states);
  states.waitCursor = false;
  form.ShowButtons(states);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is a setting, not a stack";
}

// No verification runs; the test makes the calls itself. The address belongs in the first panel
// and the outcome in the second, and neither call may raise the stop request.
TEST_F(MainWindowTest, VerificationProgressGoesToTheStatusPanels) {
  MainWindow form(tables, DesignTextHeight);
  const StatusBar& statusBar = Child<StatusBar>(form, "StatusBar1");
  form.Requesting("http://127.0.0.1/トップ.html");
  form.Progress("Get Success");
  EXPECT_EQ(statusBar.Panel(0)->text(), QStringLiteral("http://127.0.0.1/トップ.html"));
  EXPECT_EQ(statusBar.Panel(1)->text(), QStringLiteral("Get Success"));
  EXPECT_FALSE(form.StopRequested());
}

// Tries all four combinations, so a box that sets the other's option, or both, is found out.
TEST_F(MainWindowTest, CheckBoxesChooseWhatACheckLists) {
  MainWindow form(tables, DesignTextHeight);
  for (const bool unused : {false, true}) {
    for (const bool external : {false, true}) {
      Child<QCheckBox>(form, "CheckBox1").setChecked(unused);
      Child<QCheckBox>(form, "CheckBox2").setChecked(external);
      const CheckOptions options = form.ChosenCheckOptions();
      EXPECT_EQ(options.listUnused, unused) << unused << external;
      EXPECT_EQ(options.listExternal, external) << unused << external;
    }
  }
}

TEST_F(MainWindowTest, TheWindowReadsTheClassicWayUntilTheFullReadingIsChosen) {
  MainWindow form(tables, DesignTextHeight);
  // Showing the window widens Label2 to 300 pixels, and it is this width the box has to clear.
  form.show();
  auto& fullScan = Child<QCheckBox>(form, "FullScanBox");
  EXPECT_FALSE(fullScan.isChecked());
  EXPECT_EQ(form.ChosenCheckOptions().scan, ScanMode::kClassic);
  fullScan.setChecked(true);
  EXPECT_EQ(form.ChosenCheckOptions().scan, ScanMode::kFull);
  // It stands clear of the root page's label, on the same strip.
  const QWidget& label = Child(form, "Label2");
  // Positions are relative to the parent, so the comparison of x values below means something only
  // when both share one.
  EXPECT_EQ(fullScan.parentWidget(), label.parentWidget());
  EXPECT_GE(fullScan.x(), label.x() + label.width());
}

// With nothing running Button1 has its closing role, and closing raises the stop request even so.
TEST_F(MainWindowTest, ClosingSetsTheStopRequest) {
  MainWindow form(tables, DesignTextHeight);
  testing::ShowAndSettle(form);
  QTest::mouseClick(&Button(form, "Button1"), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.StopRequested());
}

}  // namespace
}  // namespace vestrel
