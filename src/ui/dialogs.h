// The seam through which the program runs its modal dialogs and message
// boxes. The real one blocks until the user answers; tests install their own
// that answers at once.
#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace vestrel {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  /// Runs `dialog` modally; true when the user accepted it.
  virtual bool Execute(QDialog& dialog) = 0;
  /// A modal box with the text, the caption, the icon and one OK button.
  virtual void Message(QWidget* owner, const QString& text, const QString& caption,
                       QMessageBox::Icon icon) = 0;
};

/// The dialogs in force: the real ones unless a test installed others.
Dialogs& ActiveDialogs();
/// Installs `dialogs` (not owned); nullptr puts the real ones back.
void SetActiveDialogs(Dialogs* dialogs);

}  // namespace vestrel
