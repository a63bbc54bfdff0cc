// The help window: the usage text, shown modally next to the main window.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace vestrel {

/// The usage text, one entry per line.
QStringList UsageText();

class TForm2 : public QDialog {
 public:
  /// Builds the window hidden; it places itself next to `form1` at each showing.
  TForm2(QWidget& form1, int textHeight);

  QPlainTextEdit* Memo1;
  QPushButton* Button1;

  /// Places the window 50 pixels right of and below the main window.
  void FormActivate();
  /// The OK button: closes (hides) the window.
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  /// Esc does not close the window; Enter presses the OK button only while it
  /// has the focus.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget& form1_;
};

}  // namespace vestrel
