// One process selecting root pages and running checks over and over, as a
// user does through a long session: generated sites of varying size, checked
// in turn. Identical sites must give identical reports every time, and after
// the first rounds the heap must not grow. Under the sanitizer build the leak
// checker looks at the whole session when the process ends.
//
// VESTREL_SOAK_RUNS sets the number of runs (200 by default); with
// VESTREL_SOAK_LONG=1 the session also checks a site of 3000 pages and runs
// 2000 times unless told otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/site_generator.h"
#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "process_memory.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

SiteOptions SiteOf(uint64_t seed, int32_t pages, int32_t files, int32_t dirs, int32_t depth) {
  SiteOptions o;
  o.seed = seed;
  o.pages = pages;
  o.files = files;
  o.dirs = dirs;
  o.depth = depth;
  o.orphanFiles = files / 20;
  o.orphanDirs = dirs / 5;
  o.brokenFraction = 0.05;
  o.externalFraction = 0.05;
  o.minifiedFraction = 0.2;
  o.pageBytes = 1500;
  return o;
}

bool LongSession() {
  const char* value = std::getenv("VESTREL_SOAK_LONG");
  return value != nullptr && std::string(value) == "1";
}

int Runs() {
  const char* value = std::getenv("VESTREL_SOAK_RUNS");
  if (value != nullptr && std::atoi(value) > 0) return std::atoi(value);
  return LongSession() ? 2000 : 200;
}

std::vector<SiteOptions> Sites() {
  std::vector<SiteOptions> sites = {
      SiteOf(11, 1, 1, 0, 0),  // the root page alone
      SiteOf(12, 30, 45, 4, 2),
      SiteOf(13, 200, 260, 15, 3),
      SiteOf(14, 800, 1000, 40, 4),
  };
  if (LongSession()) sites.push_back(SiteOf(15, 3000, 3400, 120, 5));
  return sites;
}

/// The report's text after a run: every line with its colour.
std::string ReportOf(const MemoryReport& report) {
  std::string text;
  for (const MemoryReport::Line& line : report.lines()) {
    text += line.color == LineColor::kRed ? "R " : "  ";
    text += line.text;
    text += '\n';
  }
  return text;
}

/// What the session keeps from check to check, as the window does: the
/// tables, the report and the notices.
struct Session {
  CheckTables tables;
  // Pages read ahead on two workers, as the command line reads them: threads
  // made and ended run after run must leave the heap as flat as one thread.
  CheckOptions options{.listUnused = true, .listExternal = true, .threads = 2};
  MemoryReport report;
  TextReport findings{report};
  RecordingNotices notices;
  CheckProgress progress;
};

struct Sample {
  size_t heap = 0;
  size_t resident = 0;
};

Sample Measure() {
  return {testing::HeapInUse(), testing::ResidentBytes()};
}

/// Selects the site's root page (the report emptied before the walk) and runs
/// the check, as the window does. The first report of a site is kept; every
/// later one must equal it.
void CheckOneSite(const SiteManifest& site, Session& session, std::string& firstReport) {
  session.notices.clear();
  ASSERT_EQ(SelectRootPage(session.tables, site.rootPage, session.notices,
                           [&] { session.report.Clear(); }),
            RootPage::kReady);
  const CheckSummary summary = CheckSite(session.tables, session.options, session.findings,
                                         session.notices, session.progress);
  ASSERT_EQ(summary.brokenLinks, site.brokenLinks);
  const std::string report = ReportOf(session.report);
  if (firstReport.empty()) firstReport = report;
  ASSERT_EQ(report, firstReport) << site.rootPage;
}

TEST(Soak, RepeatedChecksGiveTheSameReportsInFlatMemory) {
  TempDir tmp;
  const std::vector<SiteOptions> options = Sites();
  std::vector<SiteManifest> sites(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    std::string error;
    ASSERT_TRUE(GenerateSite(options[i], tmp.dir() + "site" + std::to_string(i), &sites[i], &error))
        << error;
  }

  Session session;
  std::vector<std::string> firstReports(sites.size());
  const int runs = Runs();
  // Two rounds over every site fill the tables and indexes to their largest;
  // from then on every run must leave the heap exactly as the same run of the
  // second round did.
  const int warmUp = static_cast<int>(2 * sites.size());
  ASSERT_GT(runs, warmUp);
  std::vector<size_t> settledHeap(sites.size());
  Sample first{};
  Sample settled{};
  Sample last{};
  for (int run = 0; run < runs; ++run) {
    const size_t site = run % sites.size();
    CheckOneSite(sites[site], session, firstReports[site]);
    if (HasFatalFailure()) return;
    last = Measure();
    if (run == 0) first = last;
    if (run < warmUp) {
      settledHeap[site] = last.heap;
      settled = last;
    } else {
      ASSERT_EQ(last.heap, settledHeap[site]) << "the heap changed in run " << run;
    }
  }
  std::printf(
      "soak: %d runs over %zu sites; heap / resident bytes after the first run %zu / %zu, "
      "after the warm-up %zu / %zu, after the last run %zu / %zu\n",
      runs, sites.size(), first.heap, first.resident, settled.heap, settled.resident, last.heap,
      last.resident);
  ::testing::Test::RecordProperty("heap_first", std::to_string(first.heap));
  ::testing::Test::RecordProperty("heap_settled", std::to_string(settled.heap));
  ::testing::Test::RecordProperty("heap_last", std::to_string(last.heap));
  ::testing::Test::RecordProperty("resident_settled", std::to_string(settled.resident));
  ::testing::Test::RecordProperty("resident_last", std::to_string(last.resident));
  // The sanitizer's quarantine makes the resident size grow by design.
  if (!testing::HeapIsSanitized()) {
    EXPECT_LE(last.resident, settled.resident + (8u << 20));
  }
}

}  // namespace
}  // namespace vestrel
