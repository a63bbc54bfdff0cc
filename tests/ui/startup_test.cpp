/*
 * Runs the program's event loop once from start to finish and checks what it leaves behind. A
 * zero-delay timer set beforehand fires inside the loop, finds the windows among the top-level
 * widgets, notes their state and closes the main one, which lets RunProgram return. The notes go
 * into locals captured by reference, because the windows no longer exist when the expectations are
 * checked.
 */
#include "ui/startup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "ui/fake_dialogs.h"
#include "ui/help_window.h"
#include "ui/main_window.h"

namespace vestrel {
namespace {

TEST(StartupTest, RunsUntilTheMainWindowClosesAndReturnsZero) {
  testing::FakeDialogs dialogs;
  CheckTables tables;
  tables.external.links.push_back({"/site/a.html", "http://a.invalid/"});
  bool sawWindows = false;
  bool stopRequestedOnClose = false;
  QTimer::singleShot(0, [&] {
    MainWindow* window = nullptr;
    HelpWindow* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* f = dynamic_cast<MainWindow*>(w)) window = f;
      if (auto* f = dynamic_cast<HelpWindow*>(w)) help = f;
    }
    sawWindows = window && help && window->isVisible() && help->isHidden() &&
                 window->pos() == QPoint(100, 50);
    if (window) {
      window->close();
      stopRequestedOnClose = window->StopRequested();
    }
  });
  EXPECT_EQ(RunProgram(tables), 0);
  EXPECT_TRUE(sawWindows) << "main window shown after its layout pass, help window hidden";
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<MainWindow*>(w), nullptr) << "the windows are gone";
  EXPECT_EQ(tables.external.size(), 1) << "tables still there";
  EXPECT_TRUE(stopRequestedOnClose);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace vestrel
