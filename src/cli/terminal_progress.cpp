/*
 * Feeds events of the check and of the verification to the shared progress line, and turns a
 * caught interrupt into a stop flag that stays set and that the caller polls through
 * StopRequested.
 */
#include "cli/terminal_progress.h"

namespace vestrel::cli {

void CheckProgressLine::PageScanned(int32_t scanned, int32_t queued, int32_t broken) {
  // Taken before the test of the line, so that an interrupt counts even when nothing is drawn.
  if (interrupts_.Take()) stopRequested_ = true;
  if (stopRequested_ || !line_.enabled()) return;
  line_.Show(
      texts::Format(texts::Message::kCheckingProgress, language_,
                    {std::to_string(scanned), std::to_string(queued), std::to_string(broken)}));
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

void VerifyProgressLine::Waiting(std::chrono::milliseconds pause) {
  // Rounded up, so a pause of 1200 ms shows as 2 seconds and a short one not as 0.
  const auto seconds = std::chrono::ceil<std::chrono::seconds>(pause).count();
  // The request that waits is not the one last started: no link is named.
  if (line_.enabled()) {
    line_.ShowNow(texts::Format(
        texts::Message::kVerifyingProgress, language_,
        {texts::Format(texts::Message::kWaitingToRetry, language_, {std::to_string(seconds)}),
         ""}));
  }
}

void VerifyProgressLine::ServeEvents() {
  if (interrupts_.Take()) stopRequested_ = true;
  if (heartbeat_ != nullptr) heartbeat_->Tick(VerifyHeartbeat::Clock::now());
}

// Show may skip a draw that comes too soon; both texts stay stored, so the next redraw catches up.
void VerifyProgressLine::Redraw() {
  if (line_.enabled())
    line_.Show(texts::Format(texts::Message::kVerifyingProgress, language_, {progress_, url_}));
}

}  // namespace vestrel::cli
