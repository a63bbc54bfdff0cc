// The main window: the button strip, the option strip, the report area and
// the status bar. Every operation starts from one of its controls; the
// operations reach the window through the Window seam it implements.
#pragma once

#include <QPrinter>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "checker/check_state.h"
#include "external/http_client.h"
#include "platform/window.h"
#include "ui/form_scale.h"
#include "ui/rich_edit.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPrintDialog;
class QPushButton;

namespace vestrel {

class Panel;
class StatusBar;
class TForm2;

class TForm1 : public QWidget, public Window {
 public:
  /// Builds the window hidden, with every control in its initial state,
  /// sized for a font `textHeight` pixels high.
  explicit TForm1(CheckState& state, int textHeight = ScreenTextHeight());
  ~TForm1() override;

  /// The help window that Button7 shows.
  void SetHelpWindow(TForm2* form2) { form2_ = form2; }

  // Controls and components, under their design names.
  Panel* Panel2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QGroupBox* GroupBox1;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button10;
  Panel* Panel1;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QLabel* Label1;
  QLabel* Label2;
  StatusBar* StatusBar1;
  QFileDialog* OpenDialog1;
  QPrintDialog* PrintDialog1;
  QMenu* PopupMenu1;
  QAction* Copy1;
  HttpClient NMHTTP1;

  // The Window seam.
  RichEdit& Memo1() override { return *memo1_; }
  MessageBox& Messages() override { return *messages_; }
  void SetEnabled(Button button, bool enabled) override;
  bool Enabled(Button button) const override;
  void SetButton1Caption(std::string_view caption) override;
  std::string Button1Caption() const override;
  void SetLabel2Caption(std::string_view caption) override;
  bool CheckBox1Checked() const override;
  bool CheckBox2Checked() const override;
  bool OpenDialogExecute(std::string& fileName) override;
  void SetCursor(TCursor cursor) override;
  void ProcessMessages() override;
  void SetStatusPanel(int panel, std::string_view text) override;
  bool HasStatusBar() const override { return StatusBar1 != nullptr; }
  void Close() override { close(); }

  // Event handlers.
  /// The layout pass, run once, when the window is first shown.
  void FormActivate();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void Copy1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildButtonStrip(const FormScale& scale);
  void BuildOptionStrip(const FormScale& scale);
  void BuildReportArea();
  void SetTabOrder();
  void WireHandlers();
  template <typename Sender, typename Signal>
  void Wire(Sender* sender, Signal signal, void (TForm1::*handler)());
  QPushButton* ButtonOf(Button button) const;

  CheckState& state_;
  RichEdit* memo1_;
  std::unique_ptr<MessageBox> messages_;
  QPrinter printer_;
  TForm2* form2_ = nullptr;
  bool activated_ = false;
  bool hourGlass_ = false;
};

}  // namespace vestrel
