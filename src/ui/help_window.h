// The help window: the usage text, shown modally next to the main window.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace vestrel {

/// The usage text, one entry per line.
QStringList UsageText();

class HelpWindow : public QDialog {
 public:
  /// Builds the window hidden; it places itself next to `mainWindow` at each
  /// showing.
  HelpWindow(QWidget& mainWindow, int textHeight);

  /// Places the window 50 pixels right of and below the main window.
  void PlaceBesideMainWindow();  // FormActivate
  /// The OK button: closes (hides) the window.
  void Ok();  // Button1Click

 protected:
  void showEvent(QShowEvent* event) override;
  /// Esc does not close the window; Enter presses the OK button only while it
  /// has the focus.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget& mainWindow_;
  QPlainTextEdit* text_;   // objectName "Memo1"
  QPushButton* okButton_;  // objectName "Button1", caption ＯＫ
};

}  // namespace vestrel
