#include "cli/terminal_window.h"

#include <string>
#include <utility>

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

void StderrMessageBox::Show(std::string_view text, std::string_view caption) {
  std::fflush(out_);
  progress_.Erase();
  std::string line;
  line.reserve(caption.size() + text.size() + 3);
  line.append(caption).append(": ").append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fflush(err_);
}

TerminalWindow::TerminalWindow(const TerminalSettings& settings, std::FILE* out, std::FILE* err)
    : settings_(settings),
      out_(out),
      progress_(err, settings.progress),
      report_(out, settings.color, settings.sharedTerminal ? &progress_ : nullptr),
      messages_(out, err, progress_) {
  // As the main window opens: only exit, file and help are enabled.
  for (Button b : {Button::Button1, Button::Button2, Button::Button7}) enabled_[b] = true;
}

bool TerminalWindow::Enabled(Button button) const {
  const auto found = enabled_.find(button);
  return found != enabled_.end() && found->second;
}

bool TerminalWindow::OpenDialogExecute(std::string& fileName) {
  if (settings_.rootPage.empty()) return false;
  fileName = settings_.rootPage;
  return true;
}

void TerminalWindow::ProcessMessages() {
  if (interrupts_ && interrupts_->Take() && interruptHandler_) interruptHandler_();
}

void TerminalWindow::SetInterruptHandler(std::function<void()> handler) {
  interruptHandler_ = std::move(handler);
  if (interruptHandler_)
    interrupts_.emplace();
  else
    interrupts_.reset();
}

void TerminalWindow::SetStatusPanel(int panel, std::string_view text) {
  if (panel < 0 || panel >= static_cast<int>(panels_.size())) return;
  panels_[panel] = text;
  // The status bar is shown during a verification only: the link being
  // requested and the HTTP client's latest progress text.
  if (settings_.progress)
    progress_.Show(FitColumns("verifying: " + panels_[1] + "  " + panels_[0], kProgressColumns));
}

void TerminalWindow::CheckProgress(int scanned, int queued, int broken) {
  if (!settings_.progress) return;
  progress_.Show("checking: " + std::to_string(scanned) + "/" + std::to_string(queued) +
                 " pages, " + std::to_string(broken) + " broken links");
}

bool TerminalWindow::Finish() {
  progress_.Erase();
  return std::fflush(out_) == 0 && !std::ferror(out_);
}

}  // namespace vestrel::cli
