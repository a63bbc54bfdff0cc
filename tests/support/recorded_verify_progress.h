// A verification's progress listener that records what the window's status
// panels would show, and stops or acts when a test says.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "verify/link_verification.h"

namespace vestrel::testing {

/// Keeps the link of the last request started (panel 0) and every progress
/// text (panel 1 shows the last), runs `onServeEvents` (when set) each time
/// the front end's events would be served, and asks to stop while `stop` holds.
class RecordedVerifyProgress : public VerifyProgress {
 public:
  void Requesting(std::string_view url) override {
    requesting = url;
    requestStart_ = shown.size();
  }
  void Progress(std::string_view text) override { shown.emplace_back(text); }
  void ServeEvents() override {
    if (onServeEvents) onServeEvents();
  }
  bool StopRequested() const override { return stop; }

  /// What panel 1 shows: the last progress text, empty before any.
  std::string LastShown() const { return shown.empty() ? std::string() : shown.back(); }
  /// True when panel 1 has shown `text` since the last request started.
  bool ShownSinceRequest(std::string_view text) const {
    const auto since = shown.begin() + static_cast<std::ptrdiff_t>(requestStart_);
    return std::find(since, shown.end(), text) != shown.end();
  }

  std::string requesting;
  std::vector<std::string> shown;
  std::function<void()> onServeEvents;
  bool stop = false;

 private:
  size_t requestStart_ = 0;  ///< where the last request's texts begin in `shown`
};

}  // namespace vestrel::testing
