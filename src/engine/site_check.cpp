#include "engine/site_check.h"

#include <string_view>
#include <vector>

#include "engine/classic_scanner.h"
#include "engine/page.h"
#include "engine/report_texts.h"
#include "engine/usage_marks.h"

namespace vestrel {
namespace {

/// Scans every queued page, those queued during the loop included, in order.
int32_t ScanQueuedPages(CheckTables& tables, LinkResolver& resolver, Notices& notices,
                        CheckProgress& progress) {
  PageQueue& queue = tables.queue;
  Page page;
  PageLinks links;
  int32_t scanned = 0;
  while (scanned < queue.count) {
    // The queue's room is made once, so the entry stays put while pages are added.
    const std::string& path = queue.pages[scanned++];
    resolver.StartPage(path);
    LoadPage(path, page, notices);
    ExtractLinks(page.text(), links);
    resolver.ResolveAll(links);
    progress.PageScanned(scanned, queue.count, resolver.brokenLinks());
  }
  return scanned;
}

void ListUnused(const CheckTables& tables, Findings& findings) {
  const Inventory& inventory = tables.inventory;
  std::vector<std::string_view> files;
  for (int32_t i = 0; i < inventory.fileCount; ++i) {
    // A file with several names is listed once, under the name keeping its mark.
    if (inventory.fileMarkedAt[i] == i && !inventory.fileUsed[i] &&
        inventory.files[i] != tables.rootPage)
      files.push_back(inventory.files[i]);
  }
  std::vector<std::string_view> dirs;
  for (int32_t i = 0; i < inventory.dirCount; ++i) {
    if (inventory.dirMarkedAt[i] == i && !inventory.dirUsed[i]) dirs.push_back(inventory.dirs[i]);
  }
  findings.UnusedEntries(files, dirs);
}

}  // namespace

CheckSummary CheckSite(CheckTables& tables, const CheckOptions& options, Findings& findings,
                       Notices& notices, CheckProgress& progress) {
  if (tables.rootPage.empty()) {
    notices.Show(texts::kChoosePageFirst, texts::kWarningCaption);
    return {};
  }
  tables.external.count = 0;
  tables.external.fullReported = false;
  findings.CheckStarted();
  RestartPageQueue(tables.queue, tables.rootPage);
  MarkRootPageUsed(tables.inventory, tables.rootPage);

  LinkResolver resolver(tables, findings, options.indexFiles);
  CheckSummary summary;
  summary.ran = true;
  summary.pagesScanned = ScanQueuedPages(tables, resolver, notices, progress);
  summary.brokenLinks = resolver.brokenLinks();
  summary.externalLinks = tables.external.count;
  findings.ScanEnded(summary);

  if (options.listUnused) ListUnused(tables, findings);
  if (options.listExternal) {
    findings.ExternalLinksFound(std::span<const ExternalLink>(
        tables.external.links.data(), static_cast<size_t>(tables.external.count)));
  }
  findings.CheckEnded();
  notices.Show(texts::kFinished, texts::kReportCaption);
  return summary;
}

}  // namespace vestrel
