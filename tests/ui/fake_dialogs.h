// Dialogs that answer at once, so that no modal dialog or message box blocks
// a test: the open dialog picks the file the test sets, the print dialog
// prints to the PDF file the test sets, another dialog is shown, handed to
// the test (which may accept it) and hidden again, and message boxes are recorded and handed to the
// test while they are up.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <functional>
#include <optional>
#include <vector>

#include "ui/dialogs.h"

namespace vestrel::testing {

class FakeDialogs : public Dialogs {
 public:
  struct Box {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
  };

  FakeDialogs() { SetActiveDialogs(this); }
  ~FakeDialogs() override { SetActiveDialogs(nullptr); }

  bool Execute(QDialog& dialog) override {
    executed.push_back(dialog.objectName());
    if (auto* open = qobject_cast<QFileDialog*>(&dialog)) {
      if (!fileAnswer) return false;
      open->selectFile(*fileAnswer);
      return true;
    }
    if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
      if (!pdfAnswer) return false;
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(*pdfAnswer);
      return true;
    }
    // Accepted only when whileShown accepts it.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (whileShown) whileShown(dialog);
    dialog.hide();
    return dialog.result() == QDialog::Accepted;
  }

  void Message(QWidget*, const QString& text, const QString& caption,
               QMessageBox::Icon icon) override {
    messages.push_back({text, caption, icon});
    if (whileMessage) whileMessage(messages.back());
  }

  std::optional<QString> fileAnswer;  ///< nullopt: the open dialog is cancelled
  std::optional<QString> pdfAnswer;   ///< nullopt: the print dialog is cancelled
  std::function<void(QDialog&)> whileShown;
  std::function<void(const Box&)> whileMessage;
  std::vector<QString> executed;  ///< object names of the dialogs run
  std::vector<Box> messages;
};

}  // namespace vestrel::testing
