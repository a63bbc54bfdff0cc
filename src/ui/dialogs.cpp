/*
 * Routes modal dialogs through a replaceable pointer that starts at the blocking Qt
 * implementation.
 */
#include "ui/dialogs.h"

#include <QDialog>

namespace vestrel {

namespace {

class ModalDialogs : public Dialogs {
 public:
  bool Execute(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }

  void Message(QWidget* owner, const QString& text, const QString& caption,
               QMessageBox::Icon icon) override {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.exec();
  }
};

ModalDialogs realDialogs;
Dialogs* activeDialogs = &realDialogs;

}  // namespace

Dialogs& ActiveDialogs() {
  return *activeDialogs;
}

void SetActiveDialogs(Dialogs* dialogs) {
  // Mapping null to realDialogs keeps the pointer valid, so ActiveDialogs can dereference it
  // unchecked. An installed object must outlive its use.
  activeDialogs = dialogs ? dialogs : &realDialogs;
}

}  // namespace vestrel
