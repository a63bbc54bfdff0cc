// The progress of the command line on stderr when it is a terminal: pages
// scanned of pages queued and broken links during the check; the HTTP
// client's latest progress text and the link being requested during the
// verification. Ctrl-C stops either.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/terminal_report.h"
#include "cli/verify_heartbeat.h"
#include "engine/site_check.h"
#include "verify/link_verification.h"

namespace vestrel::cli {

class CheckProgressLine : public CheckProgress {
 public:
  /// After each page, a Ctrl-C that `interrupts` caught stops the check.
  CheckProgressLine(ProgressLine& line, InterruptCatcher& interrupts, texts::Language language)
      : line_(line), interrupts_(interrupts), language_(language) {}
  /// Shows the progress, unless a Ctrl-C came: then the check is to stop.
  void PageScanned(int32_t scanned, int32_t queued, int32_t broken) override;
  bool StopRequested() const override { return stopRequested_; }

 private:
  ProgressLine& line_;
  InterruptCatcher& interrupts_;
  texts::Language language_;
  bool stopRequested_ = false;
};

/// While it lives, Ctrl-C stops the verification instead of ending the
/// program; a second Ctrl-C ends it as usual.
class VerifyProgressLine : public VerifyProgress {
 public:
  /// `requests`, when not null, gets a line for each request as it starts
  /// (--verbose); `heartbeat`, when not null, is ticked as events are served.
  VerifyProgressLine(ProgressLine& line, texts::Language language,
                     StderrNotices* requests = nullptr, VerifyHeartbeat* heartbeat = nullptr)
      : line_(line), language_(language), requests_(requests), heartbeat_(heartbeat) {}

  void Requesting(std::string_view url) override;
  void Progress(std::string_view text) override;
  /// Shows at once "waiting N s before trying again", N rounded up.
  void Waiting(std::chrono::milliseconds pause) override;
  void ServeEvents() override;
  bool StopRequested() const override { return stopRequested_; }

 private:
  void Redraw();

  ProgressLine& line_;
  texts::Language language_;
  StderrNotices* requests_;
  VerifyHeartbeat* heartbeat_;
  InterruptCatcher interrupts_;
  bool stopRequested_ = false;
  std::string url_;
  std::string progress_;
};

}  // namespace vestrel::cli
