// A one-line live display on a terminal: each redraw replaces the line, and
// redraws come at most every 100 ms so that a fast check is not slowed by them.
// The line shows its control bytes as "\xHH" and is cut to fit one line.
#pragma once

#include <chrono>
#include <cstdio>
#include <string_view>

namespace vestrel::cli {

class ProgressLine {
 public:
  /// Draws on `terminal` when `enabled`; does nothing otherwise.
  ProgressLine(std::FILE* terminal, bool enabled) : terminal_(terminal), enabled_(enabled) {}

  bool enabled() const { return enabled_; }
  /// Shows `text`, its control bytes shown and cut to 79 columns, unless the
  /// line was drawn less than the interval ago.
  void Show(std::string_view text);
  /// Shows `text` as Show does, however recently the line was drawn: for a
  /// state that lasts, which a later redraw might not come to show.
  void ShowNow(std::string_view text);
  /// Removes the line, if shown, so that other output starts on a clean line.
  void Erase();

 private:
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  std::FILE* terminal_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace vestrel::cli
