#include "cli/terminal_window.h"

#include <string>

namespace vestrel::cli {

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

void TerminalWindow::SetStatusPanel(int panel, std::string_view text) {
  if (panel >= 0 && panel < static_cast<int>(panels_.size())) panels_[panel] = text;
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
