// The check run: scans the root page and every local page reachable from it,
// in queue order, each page's links extracted and then resolved, and hands
// every finding to the Findings sink, the summary sections included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/check_tables.h"
#include "engine/exclusions.h"
#include "engine/extract/reading.h"
#include "engine/findings.h"
#include "engine/link_resolver.h"
#include "engine/notices.h"
#include "engine/page.h"
#include "engine/stop_request.h"
#include "engine/suggestions.h"

namespace vestrel {

struct CheckOptions {
  ScanMode scan = ScanMode::kClassic;  ///< how pages are read
  bool fragments = false;  ///< full scan: check each link's fragment against its target's anchors
  bool orphans = false;    ///< report the broken links of pages no link reached
  bool listUnused = true;  ///< list the files and directories no link used
  bool listExternal = false;  ///< list the external links found
  /// Full scan: read the scripts pages load for the files they name, which
  /// are then used (LinkResolver::ResolveScriptNames).
  bool scriptRefs = false;
  /// The names of a directory's index page, in the order tried.
  std::vector<std::string> indexFiles = DefaultIndexFiles();
  /// Threads that read and extract pages ahead of resolution; 1 reads each
  /// page on the checking thread. The report is the same either way.
  int32_t threads = 1;
  /// A page larger than this is not read: it is checked as empty and told as
  /// unreadable. The window's limit is the largest page it can hold.
  uint64_t maxPageSize = kPageSizeMax;
  /// The links skipped, and the files and directories neither listed as
  /// unused nor scanned.
  Exclusions exclusions = {};
  /// The URLs the site is served under: links to them are checked on disk,
  /// and the site's sitemaps are read.
  SiteUrls siteUrls = {};
  /// A link to a missing "path" is good when "path.html" exists.
  bool cleanUrls = false;
  /// A link that names a file only in another letter case reaches it, and
  /// is told as such (LetterCaseLink).
  bool ignoreCase = false;
  /// List the pages no sitemap lists (with site URLs).
  bool sitemapOrphans = false;
  /// Look for the likely fix of each broken link and missing fragment.
  bool suggest = false;
  /// How a link's name is spelt in the other encoding, for the suggestions.
  OtherEncodings otherEncodings = {};
};

/// Whether a run with `options` checks fragments: asked for, and in the full
/// reading.
bool ChecksFragments(const CheckOptions& options);

/// Told after each queued page; the front end may show it, and may then ask
/// the check to stop.
class CheckProgress : public StopRequest {
 public:
  /// `scanned` pages read so far, of `queued`: those and the pages still
  /// queued (a queued page that turns out not to exist drops out).
  virtual void PageScanned(int32_t /*scanned*/, int32_t /*queued*/, int32_t /*broken*/) {}
  /// The window's check runs to its end.
  bool StopRequested() const override { return false; }
};

/// Checks the site whose root page `tables` holds (SelectRootPage chose it).
/// Without a root page it only gives the notice "フアイルを選択して下さい　！"
/// and returns a summary that did not run. Ends with the notice "終了しました".
/// The external links and the queue are those of this run; the usage marks add
/// to those of earlier runs until the next root selection. The directories the
/// inventory could not list, and each page that could not be read, are handed
/// to Findings::Unreadable. When `progress` asks to stop after a page, the
/// check ends there: the summary says it stopped, and nothing more is told,
/// not even the end of the scan.
CheckSummary CheckSite(CheckTables& tables, const CheckOptions& options, Findings& findings,
                       Notices& notices, CheckProgress& progress);

}  // namespace vestrel
