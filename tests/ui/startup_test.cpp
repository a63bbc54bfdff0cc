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
  CheckState state;
  InitCheckTables(state);
  bool sawWindows = false;
  QTimer::singleShot(0, [&] {
    TForm1* form1 = nullptr;
    TForm2* form2 = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* f = dynamic_cast<TForm1*>(w)) form1 = f;
      if (auto* f = dynamic_cast<TForm2*>(w)) form2 = f;
    }
    sawWindows = form1 && form2 && form1->isVisible() && form2->isHidden() &&
                 form1->pos() == QPoint(100, 50);
    if (form1) form1->close();
  });
  EXPECT_EQ(RunProgram(state), 0);
  EXPECT_TRUE(sawWindows) << "main window shown after its layout pass, help window hidden";
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<TForm1*>(w), nullptr) << "the windows are gone";
  EXPECT_EQ(state.FileTable.size(), static_cast<size_t>(kFileCapacity)) << "tables still there";
  EXPECT_EQ(state.StopRequested, kFlagSet);
  EXPECT_TRUE(dialogs.messages.empty());
  ReleaseCheckTables(state);
}

}  // namespace
}  // namespace vestrel
