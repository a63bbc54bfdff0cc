#include "ui/startup.h"

#include <QApplication>

#include "ui/exception_display.h"
#include "ui/help_window.h"
#include "ui/main_window.h"

namespace vestrel {

int RunProgram(CheckState& state) {
  try {
    const int textHeight = ScreenTextHeight();
    TForm1 form1(state, textHeight);
    TForm2 form2(form1, textHeight);
    form1.SetHelpWindow(&form2);
    form1.show();
    QApplication::exec();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  return 0;
}

}  // namespace vestrel
