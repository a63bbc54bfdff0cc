// A whole check of a fixture site as the window runs it: the root page
// selected (the report emptied before the walk), then the check run, its
// findings written by TextReport into an in-memory report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "support/recorded_progress.h"
#include "support/unreadable_recorder.h"

namespace vestrel::testing {

class SiteCheck {
 public:
  SiteCheck();

  /// Selects `rootPage` as the root page; returns the selection's result.
  RootPage Select(const std::string& rootPage);

  /// Runs the check; returns the lines this run appended.
  std::vector<std::string> Run();

  /// The lines of the report written in red.
  std::vector<std::string> RedLines() const;

  /// The notices shown so far, each as "caption: text".
  std::vector<std::string> Messages() const;

  CheckTables tables;
  /// Unused entries are not listed unless a test asks for them.
  CheckOptions options{.listUnused = false, .listExternal = false};
  MemoryReport report;
  UnreadableRecorder findings{report};
  RecordingNotices notices;
  RecordedProgress progress;
  CheckSummary summary;  ///< of the last run
};

/// A broken-link line: the page padded to 40 bytes, the line number in six
/// columns, and the target.
std::string BrokenLine(std::string_view page, int line, std::string_view target);

/// The summary's count of broken links.
std::string BrokenCountLine(int count);

}  // namespace vestrel::testing
