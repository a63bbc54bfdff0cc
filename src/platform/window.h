// The main window as the operations see it: the report area, message boxes and
// the handful of controls that the root selection, the check run and the
// external-link verification read and set. The desktop window, the command
// line and the tests implement it.
#pragma once

#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "platform/report_area.h"

namespace vestrel {

/// The buttons whose state or caption the operations touch.
enum class Button { Button1, Button2, Button3, Button5, Button6, Button7, Button8, Button9, Button10 };

enum class TCursor { crArrow, crHourGlass };

class Window {
 public:
  virtual ~Window() = default;

  virtual ReportArea& Memo1() = 0;
  virtual MessageBox& Messages() = 0;

  virtual void SetEnabled(Button button, bool enabled) = 0;
  virtual bool Enabled(Button button) const = 0;
  virtual void SetButton1Caption(std::string_view caption) = 0;
  virtual std::string Button1Caption() const = 0;

  virtual void SetLabel2Caption(std::string_view caption) = 0;
  virtual bool CheckBox1Checked() const = 0;  ///< list unused files and directories
  virtual bool CheckBox2Checked() const = 0;  ///< list external links

  /// Shows the open dialog; true and the chosen file's full path when the user chose one.
  virtual bool OpenDialogExecute(std::string& fileName) = 0;

  virtual void SetCursor(TCursor cursor) = 0;
  /// Serves the window's pending events (the window repaints, clicks run).
  virtual void ProcessMessages() = 0;

  /// Status bar panel 0 (link being requested) and 1 (HTTP progress).
  virtual void SetStatusPanel(int panel, std::string_view text) = 0;
  /// False once the status bar is gone (the window is being taken down).
  virtual bool HasStatusBar() const = 0;
  /// Closes the main window, which ends the program.
  virtual void Close() = 0;

  /// Progress of a check run, after each page: pages scanned, pages queued,
  /// broken links so far. The window may ignore it.
  virtual void CheckProgress(int /*scanned*/, int /*queued*/, int /*broken*/) {}
};

}  // namespace vestrel
