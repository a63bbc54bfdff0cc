// The main window as the command line plays it: the report on stdout, message
// boxes on stderr, the open dialog answering the root page given, the check
// boxes set from the options, and a progress line on stderr when it is a
// terminal. Buttons, label and cursor are kept but not shown. While a handler
// is set, Ctrl-C is one of the window's events.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/terminal_report.h"
#include "platform/window.h"

namespace vestrel::cli {

struct TerminalSettings {
  std::string rootPage;  ///< the open dialog's answer
  bool listUnused = true;
  bool listExternal = false;
  bool color = false;           ///< ANSI colour on stdout
  bool progress = false;        ///< stderr is a terminal
  bool sharedTerminal = false;  ///< stdout is that same terminal too
};

/// Writes each message as "caption: text" on stderr, after whatever report
/// lines came before it, so that a combined log keeps their order.
class StderrMessageBox : public MessageBox {
 public:
  StderrMessageBox(std::FILE* out, std::FILE* err, ProgressLine& progress)
      : out_(out), err_(err), progress_(progress) {}
  void Show(std::string_view text, std::string_view caption) override;

 private:
  std::FILE* out_;
  std::FILE* err_;
  ProgressLine& progress_;
};

class TerminalWindow : public Window {
 public:
  TerminalWindow(const TerminalSettings& settings, std::FILE* out, std::FILE* err);

  ReportArea& Memo1() override { return report_; }
  MessageBox& Messages() override { return messages_; }

  void SetEnabled(Button button, bool enabled) override { enabled_[button] = enabled; }
  bool Enabled(Button button) const override;
  void SetButton1Caption(std::string_view caption) override { button1Caption_ = caption; }
  std::string Button1Caption() const override { return button1Caption_; }

  void SetLabel2Caption(std::string_view caption) override { label2_ = caption; }
  bool CheckBox1Checked() const override { return settings_.listUnused; }
  bool CheckBox2Checked() const override { return settings_.listExternal; }

  bool OpenDialogExecute(std::string& fileName) override;

  void SetCursor(TCursor /*cursor*/) override {}
  /// Hands a Ctrl-C received meanwhile to the interrupt handler.
  void ProcessMessages() override;

  void SetStatusPanel(int panel, std::string_view text) override;
  bool HasStatusBar() const override { return true; }
  void Close() override { closed_ = true; }

  void CheckProgress(int scanned, int queued, int broken) override;

  /// Erases the progress line and flushes the report. False when the report
  /// could not be written whole.
  bool Finish();

  /// While `handler` is set, Ctrl-C calls it from ProcessMessages instead of
  /// ending the program; nullptr gives Ctrl-C back its usual effect.
  void SetInterruptHandler(std::function<void()> handler);

  bool closed() const { return closed_; }
  ProgressLine& progress() { return progress_; }

 private:
  TerminalSettings settings_;
  std::FILE* out_;
  ProgressLine progress_;
  TerminalReport report_;
  StderrMessageBox messages_;
  std::map<Button, bool> enabled_;
  std::string button1Caption_ = "終了";
  std::string label2_;
  std::array<std::string, 2> panels_;
  bool closed_ = false;
  std::function<void()> interruptHandler_;
  std::optional<InterruptCatcher> interrupts_;
};

}  // namespace vestrel::cli
