/*
 * Checks that an exception leaving an event handler becomes one critical message box and that the
 * program carries on. The text and caption rules are tested first as plain functions, then
 * exceptions are raised through Qt's event delivery, once by a bare object and once by a button of
 * the main window. FakeDialogs records the box, so nothing blocks.
 */
#include "ui/exception_display.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "ui/fake_dialogs.h"
#include "ui/main_window.h"
#include "ui/window_test_support.h"

namespace vestrel {
namespace {

// The stop is added when the last byte is greater than "." (0x2E): "?" is 0x3F and gets one, "%"
// is 0x25 and does not. The last byte of "失敗" is 0x97 in UTF-8, which is greater only when bytes
// compare as unsigned.
TEST(ExceptionDisplayTest, FullStopIsAddedAfterALastByteThatSortsAfterIt) {
  struct Case {
    std::string message, shown;
  } cases[] = {
      {"Disk full", "Disk full."},
      {"Done.", "Done."},
      {"Why?", "Why?."},   // "?" sorts after "."
      {"Stop-", "Stop-"},  // "-" sorts before "."
      {"100%", "100%"},
      {"", ""},
      {"失敗", "失敗."},  // a multi-byte last character
  };
  for (const Case& c : cases) EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

TEST(ExceptionDisplayTest, TitleComesFromTheExecutablesName) {
  EXPECT_EQ(ApplicationTitle("/usr/bin/vestrel"), QStringLiteral("Vestrel"));
  EXPECT_EQ(ApplicationTitle("C:/Tools/VESTREL.EXE"), QStringLiteral("Vestrel"));
  // Only the ending ".exe" goes; the inner dot stays.
  EXPECT_EQ(ApplicationTitle("link.check.exe"), QStringLiteral("Link.check"));
}

class ThrowingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("broken event");
    return QObject::event(event);
  }
};

TEST(ExceptionDisplayTest, ErrorEscapingAnEventIsShownAndTheProgramGoesOn) {
  testing::FakeDialogs dialogs;
  ThrowingObject object;
  QEvent event(QEvent::User);
  // An event whose handler threw counts as not handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("broken event."));
  EXPECT_EQ(dialogs.messages[0].caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
}

TEST(ExceptionDisplayTest, ErrorInAButtonsHandlerIsShownAndTheWindowKeepsItsState) {
  testing::FakeDialogs dialogs;
  CheckTables tables;
  MainWindow form(tables, testing::DesignTextHeight);
  testing::ShowAndSettle(form);
  testing::Report(form).AddLine("report", LineColor::kBlack);
  QPushButton& print = testing::Button(form, "Button5");
  // No check has run to enable the button, and a disabled one would ignore the click.
  print.setEnabled(true);
  // A printer that cannot open its output file fails as the job begins.
  dialogs.pdfAnswer = QStringLiteral("/nonexistent-dir/report.pdf");
  QTest::mouseClick(&print, Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(testing::Report(form).Count(), 1);
  EXPECT_TRUE(print.isEnabled());
}

}  // namespace
}  // namespace vestrel
