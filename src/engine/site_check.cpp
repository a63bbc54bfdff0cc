#include "engine/site_check.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fragment_check.h"
#include "engine/inventory_paths.h"
#include "engine/page_pipeline.h"
#include "engine/report_texts.h"
#include "engine/sitemap_check.h"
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

/// Scans every queued page from entry `first` on, those queued during the
/// loop included, in order, and returns how many were read; nothing when
/// `progress` asked to stop. Pages already queued are read ahead while
/// earlier ones are resolved; `read` pages were read before.
std::optional<int32_t> ScanQueuedPages(CheckTables& tables, PagePipeline& pipeline,
                                       LinkResolver& resolver, FragmentCheck* fragments,
                                       Findings& findings, CheckProgress& progress,
                                       int32_t first = 0, int32_t read = 0) {
  const PageQueue& queue = tables.queue;
  int32_t submitted = first;
  int32_t taken = first;
  while (taken < queue.size()) {
    for (; submitted < queue.size() && pipeline.HasRoom(); ++submitted) {
      const std::string_view path = queue.pages[submitted];
      pipeline.Submit(path, ListingOf(tables.inventory, path));
    }
    const ExtractedPage& page = TakePage(pipeline, findings);
    ++taken;
    if (resolver.ReadsForNames(page.path)) {
      // A script is no page: it names files, and has no links to check.
      resolver.StartPage(page.path);
      resolver.ResolveScriptNames(page.links);
      pipeline.Release();
      continue;
    }
    if (page.read) {
      ++read;
      findings.PageRead(page.path);
    }
    resolver.StartPage(page.path);
    if (fragments != nullptr) fragments->PageScanned(page.path, page.links);
    resolver.ResolveAll(page.links, &page.located);
    pipeline.Release();
    // The pages still queued may yet be read; those that were not never count.
    progress.PageScanned(read, read + (queue.size() - taken), resolver.brokenLinks());
    if (progress.StopRequested()) return std::nullopt;
  }
  return read;
}

/// True when inventory file `i` is listed as unused: no link used it under
/// any of its names, nor its real file under another, and it is neither the
/// root page nor one of the run's own.
bool IsUnusedFile(const CheckTables& tables, int32_t i) {
  const Inventory& inventory = tables.inventory;
  const std::vector<int32_t>& own = inventory.ownEntries;
  return !inventory.files.used[i] && !inventory.files.used[PreferredFileOf(inventory, i)] &&
         inventory.files.paths[i] != tables.rootPage &&
         std::find(own.begin(), own.end(), i) == own.end();
}

/// The other names of the files that symbolic links name several times,
/// those `keep(alias, preferred)` takes, by file entry.
template <typename Keep>
std::vector<FileAlias> AliasesOf(const Inventory& inventory, Keep keep) {
  std::vector<FileAlias> aliases;
  for (int32_t i = 0; i < static_cast<int32_t>(inventory.preferredFiles.size()); ++i) {
    const int32_t preferred = inventory.preferredFiles[i];
    if (preferred != i && keep(i, preferred))
      aliases.push_back({inventory.files.paths[i], inventory.files.paths[preferred]});
  }
  return aliases;
}

/// Queues the root page under its own name too when that is another name of
/// a file, in another directory than its preferred name: its relative links
/// lead elsewhere from there.
void QueueRootPageName(CheckTables& tables, Findings& findings) {
  const Inventory& inventory = tables.inventory;
  if (inventory.preferredFiles.empty() ||
      !InOtherDirectoryThanPreferred(inventory, FindInventoryFile(inventory, tables.rootPage)))
    return;
  QueuePage(tables.queue, tables.rootPage, tables.limits.pages, findings);
}

/// The broken links of the site's pages that no link reached; their links
/// mark nothing.
std::vector<LinkFinding> FindBrokenOfUnreachedPages(CheckTables& tables,
                                                    const CheckOptions& options,
                                                    PagePipeline& pipeline, LinkResolver& resolver,
                                                    Findings& findings) {
  std::vector<LinkFinding> broken;
  const EntryTable& files = tables.inventory.files;
  int32_t next = 0;
  for (;;) {
    for (; next < files.size() && pipeline.HasRoom(); ++next) {
      const std::string_view path = files.paths[next];
      // A page with other names is scanned under its preferred one, and
      // under those in other directories, where its links lead elsewhere.
      if (IsUnusedFile(tables, next) &&
          (PreferredFileOf(tables.inventory, next) == next ||
           InOtherDirectoryThanPreferred(tables.inventory, next)) &&
          IsPagePath(path, options.scan) && !options.exclusions.LeavesOut(tables, path))
        pipeline.Submit(path, ListingOf(tables.inventory, path));
    }
    if (!pipeline.HasPending()) return broken;
    const ExtractedPage& page = TakePage(pipeline, findings);
    resolver.StartPage(page.path);
    resolver.FindBrokenOfUnreachedPage(page.links, broken);
    pipeline.Release();
  }
}

