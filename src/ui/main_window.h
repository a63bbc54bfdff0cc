// The main window: the button strip, the option strip, the report area and
// the status bar. Every operation starts from one of its controls and runs on
// the engine's tables; the report goes to the report view, notices to message
// boxes, and the verification's progress to the status bar. Which buttons are
// enabled after each step is ButtonStates' business; the window shows it.
#pragma once

#include <QPrinter>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/site_check.h"
#include "report/report_model.h"
#include "ui/button_states.h"
#include "ui/check_settings.h"
#include "ui/form_scale.h"
#include "ui/report_view.h"
#include "verify/http_client.h"
#include "verify/link_verification.h"

class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPrintDialog;
class QPushButton;

namespace vestrel {

class HelpWindow;
class Panel;
class SettingsDialog;
class StatusBar;

class MainWindow : public QWidget, public VerifyProgress {
 public:
  /// Builds the window hidden, with every control in its initial state,
  /// sized for a font `textHeight` pixels high. `tables` outlive the window.
  explicit MainWindow(CheckTables& tables, int textHeight = ScreenTextHeight());
  ~MainWindow() override;

  /// The help window that the help button shows.
  void SetHelpWindow(HelpWindow* help) { help_ = help; }

  /// The buttons' states as shown.
  const ButtonStates& buttons() const { return buttons_; }
  /// Shows `states`: each button enabled or not, the exit button's caption,
  /// the wait cursor.
  void ShowButtons(const ButtonStates& states);
  /// True from the start of a verification until its end is reported.
  bool verifying() const { return verifying_; }
  /// What the option check boxes ask of a check.
  CheckOptions ChosenCheckOptions() const;
  /// The settings a check and a verification take besides the check boxes.
  const CheckSettings& settings() const { return settings_; }

  // VerifyProgress: the status bar's panels, the event loop, the stop request.
  void Requesting(std::string_view url) override;
  void Progress(std::string_view text) override;
  void ServeEvents() override;
  bool StopRequested() const override { return stopRequested_; }

  // Handlers of the controls and of the window's events.
  /// The layout pass, run once, when the window is first shown.
  void ArrangeControls();  // FormActivate
  void WindowClosing();    // FormClose
  void ExitOrStop();       // Button1Click
  void ChooseRootPage();   // Button2Click
  void CheckSite();        // Button3Click
  void PrintReport();      // Button5Click
  void ClearReport();      // Button6Click
  void ShowHelp();         // Button7Click
  void VerifyLinks();      // Button8Click
  void ListLinks();        // Button9Click
  void ListUnconfirmed();  // Button10Click
  void CopySelection();    // Copy1Click
  /// The report line's page, opened by the desktop's default program for it.
  void OpenLinkPage();
  /// The folder of the report line's link target (the nearest that exists).
  void OpenLinkFolder();
  /// The report line's page path to the clipboard.
  void CopyLinkPath();
  /// The report of the last check, and of its verification, to a file in the
  /// format the save dialog's answer names.
  void SaveReportAs();
  /// The settings dialog; what it sets is kept for the next runs.
  void ShowSettings();
  /// Chooses the root page `path` stands for (RootPageOf) as the file
  /// button does with the open dialog's answer.
  void OpenSite(const std::string& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  /// A local page or folder may be dropped on the window to open it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class CheckReport;
  class VerificationReport;

  void BuildButtonStrip(const FormScale& scale);
  void BuildOptionStrip(const FormScale& scale);
  void BuildReportArea();
  void SetTabOrder();
  void WireHandlers();
  template <typename Sender, typename Signal>
  void Wire(Sender* sender, Signal signal, void (MainWindow::*handler)());
  /// The file the user picks in the open dialog; empty when none was picked.
  std::string AskForRootPage();
  void ShowWaitCursor(bool on);
  /// The report's menu for the line at `at`, a point of the report's viewport.
  void ShowReportMenu(const QPoint& at);
  /// The run the settings and the site's own file ask for; nullopt, once
  /// told, when they cannot be taken.
  std::optional<WindowRun> ConfigureRun();
  /// Says that the run cannot go on, and why.
  void ShowCannotRun(const std::string& why);

  CheckTables& tables_;
  std::unique_ptr<Notices> notices_;
  HttpClient http_;  // NMHTTP1
  QPrinter printer_;
  HelpWindow* help_ = nullptr;
  ButtonStates buttons_;
  bool verifying_ = false;
  bool stopRequested_ = false;
  bool activated_ = false;
  bool waitCursor_ = false;

  Panel* buttonStrip_;              // objectName "Panel2"
  QPushButton* exitButton_;         // objectName "Button1", caption 終了 / 中止
  QPushButton* chooseButton_;       // objectName "Button2", caption ファイル
  QPushButton* checkButton_;        // objectName "Button3", caption チェック
  QPushButton* printButton_;        // objectName "Button5", caption 印刷
  QPushButton* clearButton_;        // objectName "Button6", caption クリア
  QPushButton* helpButton_;         // objectName "Button7", caption ヘルプ
  QGroupBox* externalGroup_;        // objectName "GroupBox1", title 外部リンク
  QPushButton* verifyButton_;       // objectName "Button8", caption チェック
  QPushButton* listButton_;         // objectName "Button9", caption 一覧
  QPushButton* unconfirmedButton_;  // objectName "Button10", caption 不明リスト
  Panel* optionStrip_;              // objectName "Panel1"
  QCheckBox* listUnusedBox_;        // objectName "CheckBox1", caption 未使用の表示
  QCheckBox* listExternalBox_;      // objectName "CheckBox2", caption 外部リンクの表示
  QCheckBox* fullScanBox_;          // objectName "FullScanBox": read pages by HTML's rules
  QLabel* fileNameCaption_;         // objectName "Label1", caption フアイル名
  QLabel* rootPageLabel_;           // objectName "Label2"
  ReportView* report_;              // objectName "Memo1"
  StatusBar* statusBar_;            // objectName "StatusBar1"
  QFileDialog* openDialog_;         // objectName "OpenDialog1"
  QPrintDialog* printDialog_;       // objectName "PrintDialog1"
  QMenu* reportMenu_;               // objectName "PopupMenu1"
  QAction* copyAction_;             // objectName "Copy1"
  // Added after Copy when the menu first opens, for the line under the pointer.
  QAction* openPageAction_;
  QAction* openFolderAction_;
  QAction* copyPathAction_;
  QAction* saveAction_;
  QAction* settingsAction_;
  QFileDialog* saveDialog_;
  SettingsDialog* settingsDialog_;
  CheckSettings settings_;
  /// The findings of the last check and its verification, as the report
  /// area shows them, for the machine formats; none before a check and
  /// after the report is cleared.
  std::unique_ptr<report::ReportCollector> collected_;
  std::optional<ReportLink> menuLink_;  ///< the link of the line the menu opened on
};

}  // namespace vestrel
