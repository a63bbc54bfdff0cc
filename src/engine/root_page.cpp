/*
 * Settles which page a check starts from and whether the site around it can be read.
 * SelectRootPage fills the shared CheckTables: the root page, then the site root derived from it,
 * then the inventory of that directory. RootUnreadable reads those same three, so it has to run
 * after a selection.
 */
#include "engine/root_page.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/extract/reading.h"
#include "engine/inventory.h"
#include "engine/page.h"
#include "engine/paths.h"
#include "engine/report_texts.h"

namespace vestrel {

RootPage SelectRootPage(CheckTables& tables, std::string_view path, Notices& notices,
                        const std::function<void()>& beforeWalk) {
  tables.rootPage = path;
  if (path.empty()) {
    notices.Show(texts::kNoPageChosen, texts::kWarningCaption);
    return RootPage::kNoneChosen;
  }
  if (!IsRootPagePath(path)) {
    notices.Show(texts::kNotHtml, texts::kWarningCaption);
    return RootPage::kNotHtml;
  }
  if (beforeWalk) beforeWalk();
  // Reached only by a path that passed both tests: a rejected one replaces rootPage but leaves
  // siteRoot and the inventory as they were.
  tables.siteRoot = DirectoryPartOf(path);
  if (!BuildSiteInventory(tables.inventory, tables.siteRoot, notices, tables.limits,
                          tables.walkOutside, tables.ownFiles))
    return RootPage::kInventoryLimit;
  return RootPage::kReady;
}

std::optional<std::string> IndexPageOf(const std::string& dir,
                                       const std::vector<std::string>& indexFiles) {
  namespace fs = std::filesystem;
  for (const std::string& name : indexFiles) {
    std::error_code ec;
    const fs::path page = fs::path(dir) / name;
    // With `ec` passed, a name that is absent or cannot be examined yields false instead of
    // throwing, and the next one is tried.
    if (fs::is_regular_file(page, ec)) return page.string();
  }
  return std::nullopt;
}

std::optional<UnreadableEntry> RootUnreadable(const CheckTables& tables, uint64_t maxPageSize) {
  const std::vector<UnreadableEntry>& dirs = tables.inventory.unreadableDirs;
  // The root directory is the walk's first: when it is unreadable, it is the
  // first entry recorded.
  if (!dirs.empty() && dirs.front().path == tables.siteRoot) return dirs.front();
  const PageFile root = OpenPage(tables.rootPage, maxPageSize);
  // A missing page gets its reason here; NotReadBecause judges the other outcomes.
  if (root.found.status == FileRead::Status::kMissing)
    return UnreadableEntry{tables.rootPage, std::strerror(ENOENT)};
  return NotReadBecause(tables.rootPage, root);
}

}  // namespace vestrel
