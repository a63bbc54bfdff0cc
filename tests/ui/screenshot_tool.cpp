// Renders the real main window after a check of a site and saves it as a PNG,
// and before the check too when BEFORE.png is given:
// vestrel_screenshot ROOT_PAGE OUTPUT.png [BEFORE.png]. The open dialog
// answers with ROOT_PAGE and message boxes are passed over, so that it runs
// unattended.
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "engine/check_tables.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {

class UnattendedDialogs : public vestrel::Dialogs {
 public:
  explicit UnattendedDialogs(QString rootPage) : rootPage_(std::move(rootPage)) {}
  bool Execute(QDialog& dialog) override {
    auto* open = qobject_cast<QFileDialog*>(&dialog);
    if (open) open->selectFile(rootPage_);
    return open != nullptr;
  }
  void Message(QWidget*, const QString&, const QString&, QMessageBox::Icon) override {}

 private:
  QString rootPage_;
};

void Click(const QWidget& window, const char* button) {
  QTest::mouseClick(window.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  QTest::qWait(100);
}

bool Save(vestrel::MainWindow& form, const char* path) {
  QTest::qWait(300);
  const QPixmap shot = form.screen()->grabWindow(form.winId());
  return shot.save(QString::fromLocal8Bit(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: vestrel_screenshot ROOT_PAGE OUTPUT.png [BEFORE.png]\n");
    return 2;
  }
  vestrel::CheckTables tables;
  vestrel::VestrelApplication app(argc, argv);
  UnattendedDialogs dialogs(QString::fromLocal8Bit(argv[1]));
  vestrel::SetActiveDialogs(&dialogs);

  vestrel::MainWindow form(tables);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
  if (argc == 4 && !Save(form, argv[3])) return 1;
  Click(form, "Button2");
  Click(form, "Button3");
  const bool saved = Save(form, argv[2]);
  vestrel::SetActiveDialogs(nullptr);
  return saved ? 0 : 1;
}
