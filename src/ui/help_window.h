// The help window: the usage text, shown modally next to the main window, and
// a second page on what the window learned since: the full reading, the
// settings, the report's menu. A tab bar beside the OK button switches the
// two in the usage text's place.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace vestrel {

/// The usage text, one entry per line.
QStringList UsageText();
/// The second page's text, one entry per line.
QStringList FullReadingText();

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
  QTabBar* pages_;
  QPlainTextEdit* fullReading_;  ///< the second page, where the usage text stands
};

}  // namespace vestrel
