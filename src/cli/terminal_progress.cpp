#include "cli/terminal_progress.h"

namespace vestrel::cli {

void CheckProgressLine::PageScanned(int32_t scanned, int32_t queued, int32_t broken) {
  if (interrupts_.Take()) throw CheckStopped{};
  if (!line_.enabled()) return;
  line_.Show("checking: " + std::to_string(scanned) + "/" + std::to_string(queued) + " pages, " +
             std::to_string(broken) + " broken links");
}

void VerifyProgressLine::Requesting(std::string_view url) {
  if (requests_ != nullptr) requests_->Log("request: " + std::string(url));
  url_ = url;
  Redraw();
}

void VerifyProgressLine::Progress(std::string_view text) {
  progress_ = text;
  Redraw();
}

void VerifyProgressLine::ServeEvents() {
  if (interrupts_.Take()) stopRequested_ = true;
  if (heartbeat_ != nullptr) heartbeat_->Tick(VerifyHeartbeat::Clock::now());
}

void VerifyProgressLine::Redraw() {
  if (line_.enabled()) line_.Show("verifying: " + progress_ + "  " + url_);
}

}  // namespace vestrel::cli
