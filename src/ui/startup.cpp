/*
 * Runs the windows and their event loop, and shows a std::exception that escapes from them.
 */
#include "ui/startup.h"

#include <QApplication>

#include "ui/exception_display.h"
#include "ui/help_window.h"
#include "ui/main_window.h"

namespace vestrel {

int RunProgram(CheckTables& tables, const std::string& rootPage) {
  try {
    const int textHeight = ScreenTextHeight();
    MainWindow window(tables, textHeight);
    // Built on `window`, so it is declared after it and destroyed before it.
    HelpWindow help(window, textHeight);
    window.SetHelpWindow(&help);
    window.show();
    if (!rootPage.empty()) window.OpenSite(rootPage);
    QApplication::exec();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return 0;
}

}  // namespace vestrel
