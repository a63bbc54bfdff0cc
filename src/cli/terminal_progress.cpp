#include "cli/terminal_progress.h"

namespace vestrel::cli {

namespace {

/// Columns that a progress line may take, so that it never wraps on a
/// standard terminal: a wrapped line could not be erased.
constexpr int kProgressColumns = 79;

/// The longest start of `text` that fits in `columns`, counting a UTF-8
/// character of three or more bytes (the Japanese texts) as two columns.
std::string FitColumns(std::string_view text, int columns) {
  size_t end = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    columns -= length >= 3 ? 2 : 1;
    if (columns < 0 || end + length > text.size()) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

void CheckProgressLine::PageScanned(int32_t scanned, int32_t queued, int32_t broken) {
  if (interrupts_.Take()) throw CheckStopped{};
  if (!line_.enabled()) return;
  line_.Show("checking: " + std::to_string(scanned) + "/" + std::to_string(queued) + " pages, " +
             std::to_string(broken) + " broken links");
}

void VerifyProgressLine::Requesting(std::string_view url) {
  url_ = url;
  Redraw();
}

void VerifyProgressLine::Progress(std::string_view text) {
  progress_ = text;
  Redraw();
}

void VerifyProgressLine::ServeEvents() {
  if (interrupts_.Take()) stopRequested_ = true;
}

void VerifyProgressLine::Redraw() {
  if (line_.enabled())
    line_.Show(FitColumns("verifying: " + progress_ + "  " + url_, kProgressColumns));
}

}  // namespace vestrel::cli
