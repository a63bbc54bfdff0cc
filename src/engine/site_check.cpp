#include "engine/site_check.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/fragment_check.h"
#include "engine/inventory_paths.h"
#include "engine/page_pipeline.h"
#include "engine/report_texts.h"
#include "engine/usage_marks.h"

namespace vestrel {
namespace {

/// The page the pipeline gives next; when it could not be read, that is told
/// now, in the order a single thread would tell it.
ExtractedPage& TakePage(PagePipeline& pipeline, Findings& findings) {
  ExtractedPage& page = pipeline.Take();
  if (page.unreadable) findings.Unreadable(*page.unreadable);
  return page;
}

/// Scans every queued page, those queued during the loop included, in order,
/// and returns how many were read; nothing when `progress` asked to stop.
/// Pages already queued are read ahead while earlier ones are resolved.
std::optional<int32_t> ScanQueuedPages(CheckTables& tables, const CheckOptions& options,
                                       LinkResolver& resolver, FragmentCheck* fragments,
                                       Findings& findings, CheckProgress& progress) {
  const PageQueue& queue = tables.queue;
  PagePipeline pipeline(options.scan, options.threads, options.maxPageSize);
  int32_t submitted = 0;
  int32_t taken = 0;
  int32_t read = 0;
  while (taken < queue.size()) {
    for (; submitted < queue.size() && pipeline.HasRoom(); ++submitted) {
      const std::string_view path = queue.pages[submitted];
      pipeline.Submit(path, InventoryLacks(tables.inventory, path));
    }
    const ExtractedPage& page = TakePage(pipeline, findings);
    ++taken;
    if (page.read) {
      ++read;
      findings.PageRead(page.path);
    }
    resolver.StartPage(page.path);
    if (fragments != nullptr) fragments->PageScanned(page.path, page.links);
    resolver.ResolveAll(page.links);
    pipeline.Release();
    // The pages still queued may yet be read; those that were not never count.
    progress.PageScanned(read, read + (queue.size() - taken), resolver.brokenLinks());
    if (progress.StopRequested()) return std::nullopt;
  }
  return read;
}

/// True when inventory file `i` is listed as unused: no link used it under
/// any of its names, and it is neither the root page nor one of the run's own.
bool IsUnusedFile(const CheckTables& tables, int32_t i) {
  const Inventory& inventory = tables.inventory;
  const std::vector<int32_t>& own = inventory.ownEntries;
  return !inventory.files.used[i] && inventory.files.paths[i] != tables.rootPage &&
         std::find(own.begin(), own.end(), i) == own.end();
}

/// The broken links of the site's pages that no link reached; their links
/// mark nothing.
std::vector<LinkFinding> FindBrokenOfUnreachedPages(CheckTables& tables,
                                                    const CheckOptions& options,
                                                    LinkResolver& resolver, Findings& findings) {
  std::vector<LinkFinding> broken;
  PagePipeline pipeline(options.scan, options.threads, options.maxPageSize);
  const EntryTable& files = tables.inventory.files;
  int32_t next = 0;
  for (;;) {
    for (; next < files.size() && pipeline.HasRoom(); ++next) {
      const std::string_view path = files.paths[next];
      if (IsUnusedFile(tables, next) && IsPagePath(path, options.scan) &&
          !options.exclusions.LeavesOut(tables, path))
        pipeline.Submit(path);
    }
    if (!pipeline.HasPending()) return broken;
    const ExtractedPage& page = TakePage(pipeline, findings);
    resolver.StartPage(page.path);
    resolver.FindBrokenOfUnreachedPage(page.links, broken);
    pipeline.Release();
  }
}

void ListUnused(const CheckTables& tables, const Exclusions& exclusions, Findings& findings) {
  const Inventory& inventory = tables.inventory;
  std::vector<std::string_view> files;
  for (int32_t i = 0; i < inventory.files.size(); ++i) {
    const std::string_view file = inventory.files.paths[i];
    if (IsUnusedFile(tables, i) && !exclusions.LeavesOut(tables, file)) files.push_back(file);
  }
  std::vector<std::string_view> dirs;
  for (int32_t i = 0; i < inventory.dirs.size(); ++i) {
    const std::string_view dir = inventory.dirs.paths[i];
    if (!inventory.dirs.used[i] && !exclusions.LeavesOut(tables, dir)) dirs.push_back(dir);
  }
  findings.UnusedEntries(files, dirs);
}

}  // namespace

bool ChecksFragments(const CheckOptions& options) {
  // The classic reading ignores every link that has a fragment.
  return options.fragments && options.scan == ScanMode::kFull;
}

CheckSummary CheckSite(CheckTables& tables, const CheckOptions& options, Findings& findings,
                       Notices& notices, CheckProgress& progress) {
  if (tables.rootPage.empty()) {
    notices.Show(texts::kChoosePageFirst, texts::kWarningCaption);
    return {};
  }
  tables.external.links.clear();
  tables.external.fullReported = false;
  findings.CheckStarted();
  RestartPageQueue(tables.queue, tables.rootPage);
  MarkRootPageUsed(tables.inventory, tables.rootPage);
  for (const UnreadableEntry& dir : tables.inventory.unreadableDirs) findings.Unreadable(dir);

  FragmentCheck fragmentCheck;
  FragmentCheck* fragments = ChecksFragments(options) ? &fragmentCheck : nullptr;
  LinkResolver resolver(tables, findings,
                        {options.scan, options.indexFiles, fragments, options.exclusions});
  CheckSummary summary;
  summary.ran = true;
  const std::optional<int32_t> read =
      ScanQueuedPages(tables, options, resolver, fragments, findings, progress);
  if (!read) {
    summary.stopped = true;
    return summary;
  }
  summary.pagesScanned = *read;
  summary.brokenLinks = resolver.brokenLinks();
  summary.externalLinks = tables.external.size();
  findings.ScanEnded(summary);

  if (options.listUnused) ListUnused(tables, options.exclusions, findings);
  if (fragments != nullptr) {
    const std::vector<LinkFinding> missing = fragments->Missing();
    summary.missingFragments = static_cast<int32_t>(missing.size());
    findings.MissingFragments(missing);
  }
  if (options.orphans) {
    const std::vector<LinkFinding> broken =
        FindBrokenOfUnreachedPages(tables, options, resolver, findings);
    summary.orphanBrokenLinks = static_cast<int32_t>(broken.size());
    findings.OrphanPageBrokenLinks(broken);
  }
  if (options.listExternal) {
    findings.ExternalLinksFound(tables.external.links);
  }
  findings.CheckEnded();
  notices.ShowFinished();
  return summary;
}

}  // namespace vestrel
