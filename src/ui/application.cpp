#include "ui/application.h"

#include <QFont>
#include <QIcon>

#include "ui/exception_display.h"
#include "ui/japanese.h"

namespace vestrel {

namespace {

QIcon WindowIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/vestrel/icon-32.png"));
  icon.addFile(QStringLiteral(":/vestrel/icon-16.png"));
  return icon;
}

}  // namespace

VestrelApplication::VestrelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallFontSubstitutes();
  InstallJapaneseTranslation(*this);
  // Message boxes and dialogs draw their Japanese in the windows' face too.
  setFont(QFont(kGothicFace, 9));
  setWindowIcon(WindowIcon());
}

bool VestrelApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunHandler([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace vestrel
