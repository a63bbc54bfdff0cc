#include "cli/progress_line.h"

namespace vestrel::cli {

namespace {

// Carriage return, then erase to the end of the line.
constexpr char kClearLine[] = "\r\x1b[K";

}  // namespace

void ProgressLine::Show(std::string_view text) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - lastDrawn_ < kRedrawInterval) return;
  std::fputs(kClearLine, terminal_);
  std::fwrite(text.data(), 1, text.size(), terminal_);
  std::fflush(terminal_);
  shown_ = true;
  lastDrawn_ = now;
}

void ProgressLine::Erase() {
  if (!shown_) return;
  std::fputs(kClearLine, terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

}  // namespace vestrel::cli
