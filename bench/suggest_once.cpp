// One check of a site in the full reading with fragments, as vestrel-check
// runs it, with or without the suggestions, as a process of its own: timed
// against itself by bench/suggestion_cost.sh. The findings are collected as
// the machine formats collect them, and nothing is written.
//
// usage: suggest_once ROOT_PAGE on|off    exit 0: no broken link, 1: some, 2: no check
#include <cstdio>
#include <string_view>

#include "engine/notices.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "report/other_encodings.h"
#include "report/report_model.h"

int main(int argc, char** argv) {
  using namespace vestrel;
  if (argc != 3) {
    std::fputs("usage: suggest_once ROOT_PAGE on|off\n", stderr);
    return 2;
  }
  CheckTables tables;
  tables.limits = TableLimits::None();
  SilentNotices notices;
  if (SelectRootPage(tables, argv[1], notices) != RootPage::kReady) return 2;
  CheckOptions options{.scan = ScanMode::kFull, .fragments = true};
  options.suggest = std::string_view(argv[2]) == "on";
  if (options.suggest) options.otherEncodings = report::OtherEncodingsOfPages();
  report::ReportCollector collector(tables.rootPage, options);
  CheckProgress progress;
  const CheckSummary summary = CheckSite(tables, options, collector, notices, progress);
  std::fprintf(stderr, "%zu suggestions\n", collector.model().rewrites.size());
  return summary.brokenLinks > 0 ? 1 : 0;
}