/// Lists the unused entries. The other names no link used of a file in use
/// are told apart, and the directories that hold them are in use with them:
/// a server reaches the file through them.
void ListUnused(CheckTables& tables, const Exclusions& exclusions, Findings& findings) {
  Inventory& inventory = tables.inventory;
  const std::vector<FileAlias> aliases =
      AliasesOf(inventory, [&](int32_t alias, int32_t preferred) {
        return !inventory.files.used[alias] && inventory.files.used[preferred] &&
               !exclusions.LeavesOut(tables, inventory.files.paths[alias]);
      });
  for (const FileAlias& alias : aliases) MarkDirectoriesOf(inventory, alias.name);
  if (!aliases.empty()) findings.UnusedAliases(aliases);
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

/// The pages of the site that no sitemap lists (`listed` by file entry).
void ListSitemapOrphans(const CheckTables& tables, const CheckOptions& options,
                        const std::vector<bool>& listed, Findings& findings) {
  const EntryTable& files = tables.inventory.files;
  std::vector<std::string_view> pages;
  for (int32_t i = 0; i < files.size(); ++i) {
    const std::string_view path = files.paths[i];
    const bool isListed = static_cast<size_t>(i) < listed.size() && listed[i];
    if (!isListed && IsPagePath(path, options.scan) && !options.exclusions.LeavesOut(tables, path))
      pages.push_back(path);
  }
  findings.SitemapOrphans(pages);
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
  RestartPageQueue(tables.queue, std::string(PreferredNameOf(tables.inventory, tables.rootPage)));
  QueueRootPageName(tables, findings);
  MarkRootPageUsed(tables.inventory, tables.rootPage);
  for (const UnreadableEntry& dir : tables.inventory.unreadableDirs) findings.Unreadable(dir);

  FragmentCheck fragmentCheck;
  FragmentCheck* fragments = ChecksFragments(options) ? &fragmentCheck : nullptr;
  std::optional<LinkSuggestions> suggestions;
  if (options.suggest) suggestions.emplace(tables, options.indexFiles, options.otherEncodings);
  LinkResolver resolver(
      tables, findings,
      {options.scan, options.indexFiles, fragments, options.exclusions, options.siteUrls,
       options.cleanUrls, options.scriptRefs && options.scan == ScanMode::kFull,
       suggestions ? &*suggestions : nullptr, options.ignoreCase});
  CheckSummary summary;
  summary.ran = true;
  // One pipeline for every reading: its threads and page buffers serve the
  // pages only a sitemap lists, and those no link reached, too. With threads
  // to spare, the readers locate each page's links too, and the resolver is
  // left the marks, the queue and the findings.
  PagePipeline::PageStep locate;
  if (options.threads > 1) {
    locate = [&resolver](ExtractedPage& page) {
      if (!resolver.ReadsForNames(page.path))
        resolver.LocateAhead(page.path, page.links, page.located);
    };
  }
  HeldDirectories held(tables.inventory.dirs.paths, HeldDirectories::Spare());
  PagePipeline pipeline(options.scan, options.threads, options.maxPageSize, std::move(locate),
                        &held);
  std::optional<int32_t> read =
      ScanQueuedPages(tables, pipeline, resolver, fragments, findings, progress);
  // The pages only a sitemap lists are scanned after those links reach.
  std::vector<bool> listed;
  if (read && !options.siteUrls.empty()) {
    const int32_t scanned = tables.queue.size();
    listed = ReadSitemaps(tables, resolver, findings);
    read =
        ScanQueuedPages(tables, pipeline, resolver, fragments, findings, progress, scanned, *read);
  }
  if (!read) {
    summary.stopped = true;
    return summary;
  }
  summary.pagesScanned = *read;
  summary.brokenLinks = resolver.brokenLinks();
  summary.outsideLinks = resolver.outsideLinks();
  summary.sitemapMissing = resolver.sitemapMissing();
  if (fragments != nullptr) summary.routerFragments = fragments->routerFragments();
  summary.externalLinks = tables.external.size();
  const std::vector<FileAlias> aliases =
      AliasesOf(tables.inventory, [](int32_t, int32_t) { return true; });
  if (!aliases.empty()) findings.FileAliases(aliases);
  findings.ScanEnded(summary);

  if (options.listUnused) ListUnused(tables, options.exclusions, findings);
  if (options.sitemapOrphans && !options.siteUrls.empty())
    ListSitemapOrphans(tables, options, listed, findings);
  if (fragments != nullptr) {
    const std::vector<LinkFinding> missing = fragments->Missing(options.suggest);
    summary.missingFragments = static_cast<int32_t>(missing.size());
    findings.MissingFragments(missing);
  }
  if (options.orphans) {
    std::vector<LinkFinding> broken =
        FindBrokenOfUnreachedPages(tables, options, pipeline, resolver, findings);
    if (suggestions) {
      for (LinkFinding& link : broken)
        link.suggestion = suggestions->ForBrokenLink(link.page, link.asWritten, link.target);
    }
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
