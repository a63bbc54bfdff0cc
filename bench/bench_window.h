// The window of a benchmarked check: the command line's settings with
// --no-unused (both check boxes cleared, the open dialog answering the root
// page), a report area that only counts its lines and silent message boxes,
// so that a figure is the check's cost and not a view's.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/window.h"

namespace vestrel {

/// A report area that only counts its lines.
class CountingReport : public ReportArea {
 public:
  void Clear() override { lines_ = 0; }
  void Add(std::string_view) override { ++lines_; }
  void SetColor(TColor) override {}
  int Count() const override { return lines_; }
  std::string Line(int) const override { return ""; }

 private:
  int lines_ = 0;
};

class SilentMessages : public MessageBox {
 public:
  void Show(std::string_view, std::string_view) override {}
};

class BenchWindow : public Window {
 public:
  explicit BenchWindow(std::string rootPage) : rootPage_(std::move(rootPage)) {}

  ReportArea& Memo1() override { return report_; }
  MessageBox& Messages() override { return messages_; }
  void SetEnabled(Button, bool) override {}
  bool Enabled(Button) const override { return true; }
  void SetButton1Caption(std::string_view) override {}
  std::string Button1Caption() const override { return ""; }
  void SetLabel2Caption(std::string_view) override {}
  bool CheckBox1Checked() const override { return false; }
  bool CheckBox2Checked() const override { return false; }
  bool OpenDialogExecute(std::string& fileName) override {
    fileName = rootPage_;
    return true;
  }
  void SetCursor(TCursor) override {}
  void ProcessMessages() override {}
  void SetStatusPanel(int, std::string_view) override {}
  bool HasStatusBar() const override { return true; }
  void Close() override {}

 private:
  std::string rootPage_;
  CountingReport report_;
  SilentMessages messages_;
};

}  // namespace vestrel
