// What a benchmarked check writes to: a report that only counts its lines and
// silent notices, so that a figure is the check's cost and not a view's; and
// the check itself as the command line runs it with --no-unused.
#pragma once

#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"

namespace vestrel {

/// A report that only counts its lines.
class CountingReport : public ReportSink {
 public:
  void Clear() override { lines_ = 0; }
  void AddLine(std::string_view, LineColor) override { ++lines_; }
  int lines() const { return lines_; }

 private:
  int lines_ = 0;
};

/// Fresh tables, the root page selection and the check, with the summary
/// sections left out.
class BenchCheck {
 public:
  bool Select(std::string_view rootPage) {
    return SelectRootPage(tables, rootPage, notices) == RootPage::kReady;
  }
  CheckSummary Run(ScanMode scan = ScanMode::kClassic) {
    CheckProgress progress;
    return CheckSite(tables, CheckOptions{.scan = scan, .listUnused = false, .listExternal = false},
                     findings, notices, progress);
  }

  CheckTables tables;
  CountingReport report;
  TextReport findings{report};
  SilentNotices notices;
};

}  // namespace vestrel
