// An in-memory main window for tests: records the report, the message boxes,
// the buttons' states and captions, the label, the cursor and the status bar,
// and answers the open dialog with a path the test sets.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace vestrel::testing {

class FakeWindow : public Window {
 public:
  FakeWindow() {
    // The main window's initial state.
    enabled_[Button::Button1] = true;
    enabled_[Button::Button2] = true;
    enabled_[Button::Button7] = true;
    for (Button b : {Button::Button3, Button::Button5, Button::Button6, Button::Button8,
                     Button::Button9, Button::Button10})
      enabled_[b] = false;
  }

  ReportArea& Memo1() override { return memo; }
  MessageBox& Messages() override { return boxes; }

  void SetEnabled(Button button, bool enabled) override { enabled_[button] = enabled; }
  bool Enabled(Button button) const override { return enabled_.at(button); }
  void SetButton1Caption(std::string_view caption) override { button1Caption = caption; }
  std::string Button1Caption() const override { return button1Caption; }

  void SetLabel2Caption(std::string_view caption) override { label2 = caption; }
  bool CheckBox1Checked() const override { return checkBox1; }
  bool CheckBox2Checked() const override { return checkBox2; }

  bool OpenDialogExecute(std::string& fileName) override {
    ++dialogShown;
    if (!dialogAnswer) return false;
    fileName = *dialogAnswer;
    return true;
  }

  void SetCursor(TCursor c) override { cursor = c; }
  void ProcessMessages() override {
    ++processMessagesCalls;
    if (onProcessMessages) onProcessMessages();
  }

  void SetStatusPanel(int panel, std::string_view text) override { panels.at(panel) = text; }
  bool HasStatusBar() const override { return hasStatusBar; }
  void Close() override { ++closeCalls; }

  void CheckProgress(int scanned, int queued, int broken) override {
    progress.push_back({scanned, queued, broken});
  }

  MemoryReportArea memo;
  RecordingMessageBox boxes;
  std::string button1Caption = "終了";
  std::string label2;
  bool checkBox1 = true;
  bool checkBox2 = false;
  std::optional<std::string> dialogAnswer;  ///< nullopt: the dialog is cancelled
  int dialogShown = 0;
  TCursor cursor = TCursor::crArrow;
  int processMessagesCalls = 0;
  std::function<void()> onProcessMessages;  ///< runs inside ProcessMessages (a click, a close)
  std::array<std::string, 2> panels;
  bool hasStatusBar = true;
  int closeCalls = 0;
  std::vector<std::array<int, 3>> progress;

 private:
  std::map<Button, bool> enabled_;
};

}  // namespace vestrel::testing
