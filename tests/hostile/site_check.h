// A whole check of a fixture site as the window runs it: the root page chosen
// through the open dialog, then the check run, over an in-memory window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check_state.h"
#include "support/fake_window.h"

namespace vestrel::testing {

class SiteCheck {
 public:
  SiteCheck();

  /// The "ファイル" button with the dialog answering `rootPage`; returns the
  /// selection's result.
  int32_t Select(const std::string& rootPage);

  /// The "チェック" button; returns the lines this run appended.
  std::vector<std::string> Run();

  /// The lines of the report area written in red.
  std::vector<std::string> RedLines() const;

  /// The message boxes shown so far, each as "caption: text".
  std::vector<std::string> Messages() const;

  CheckState state;
  FakeWindow window;
};

/// A broken-link line: the page padded to 40 bytes, the line number in six
/// columns, and the target.
std::string BrokenLine(std::string_view page, int line, std::string_view target);

/// The summary's count of broken links.
std::string BrokenCountLine(int count);

}  // namespace vestrel::testing
