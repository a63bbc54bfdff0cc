// A sign of life for a log: when stderr is not a terminal (a CI job), no
// progress line is drawn, so the verification writes a line every few
// seconds with the links done, confirmed and unconfirmed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/findings.h"

namespace vestrel::cli {

class VerifyHeartbeat : public VerificationFindings {
 public:
  using Clock = std::chrono::steady_clock;
  /// Often enough for a log to show the run alive, rarely enough to stay short.
  static constexpr std::chrono::seconds kInterval{10};

  /// `write` takes each line; `total` is the number of links to verify; the
  /// first line comes one interval after `start`.
  VerifyHeartbeat(std::function<void(const std::string&)> write, int32_t total,
                  Clock::time_point start, Clock::duration interval = kInterval)
      : write_(std::move(write)), total_(total), interval_(interval), due_(start + interval) {}

  /// Writes the line when it is due at `now`.
  void Tick(Clock::time_point now);

  void VerificationStarted() override {}
  void LinkRequested(const ExternalLink& /*link*/) override {}
  void LinkVerified(const ExternalLink& link) override;
  void VerificationEnded(bool /*stopped*/) override {}

 private:
  std::function<void(const std::string&)> write_;
  int32_t total_;
  Clock::duration interval_;
  Clock::time_point due_;
  int32_t confirmed_ = 0;
  int32_t unconfirmed_ = 0;
};

}  // namespace vestrel::cli
