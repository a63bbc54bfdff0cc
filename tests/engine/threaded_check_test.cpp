// Pages read and extracted on worker threads must give the report of a single
// thread, line for line and colour for colour, with the same notices: on
// generated sites of every shape, in both readings, with every section on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/site_generator.h"
#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

// What one check gave, copied out of the sinks so that it outlives them. Lines, colours and
// notices are kept apart so that a mismatch tells which of them differs.
struct CheckRun {
  std::vector<std::string> lines;
  std::vector<int> colors;
  std::vector<std::string> notices;
  CheckSummary summary;
};

// Runs a whole check on tables, sinks and progress of its own, so no run sees what an earlier one
// left. The options are a copy: setting the thread count leaves the caller's unchanged for the
// next run.
CheckRun Check(const std::string& rootPage, CheckOptions options, int32_t threads) {
  options.threads = threads;
  CheckTables tables;
  tables.limits = TableLimits::None();
  MemoryReport report;
  TextReport findings(report);
  RecordingNotices notices;
  CheckProgress progress;
  CheckRun run;
  // The root page is selected before the check, with the same notice recorder, so notices from
  // both steps are compared. A failed selection returns a run without lines.
  if (SelectRootPage(tables, rootPage, notices) != RootPage::kReady) return run;
  run.summary = CheckSite(tables, options, findings, notices, progress);
  for (const MemoryReport::Line& line : report.lines()) {
    run.lines.push_back(line.text);
    run.colors.push_back(static_cast<int>(line.color));
  }
  for (const RecordingNotices::Notice& notice : notices.notices())
    run.notices.push_back(notice.caption + ": " + notice.text);
  return run;
}

// The base from which each case starts; a case changes only the fields it assigns. The deep one,
// for example, goes from 12 to 30 in dirs and from 4 to 12 in depth, and keeps 120 pages and 200
// files.
SiteOptions Shape(Markup markup, uint64_t seed) {
  SiteOptions o;
  o.seed = seed;
  o.markup = markup;
  o.pages = 120;
  o.files = 200;
  o.dirs = 12;
  o.depth = 4;
  o.orphanFiles = 10;
  o.orphanDirs = 3;
  o.linksPerPage = 10;
  o.brokenFraction = 0.05;
  o.externalFraction = 0.05;
  o.crlfFraction = 0.5;
  o.minifiedFraction = 0.2;
  o.pageBytes = 1500;
  return o;
}

TEST(ThreadedCheck, GivesTheReportOfOneThreadOnEveryShape) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  // Some cases move two numbers together: the large pages are 30 of 60000 bytes, 1800000 bytes
  // asked for against 180000 in the base shape.
  const Case cases[] = {
      {"mixed line ends, some one-line pages", [](SiteOptions&) {}},
      {"LF only", [](SiteOptions& o) { o.crlfFraction = 0, o.minifiedFraction = 0; }},
      {"CR LF only", [](SiteOptions& o) { o.crlfFraction = 1, o.minifiedFraction = 0; }},
      {"every page on one line", [](SiteOptions& o) { o.minifiedFraction = 1; }},
      {"deep", [](SiteOptions& o) { o.dirs = 30, o.depth = 12; }},
      {"no directory but its own", [](SiteOptions& o) { o.dirs = o.orphanDirs = o.depth = 0; }},
      {"broken-heavy", [](SiteOptions& o) { o.brokenFraction = 0.5, o.externalFraction = 0.3; }},
      {"orphan-heavy", [](SiteOptions& o) { o.orphanFiles = 60, o.files = 240; }},
      {"large pages", [](SiteOptions& o) { o.pages = 30, o.files = 60, o.pageBytes = 60000; }},
  };
  // Two markups with nine cases make 18 sites, each checked four times: with 1, 2, 3 and 8
  // threads.
  for (const Markup markup : {Markup::kClassic, Markup::kModern}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (markup == Markup::kModern ? ", modern" : ", classic"));
      SiteOptions site = Shape(markup, 11);
      c.change(site);
      // The site is generated once per case and must stay on disk until the last of its runs, so
      // that the thread count is the only thing that changes between them.
      TempDir dir;
      SiteManifest manifest;
      std::string error;
      ASSERT_TRUE(GenerateSite(site, dir.dir() + "site", &manifest, &error)) << error;
      CheckOptions options;
      options.listExternal = true;
      options.orphans = true;
      if (markup == Markup::kModern) {
        options.scan = ScanMode::kFull;
        options.fragments = true;
      }
      const CheckRun one = Check(manifest.rootPage, options, 1);
      // Without this, runs that scanned nothing would compare equal and the case would pass.
      ASSERT_GT(one.summary.pagesScanned, 1);
      for (const int32_t threads : {2, 3, 8}) {
        const CheckRun many = Check(manifest.rootPage, options, threads);
        EXPECT_EQ(many.lines, one.lines) << threads << " threads";
        EXPECT_EQ(many.colors, one.colors) << threads << " threads";
        EXPECT_EQ(many.notices, one.notices) << threads << " threads";
        EXPECT_EQ(many.summary.pagesScanned, one.summary.pagesScanned);
      }
    }
  }
}

}  // namespace
}  // namespace vestrel
