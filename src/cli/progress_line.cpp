#include "cli/progress_line.h"

#include <string>

#include "engine/control_bytes.h"
#include "engine/extract/utf8.h"

namespace vestrel::cli {

namespace {

// Carriage return, then erase to the end of the line.
constexpr char kClearLine[] = "\r\x1b[K";

/// Columns that a progress line may take, so that it never wraps on a
/// standard terminal: a wrapped line could not be erased.
constexpr int kProgressColumns = 79;

/// The longest start of `text` that fits in `columns`, counting a UTF-8
/// character of three or more bytes (the Japanese texts) as two columns.
std::string_view FitColumns(std::string_view text, int columns) {
  size_t end = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const size_t length = Utf8LengthByLead(lead);
    columns -= length >= 3 ? 2 : 1;
    if (columns < 0 || end + length > text.size()) break;
    end += length;
  }
  return text.substr(0, end);
}

}  // namespace

void ProgressLine::Show(std::string_view text) {
  if (shown_ && std::chrono::steady_clock::now() - lastDrawn_ < kRedrawInterval) return;
  ShowNow(text);
}

void ProgressLine::ShowNow(std::string_view text) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The link and the client's text are the site's and the server's bytes:
  // their control bytes are shown, and only then is the line cut to fit.
  std::string room;
  const std::string_view line = FitColumns(ShowControls(text, room), kProgressColumns);
  std::fputs(kClearLine, terminal_);
  std::fwrite(line.data(), 1, line.size(), terminal_);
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
